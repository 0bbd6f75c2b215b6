// Files: CreateFileW handles, the HFILE calls and the runtime library's file
// functions. Every open goes through OpenRegularFile, so none blocks on a FIFO
// or a device and none opens anything but a regular file.
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <streambuf>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformInternal.h"
#include "qvplatform/filestream.h"

namespace qvplatform {
namespace {

constexpr UINT kAccessMask = 0x0003;
constexpr UINT kLongError = static_cast<UINT>(HFILE_ERROR);

// Windows system error codes for the errors an open can meet.
WORD WindowsErrorFor(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;  // also what is not a regular file
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// The open(2) flags of a runtime-library mode ("r", "w+", "ab", "wx", ...)
// and the mode for fdopen; none for a mode that is not one.
struct StreamMode {
    int flags;
    std::string fdopenMode;
};
std::optional<StreamMode> ParseStreamMode(const WCHAR* mode)
{
    if (mode == nullptr || (mode[0] != u'r' && mode[0] != u'w' && mode[0] != u'a'))
        return std::nullopt;
    // The runtime library's own letters (b, t, N, S, ...) mean nothing here;
    // a ", ccs=" part is not supported and ends the mode.
    bool update = false;
    bool exclusive = false;
    for (const WCHAR* letter = mode + 1; *letter != u'\0' && *letter != u','; ++letter) {
        update = update || *letter == u'+';
        exclusive = exclusive || *letter == u'x';
    }
    StreamMode parsed{update ? O_RDWR : (mode[0] == u'r' ? O_RDONLY : O_WRONLY),
                      std::string(1, static_cast<char>(mode[0]))};
    if (mode[0] == u'w')
        parsed.flags |= O_CREAT | O_TRUNC;
    else if (mode[0] == u'a')
        parsed.flags |= O_CREAT | O_APPEND;
    if (exclusive)
        parsed.flags |= O_EXCL;
    if (update)
        parsed.fdopenMode += '+';
    return parsed;
}

// The flags under which a file stream of this mode opens its file, save that
// the stream itself empties it.
int FileStreamOpenFlags(std::ios::openmode mode)
{
    const bool update = (mode & std::ios::in) != 0;
    const bool creates = !update || (mode & (std::ios::trunc | std::ios::app)) != 0;
    return (update ? O_RDWR : O_WRONLY) | (creates ? O_CREAT : 0);
}

// While a FileWrite fault is armed, the bytes of a stream opened then pass
// through this buffer, which asks the fault before each write and hands what
// may proceed to the stream's own file buffer. It holds no bytes itself, so
// the file buffer's flush and close work as ever.
class FaultCheckedBuffer final : public std::streambuf {
public:
    explicit FaultCheckedBuffer(std::streambuf* file) noexcept : m_file(file) {}

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        if (!PlatformOperationMayProceed(PlatformFault::FileWrite))
            return 0;
        return m_file->sputn(bytes, count);
    }
    int_type overflow(int_type unit) override
    {
        if (traits_type::eq_int_type(unit, traits_type::eof()))
            return traits_type::not_eof(unit);
        const char byte = traits_type::to_char_type(unit);
        return xsputn(&byte, 1) == 1 ? unit : traits_type::eof();
    }
    int sync() override { return m_file->pubsync(); }

private:
    std::streambuf* m_file;
};

// The stream's slot that holds its checking buffer; the buffer goes when the
// stream does (after its file buffer, which never calls it).
int FaultCheckedBufferSlot()
{
    static const int slot = std::ios_base::xalloc();
    return slot;
}

void DeleteFaultCheckedBuffer(std::ios_base::event event, std::ios_base& stream, int slot)
{
    if (event == std::ios_base::erase_event)
        delete static_cast<FaultCheckedBuffer*>(stream.pword(slot));
}

void RouteWritesThroughFaultCheck(std::ofstream& stream)
{
    auto* const buffer = new (std::nothrow) FaultCheckedBuffer(stream.rdbuf());
    if (buffer == nullptr) {
        stream.setstate(std::ios::badbit);
        return;
    }
    const int slot = FaultCheckedBufferSlot();
    stream.pword(slot) = buffer;
    stream.register_callback(DeleteFaultCheckedBuffer, slot);
    static_cast<std::ios&>(stream).rdbuf(buffer);
}

}  // namespace

LiveHandles<FileHandle>& FileHandles()
{
    static LiveHandles<FileHandle> handles;
    return handles;
}

void OpenStreamOnDescriptor(std::ofstream& stream, int fd, std::ios::openmode mode)
{
    stream.open("/proc/self/fd/" + std::to_string(fd), mode);
    if (stream.is_open() && PlatformFaultArmed(PlatformFault::FileWrite))
        RouteWritesThroughFaultCheck(stream);
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0) {
        const int error = errno;
        ::close(m_fd);
        errno = error;
    }
}

FileDescriptor OpenRegularFile(const std::string& path, int flags, unsigned permissions)
{
    FileDescriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, permissions));
    if (!fd) {
        if (errno == ENXIO)
            errno = EACCES;  // a FIFO without a reader, a device without a driver
        return fd;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return {};
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
        return {};
    }
    const int status = ::fcntl(fd.Get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        return {};
    return fd;
}

}  // namespace qvplatform

