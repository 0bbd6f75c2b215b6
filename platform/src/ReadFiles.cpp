// Files read by wide names: the open of OpenFileToRead, and ReadFile and
// GetFileSizeEx on the handles of CreateFileW.
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "PlatformInternal.h"
#include "qvplatform/readfiles.h"

using namespace qvplatform;

HANDLE OpenFileToRead(LPCWSTR fileName)
{
    // CreateFileW turns the name into UTF-8 and opens regular files only,
    // without waiting.
    return CreateFileW(fileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (overlapped != nullptr || (buffer == nullptr && bytesToRead != 0))
        return FALSE;
    int fd = -1;
    if (!FileHandles().Read(static_cast<const FileHandle*>(file), [&fd](const FileHandle& open) { fd = open.fd; }))
        return FALSE;
    auto* const bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead) {
        const ssize_t got = ::read(fd, bytes + done, bytesToRead - done);
        if (got == 0)
            break;  // the end of the file
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FALSE;
        }
        done += static_cast<DWORD>(got);
    }
    if (bytesRead != nullptr)
        *bytesRead = done;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    if (size == nullptr)
        return FALSE;
    struct stat info {};
    bool known = false;
    FileHandles().Read(static_cast<const FileHandle*>(file),
                       [&](const FileHandle& open) { known = ::fstat(open.fd, &info) == 0; });
    if (!known)
        return FALSE;
    size->QuadPart = static_cast<LONGLONG>(info.st_size);
    return TRUE;
}
