// Shared pieces of the platform layer's implementation; nothing here is
// exported.
#pragma once

#include <ios>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <unicode/ucnv.h>

#include "qvplatform/faults.h"
#include "qvplatform/platform.h"

namespace qvplatform {

// The handles of one kind that are open now, so that a closed or foreign
// handle is refused rather than followed.
template <class Handle>
class LiveHandles {
public:
    // False when there is no memory to keep it: the caller frees the handle
    // and answers a failure, as the calls it stands for never throw.
    bool Add(const Handle* handle) noexcept
    {
        std::lock_guard guard(m_lock);
        try {
            m_handles.insert(handle);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // False when the handle was not open.
    bool Remove(const Handle* handle)
    {
        std::lock_guard guard(m_lock);
        return m_handles.erase(handle) != 0;
    }
    bool Contains(const Handle* handle)
    {
        std::lock_guard guard(m_lock);
        return m_handles.count(handle) != 0;
    }
    // Runs use(*handle) under the lock when the handle is open; false when it
    // is not.
    template <class Use>
    bool Read(const Handle* handle, Use&& use)
    {
        std::lock_guard guard(m_lock);
        if (m_handles.count(handle) == 0)
            return false;
        use(*handle);
        return true;
    }

private:
    std::mutex m_lock;
    std::unordered_set<const Handle*> m_handles;
};

// ---- Settings (Settings.cpp) ---------------------------------------------
struct Settings {
    UINT ansiCodePage = 1252;
    std::string registryFile;
    std::string windowsDirectory;
    // The default Windows directory is created with its "temp" folder; a
    // directory named by the environment is used as it is.
    bool windowsDirectoryIsDefault = true;
};

// Reads the settings from the environment now.
void ReloadSettings();
// The settings in force, read on first use when no module has attached yet.
Settings CurrentSettings();
UINT CurrentAnsiCodePage();

// Creates the missing folders of path, each owner-only; true when the folder
// exists afterwards.
bool MakeFolders(const std::string& path);

// ---- The locale's code page (LocaleCodePage.cpp) ----------------------------
// The Windows code page of a locale's character set (nl_langinfo's name):
// 65001 for UTF-8, a single-byte set's own code page where Windows has one
// that this layer converts, else 1252 (the C and POSIX locales too).
UINT CodePageOfCharacterSet(std::string_view characterSet);
// The code page of the locale that the environment names (LC_ALL, LC_CTYPE,
// LANG): the ANSI code page when QVX_ANSI_CODEPAGE is not set.
UINT EnvironmentLocaleCodePage();

// ---- Texts (Text.cpp) --------------------------------------------------------
std::u16string_view WideView(const WCHAR* text);
// UTF-8 of a wide text, well-formed only, is WellFormedWideToUtf8
// (qvplatform/utf8.h).
// The names the system gives back (folders, the program's path) as wide
// texts, replacing: each ill-formed sequence becomes U+FFFD, so that a name
// always reads back.
std::u16string Utf8ToWide(std::string_view text);
// A wide path for the operating system: '\' and '/' both become '/'.
std::optional<std::string> WideToNativePath(const WCHAR* path);
// The same into a buffer of `size` bytes, for paths that must be handed over
// without allocating (cleanup paths); false when the path is null, empty, not
// valid UTF-16 or longer than the buffer holds.
bool WideToNativePath(const WCHAR* path, char* buffer, std::size_t size) noexcept;
// A narrow name in the ANSI code page, as every narrow name on Windows, as a
// path for the operating system.
std::optional<std::string> AnsiToNativePath(const char* path);
// Copies text into buffer of `size` characters in the way of
// GetWindowsDirectoryW: the characters copied without the terminator, or the
// size needed including it when the buffer is too small.
UINT CopyPathResult(const std::u16string& text, LPWSTR buffer, UINT size);

// ---- Files (Files.cpp) ------------------------------------------------------
// An open file descriptor, closed at the end of its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();  // keeps errno as it was
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    explicit operator bool() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    // Hands the descriptor over to the caller, who closes it.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

// Opens path with the open(2) flags given (close-on-exec and no controlling
// terminal added) only when it names a regular file, and never waits in the
// open: a FIFO or a device is opened without blocking and refused. The
// descriptor returned blocks as usual. On failure none, with errno set (EISDIR
// for a folder, EACCES for anything else that is not a regular file).
FileDescriptor OpenRegularFile(const std::string& path, int flags, unsigned permissions = 0666);
// Opens the stream on the file that fd is open on, through its entry in
// /proc, never by its path; while a FileWrite fault is armed, its writes ask
// the fault.
void OpenStreamOnDescriptor(std::ofstream& stream, int fd, std::ios::openmode mode);

// What a CreateFileW handle points to; the handles open now.
struct FileHandle {
    int fd;
};
LiveHandles<FileHandle>& FileHandles();

// ---- Code pages (CodePages.cpp) ------------------------------------------------
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// A converter for a Windows code page number (CP_ACP for the ANSI code page),
// or null when the layer cannot convert it.
ConverterPtr OpenCodePage(UINT codePage);
// The same, set for exact conversion: no fallbacks, and what has no mapping
// (either way) stops the conversion.
ConverterPtr OpenExactCodePage(UINT codePage);
bool IsConvertibleCodePage(UINT codePage);

// The code units of the character that text starts with: 2 for a surrogate
// pair, else 1 (an unpaired surrogate stands alone).
std::size_t CharacterLength(std::u16string_view text);
// The bytes of one character through an exact converter, when the code page
// maps it exactly: to bytes that read back as the same character. None for a
// character the converter drops or replaces by a look-alike, and for an
// unpaired surrogate.
std::optional<std::string> ExactCharacterBytes(UConverter* exactConverter, std::u16string_view character);

enum class InvalidBytes { Substitute, Fail };
// Bytes in a code page as UTF-16. Bytes the code page cannot read become its
// substitute character (U+FFFD in UTF-8), or fail the conversion. None when
// the layer cannot convert that code page.
std::optional<std::u16string> MultiByteToWide(UINT codePage, std::string_view text,
                                              InvalidBytes invalid = InvalidBytes::Substitute);

}  // namespace qvplatform
