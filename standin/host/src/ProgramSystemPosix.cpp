/*
 * Answers questions about files and replaces them through POSIX calls, turning errno into text
 * where a function has an error parameter. The pieces fit together for rewriting a file: its facts
 * are read, its links followed, a new file made in the same folder and then renamed over the old
 * one. Staying in one folder matters because rename cannot cross file systems.
 */
#include "qvhost/ProgramSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvhost {

namespace {

// Links deeper than this are a loop, as the kernel's own limit says.
constexpr int kMaxLinks = 40;

// "a.xml" gives ".", "/a.xml" gives "/" and "/d/a.xml" gives "/d".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Takes the pattern by value because mkstemp writes the chosen name over its six closing X
// characters. The file stays on disk after the close, and removing it is up to the caller.
bool CreateFrom(std::string pattern, std::string& created, std::string& error)
{
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        error = ErrnoText(errno);
        return false;
    }
    close(descriptor);
    created = pattern;
    return true;
}

mode_t DefaultMode()
{
    // The mask can only be read by setting another, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

// POSIX streams make no difference between text and binary.
void UseBinaryStandardStreams() {}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool InspectFile(const std::string& path, FileFacts& facts, std::string& error)
{
    facts = {};
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // Also reached for a dangling link, since stat follows links; kind is then still Missing
        // from the reset above.
        if (errno == ENOENT)
            return true;
        error = ErrnoText(errno);
        return false;
    }
    facts.kind = S_ISREG(status.st_mode)   ? FileFacts::Kind::Regular
                 : S_ISDIR(status.st_mode) ? FileFacts::Kind::Folder
                                           : FileFacts::Kind::Other;
    facts.size = static_cast<std::uint64_t>(status.st_size);
    // Keeps the permission, set-id and sticky bits and drops the file type.
    facts.mode = status.st_mode & 07777;
    // A file without any write bit is read-only for everyone, the superuser
    // included: replacing it would surprise whoever made it so.
    facts.writable = access(path.c_str(), W_OK) == 0 && (status.st_mode & 0222) != 0;
    return true;
}

bool ResolveLinks(const std::string& path, std::string& resolved, std::string& error)
{
    resolved = path;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat status {};
        // A name that lstat cannot find ends the chain with success: it is the target of a
        // dangling link, or a file still to be created.
        if (lstat(resolved.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(resolved.c_str(), target.data(), target.size());
        // readlink cuts a long target without saying so, so a completely filled buffer counts as
        // too long.
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            error = length < 0 ? ErrnoText(errno) : ErrnoText(ENAMETOOLONG);
            return false;
        }
        target.resize(static_cast<std::size_t>(length));
        // A relative target starts from the link's own folder: "/d/a" pointing to "b/c" becomes
        // "/d/b/c".
        resolved = target.starts_with('/') ? target : FolderOf(resolved) + "/" + target;
    }
    error = ErrnoText(ELOOP);
    return false;
}

bool CreateFileBeside(const std::string& beside, std::string& created, std::string& error)
{
    // A name of plain letters: whatever the file's own name holds, the module
    // can open this one.
    return CreateFrom(FolderOf(beside) + "/.qvxml-XXXXXX", created, error);
}

bool CreateTemporaryFile(std::string& created, std::string& error)
{
    // An empty TMPDIR counts as unset; it would otherwise put the file in the root folder.
    const char* folder = std::getenv("TMPDIR");
    return CreateFrom(std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/qvxml-XXXXXX", created,
                      error);
}

bool ReplaceFile(const std::string& from, const std::string& to, bool keepMode, unsigned mode, std::string& error)
{
    // The mode is set first, so the file never appears under its final name with the private mode
    // it was created with. If chmod fails, rename is not tried and the old file stays as it was.
    if (chmod(from.c_str(), keepMode ? static_cast<mode_t>(mode) : DefaultMode()) != 0 ||
        rename(from.c_str(), to.c_str()) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

std::FILE* OpenFile(const std::string& path, const char* mode, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr)
        error = ErrnoText(errno);
    return file;
}

bool ReadPositionOf(const std::string& path, std::uint64_t& position)
{
    char wanted[PATH_MAX];
    // The links under /proc name absolute paths without symbolic links, so path must be brought to
    // that form before comparing.
    if (realpath(path.c_str(), wanted) == nullptr)
        return false;
    // The descriptors that the process holds, as the kernel lists them.
    for (int descriptor = 3; descriptor < 1024; ++descriptor) {
        // Starts above the three standard streams and stops at the first descriptor that matches,
        // the lowest one.
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        char target[PATH_MAX];
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        // No descriptor of this number is open.
        if (length < 0)
            continue;
        target[length] = '\0';
        if (std::strcmp(target, wanted) != 0)
            continue;
        std::FILE* info = std::fopen(("/proc/self/fdinfo/" + std::to_string(descriptor)).c_str(), "r");
        if (info == nullptr)
            return false;
        unsigned long long offset = 0;
        // The blank in the format also matches the tab after "pos:". This is the kernel's offset,
        // so bytes that a reader has buffered but not yet used count as read.
        const bool read = std::fscanf(info, "pos: %llu", &offset) == 1;
        std::fclose(info);
        position = offset;
        return read;
    }
    return false;
}

// Call it right after the failure, as any library call in between may change errno.
std::string LastSystemError() { return ErrnoText(errno); }

std::string ErrnoText(int errnum) { return std::strerror(errnum); }

}  // namespace qvhost
