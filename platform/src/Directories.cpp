// The Windows and temporary directories, and temporary file names.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HexDigits.h"
#include "PlatformInternal.h"

namespace qvplatform {
namespace {

constexpr std::size_t kPrefixLength = 3;
constexpr UINT kNumberCount = 0xFFFF;  // the numbers 1 to FFFF

std::u16string FileName(std::u16string folder, std::u16string_view prefix, UINT number)
{
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    if (folder != u"/")
        folder += u'/';
    folder.append(prefix);
    for (int shift = 12; shift >= 0; shift -= 4)
        folder += static_cast<char16_t>(HexDigit(number >> shift));
    folder += u".TMP";
    return folder;
}

// Where the search for a free number starts: differs between processes and
// between calls, so that concurrent callers rarely collide.
UINT StartingNumber()
{
    static std::atomic<UINT> calls{0};
    const auto seed = static_cast<UINT>(::getpid()) * 2654435761u ^ static_cast<UINT>(std::time(nullptr)) ^
                      (calls.fetch_add(1) * 40503u);
    return seed % kNumberCount;
}

}  // namespace
}  // namespace qvplatform

using namespace qvplatform;

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size)
{
    const Settings settings = CurrentSettings();
    if (settings.windowsDirectoryIsDefault)
        MakeFolders(settings.windowsDirectory + "/temp");
    return CopyPathResult(Utf8ToWide(settings.windowsDirectory), buffer, size);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer)
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = tmpdir != nullptr && tmpdir[0] == '/' ? std::string(tmpdir) : std::string("/tmp");
    if (folder.back() != '/')
        folder += '/';
    return CopyPathResult(Utf8ToWide(folder), buffer, size);
}

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName)
{
    if (tempFileName == nullptr)
        return 0;
    const std::optional<std::string> nativeFolder = WideToNativePath(pathName);
    if (!nativeFolder)
        return 0;
    const std::u16string folder = Utf8ToWide(*nativeFolder);
    std::u16string_view prefix = WideView(prefixString).substr(0, kPrefixLength);
    if (!prefix.empty() && prefix.back() >= 0xD800 && prefix.back() <= 0xDBFF)
        prefix.remove_suffix(1);  // never half a surrogate pair
    if (prefix.find_first_of(u"/\\") != std::u16string_view::npos)
        return 0;  // a prefix names no folder

    auto deliver = [&](const std::u16string& name) {
        name.copy(tempFileName, name.size());
        tempFileName[name.size()] = u'\0';
    };
    if (FileName(folder, prefix, 0).size() >= MAX_PATH)
        return 0;  // the name would not fit the caller's buffer
    if (unique != 0) {
        deliver(FileName(folder, prefix, unique & 0xFFFF));
        return unique;
    }
    // Making the file is an open too; its own kind lets a test fail it alone.
    if (!PlatformOperationMayProceed(PlatformFault::TemporaryFile) ||
        !PlatformOperationMayProceed(PlatformFault::FileOpen))
        return 0;

    const UINT start = StartingNumber();
    for (UINT attempt = 0; attempt < kNumberCount; ++attempt) {
        const UINT number = (start + attempt) % kNumberCount + 1;
        const std::u16string name = FileName(folder, prefix, number);
        const std::optional<std::string> native = WideToNativePath(name.c_str());
        if (!native)
            return 0;
        const int fd = ::open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return 0;  // no such folder, no access, ...
        }
        ::fchmod(fd, 0600);  // whatever the umask
        ::close(fd);
        deliver(name);
        return number;
    }
    return 0;
}
