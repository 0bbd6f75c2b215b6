// Replacing a file whole: a new file beside the target, renamed over it once
// complete. Only beginning allocates; putting in place and removing work on
// the fixed buffers of the replacement, so no cleanup path can fail for want
// of memory.
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformInternal.h"
#include "qvplatform/filestream.h"

namespace qvplatform {
namespace {

// Room for a file name in one folder (NAME_MAX) with the marks around it.
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kSuffixLength = 6;

bool CopyInto(char (&buffer)[4096], const std::string& text) noexcept
{
    if (text.size() >= sizeof buffer)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// Six characters that make a new name in the folder likely unused; the
// exclusive create decides.
std::string UniqueSuffix()
{
    static std::atomic<unsigned long long> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mixed =
        (static_cast<unsigned long long>(now.tv_nsec) << 20) ^ static_cast<unsigned long long>(now.tv_sec) ^
        (static_cast<unsigned long long>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i, mixed /= 36)
        suffix += "0123456789abcdefghijklmnopqrstuvwxyz"[mixed % 36];
    return suffix;
}

// The new file's name: hidden, after the target's own name when that fits.
std::string ReplacementPrefix(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.size() + 2 + kSuffixLength <= kNameMax)
        return folder + "/." + name + ".";
    return folder + "/.qvx.";
}

// The file a write of path would change, with its state; none when that is
// not a regular file that can be written as it is. A missing file is taken
// at path itself, with exists false.
struct Target {
    std::string path;
    bool exists = false;
    struct stat info {};
};
std::optional<Target> TargetOf(const std::string& path)
{
    Target target;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT)
            return std::nullopt;
        target.path = path;
        return target;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return std::nullopt;  // a link that leads nowhere: written in place
    target.path = resolved;
    target.exists = true;
    // What is replaced must be writable as it is: its permission bits are
    // kept, not bypassed through the folder's.
    const FileDescriptor probe = OpenRegularFile(target.path, O_WRONLY);
    if (!probe || ::fstat(probe.Get(), &target.info) != 0)
        return std::nullopt;
    // A file of several names is rewritten in place, so that all of them
    // keep naming it.
    if (target.info.st_nlink > 1)
        return std::nullopt;
    return target;
}

// The new file takes the old one's owner, group and permission bits; false
// when it cannot, since replacing would then change who may use the file.
bool TakeOver(int fd, const struct stat& old)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace
}  // namespace qvplatform

using namespace qvplatform;

BOOL BeginFileReplacement(LPCWSTR fileName, FILE_REPLACEMENT* replacement)
{
    if (replacement == nullptr)
        return FALSE;
    replacement->target[0] = '\0';
    replacement->replacement[0] = '\0';
    replacement->descriptor = -1;
    const std::optional<std::string> path = WideToNativePath(fileName);
    if (!path || !PlatformOperationMayProceed(PlatformFault::TemporaryFile) ||
        !PlatformOperationMayProceed(PlatformFault::FileOpen))
        return FALSE;
    const std::optional<Target> target = TargetOf(*path);
    if (!target || !CopyInto(replacement->target, target->path))
        return FALSE;
    const std::string prefix = ReplacementPrefix(target->path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + UniqueSuffix();
        if (!CopyInto(replacement->replacement, name))
            return FALSE;
        // A new file has the permission bits a plain create would give it;
        // one that replaces a file gets that file's (TakeOver).
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                              target->exists ? 0600 : 0666);
        if (fd < 0) {
            replacement->replacement[0] = '\0';
            if (errno == EEXIST)
                continue;
            return FALSE;  // no file can be made in that folder
        }
        replacement->descriptor = fd;
        if (target->exists && !TakeOver(fd, target->info)) {
            AbandonFileReplacement(replacement);
            return FALSE;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CommitFileReplacement(FILE_REPLACEMENT* replacement)
{
    if (replacement == nullptr || replacement->replacement[0] == '\0')
        return FALSE;
    const bool closed = replacement->descriptor < 0 || ::close(replacement->descriptor) == 0;
    replacement->descriptor = -1;
    if (!closed || ::rename(replacement->replacement, replacement->target) != 0) {
        AbandonFileReplacement(replacement);
        return FALSE;
    }
    replacement->replacement[0] = '\0';
    return TRUE;
}

void AbandonFileReplacement(FILE_REPLACEMENT* replacement) noexcept
{
    if (replacement == nullptr)
        return;
    const int error = errno;
    if (replacement->descriptor >= 0)
        ::close(replacement->descriptor);
    replacement->descriptor = -1;
    if (replacement->replacement[0] != '\0')
        ::unlink(replacement->replacement);
    replacement->replacement[0] = '\0';
    errno = error;
}

void OpenReplacementStream(std::ofstream& stream, const FILE_REPLACEMENT& replacement, std::ios::openmode mode)
{
    if (replacement.descriptor < 0) {
        stream.setstate(std::ios::failbit);
        return;
    }
    OpenStreamOnDescriptor(stream, replacement.descriptor, mode);
}