using namespace qvplatform;

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    (void)shareMode, (void)securityAttributes, (void)flagsAndAttributes, (void)templateFile;
    const std::optional<std::string> path = WideToNativePath(fileName);
    if (!path)
        return INVALID_HANDLE_VALUE;
    const bool read = (desiredAccess & GENERIC_READ) != 0;
    const bool write = (desiredAccess & GENERIC_WRITE) != 0;
    int flags = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (creationDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!write)
            return INVALID_HANDLE_VALUE;
        flags |= O_TRUNC;
        break;
    default:
        return INVALID_HANDLE_VALUE;
    }
    if (!PlatformOperationMayProceed(PlatformFault::FileOpen))
        return INVALID_HANDLE_VALUE;
    FileDescriptor fd = OpenRegularFile(*path, flags);
    if (!fd)
        return INVALID_HANDLE_VALUE;
    auto* handle = new (std::nothrow) FileHandle{fd.Get()};
    if (handle == nullptr)
        return INVALID_HANDLE_VALUE;
    // Known before the descriptor is handed over, so that running out of
    // memory closes it.
    if (!FileHandles().Add(handle)) {
        delete handle;
        return INVALID_HANDLE_VALUE;
    }
    fd.Release();
    return handle;
}

BOOL CloseHandle(HANDLE handle)
{
    auto* file = static_cast<FileHandle*>(handle);
    if (!FileHandles().Remove(file))
        return FALSE;
    const int result = ::close(file->fd);
    delete file;
    return result == 0 ? TRUE : FALSE;
}

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* reOpenBuff, UINT style)
{
    OFSTRUCT scratch{};
    OFSTRUCT& status = reOpenBuff != nullptr ? *reOpenBuff : scratch;
    status = OFSTRUCT{};
    status.cBytes = sizeof(OFSTRUCT);
    status.fFixedDisk = 1;
    auto fail = [&status](WORD error) {
        status.nErrCode = error;
        return HFILE_ERROR;
    };
    if (fileName == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    std::strncpy(status.szPathName, fileName, sizeof status.szPathName - 1);

    const std::optional<std::string> path = AnsiToNativePath(fileName);
    if (!path)
        return fail(ERROR_FILE_NOT_FOUND);

    int flags = 0;
    switch (style & kAccessMask) {
    case OF_READ:
        flags = (style & OF_CREATE) != 0 ? O_RDWR : O_RDONLY;
        break;
    case OF_WRITE:
        flags = O_WRONLY;
        break;
    case OF_READWRITE:
        flags = O_RDWR;
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER);
    }
    if ((style & OF_CREATE) != 0)
        flags |= O_CREAT | O_TRUNC;
    if (!PlatformOperationMayProceed(PlatformFault::FileOpen))
        return fail(ERROR_ACCESS_DENIED);
    FileDescriptor fd = OpenRegularFile(*path, flags);
    if (!fd)
        return fail(WindowsErrorFor(errno));
    return fd.Release();
}

UINT _lread(HFILE file, void* buffer, UINT bytes)
{
    if (buffer == nullptr && bytes != 0)
        return kLongError;
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < bytes) {
        const ssize_t got = ::read(file, out + done, bytes - done);
        if (got == 0)
            break;  // end of file
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return done != 0 ? done : kLongError;
        }
        done += static_cast<UINT>(got);
    }
    return done;
}

UINT _lwrite(HFILE file, const char* buffer, UINT bytes)
{
    if (buffer == nullptr && bytes != 0)
        return kLongError;
    if (!PlatformOperationMayProceed(PlatformFault::FileWrite))
        return 0;
    UINT done = 0;
    while (done < bytes) {
        const ssize_t put = ::write(file, buffer + done, bytes - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return done != 0 ? done : kLongError;
        }
        done += static_cast<UINT>(put);
    }
    return done;
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    int whence = SEEK_SET;
    switch (origin) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return HFILE_ERROR;
    }
    const off_t position = ::lseek(file, offset, whence);
    if (position < 0 || position > INT32_MAX)
        return HFILE_ERROR;
    return static_cast<LONG>(position);
}

HFILE _lclose(HFILE file) { return ::close(file) == 0 ? 0 : HFILE_ERROR; }

void OpenAnsiFileStream(std::ofstream& stream, const char* ansiName, std::ios::openmode mode)
{
    const std::optional<std::string> path = AnsiToNativePath(ansiName);
    if (!path || !PlatformOperationMayProceed(PlatformFault::FileOpen)) {
        stream.setstate(std::ios::failbit);
        return;
    }
    // The stream opens the very file that was checked, through the checked
    // descriptor's entry in /proc, so that nothing put at the path meanwhile
    // (a FIFO that would block the open) is opened instead.
    const FileDescriptor checked = OpenRegularFile(*path, FileStreamOpenFlags(mode));
    if (!checked) {
        stream.setstate(std::ios::failbit);
        return;
    }
    OpenStreamOnDescriptor(stream, checked.Get(), mode);
}

std::FILE* _wfopen(const WCHAR* fileName, const WCHAR* mode)
{
    const std::optional<std::string> path = WideToNativePath(fileName);
    const std::optional<StreamMode> streamMode = ParseStreamMode(mode);
    if (!path || !streamMode) {
        errno = EINVAL;
        return nullptr;
    }
    if (!PlatformOperationMayProceed(PlatformFault::FileOpen)) {
        errno = EACCES;
        return nullptr;
    }
    FileDescriptor fd = OpenRegularFile(*path, streamMode->flags);
    if (!fd)
        return nullptr;
    std::FILE* stream = ::fdopen(fd.Get(), streamMode->fdopenMode.c_str());
    if (stream != nullptr)
        fd.Release();  // the stream owns it now
    return stream;
}

long _filelength(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return -1;
    return static_cast<long>(info.st_size);
}

int _fileno(std::FILE* stream) { return stream != nullptr ? ::fileno(stream) : -1; }

int _wremove(const WCHAR* fileName)
{
    // Removing is what cleanup paths do (a temporary file in a destructor):
    // it must not allocate.
    char path[PATH_MAX];
    if (!WideToNativePath(fileName, path, sizeof path)) {
        errno = EINVAL;
        return -1;
    }
    return ::unlink(path);
}
