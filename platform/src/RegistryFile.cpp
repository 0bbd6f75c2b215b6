// The registry file's transaction: a shared lock for reading, an exclusive
// one for a change, which writes a new file beside the old and renames it
// over.
#include "RegistryFile.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "RegistryFormat.h"

namespace qvplatform {
namespace {

// The lock file is opened like the store, so that neither can hold a reader
// up; a lock file that is not a regular file gives no lock.
class FileLock {
public:
    FileLock(const std::string& lockFile, bool exclusive)
    {
        m_fd = OpenRegularFile(lockFile, O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
        if (!m_fd && !exclusive)
            m_fd = OpenRegularFile(lockFile, O_RDONLY | O_NOFOLLOW);
        if (!m_fd)
            return;
        while (::flock(m_fd.Get(), exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                m_fd = FileDescriptor();
                return;
            }
        }
    }

    bool IsHeld() const { return static_cast<bool>(m_fd); }

private:
    FileDescriptor m_fd;  // closing it releases the lock
};

// Unreadable: the file exists but cannot be opened, or is no regular file
// (a FIFO, a folder), so it must not be replaced either.
enum class FileState { Missing, Valid, Damaged, Unreadable };

struct LoadedRegistry {
    FileState state = FileState::Missing;
    RegistryKey root;
};

LoadedRegistry Load(const std::string& file)
{
    LoadedRegistry loaded;
    const FileDescriptor fd = OpenRegularFile(file, O_RDONLY);
    if (!fd) {
        loaded.state = errno == ENOENT ? FileState::Missing : FileState::Unreadable;
        return loaded;
    }
    std::string text;
    char chunk[8192];
    ssize_t got = 0;
    while ((got = ::read(fd.Get(), chunk, sizeof chunk)) != 0) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    std::optional<RegistryKey> root = got < 0 ? std::nullopt : ParseRegistry(text);
    if (root) {
        loaded.state = FileState::Valid;
        loaded.root = std::move(*root);
    } else {
        loaded.state = FileState::Damaged;
    }
    return loaded;
}

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t done = ::write(fd, text.data(), text.size());
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

// Writes a new file beside the old one and renames it over, so that the
// store is never seen half-written. A damaged file is kept aside.
bool ReplaceFile(const std::string& file, std::string_view text, bool keepOldAside)
{
    // Every name is made before the new file, so that no allocation can fail
    // and leave it behind.
    const std::string aside = file + ".damaged";
    const std::string folder = FolderOf(file);
    std::string temporary = file + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // owner-only
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (keepOldAside)
        ::rename(file.c_str(), aside.c_str());
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

}  // namespace

RegistryKey RegistryFile::Read() const
{
    FileLock lock(m_path + ".lock", false);
    LoadedRegistry loaded = Load(m_path);
    return std::move(loaded.root);
}

LSTATUS RegistryFile::Modify(const Change& change) const
{
    if (!MakeFolders(FolderOf(m_path)))
        return ERROR_ACCESS_DENIED;
    FileLock lock(m_path + ".lock", true);
    if (!lock.IsHeld())
        return ERROR_ACCESS_DENIED;
    LoadedRegistry loaded = Load(m_path);
    if (loaded.state == FileState::Unreadable)
        return ERROR_ACCESS_DENIED;
    bool changed = false;
    const LSTATUS status = change(loaded.root, changed);
    if (status != ERROR_SUCCESS || !changed)
        return status;
    if (!ReplaceFile(m_path, SerializeRegistry(loaded.root), loaded.state == FileState::Damaged))
        return ERROR_WRITE_FAULT;
    return ERROR_SUCCESS;
}

}  // namespace qvplatform
