#include "qvhost/ProgramSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "qvplatform/platform.h"

#include <shellapi.h>

namespace qvhost {

namespace {

// The program's texts between UTF-8 and the system's wide names, replacing
// (the system's conversions without flags): an ill-formed sequence or an
// unpaired surrogate becomes U+FFFD, so that every argument and name reaches
// the program, which reads its arguments well-formed only.
std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(size - 1));
    return bytes;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Creates prefix + four hex digits exclusively.
bool CreateNumbered(const std::string& prefix, std::string& created, std::string& error)
{
    const unsigned start = GetTickCount() ^ GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 0x10000; ++attempt) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", (start + attempt) & 0xFFFF);
        const std::string name = prefix + digits;
        const HANDLE file =
            CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            created = name;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            error = LastSystemError();
            return false;
        }
    }
    error = "no free name";
    return false;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

void UseBinaryStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

bool InspectFile(const std::string& path, FileFacts& facts, std::string& error)
{
    facts = {};
    const std::wstring name = Wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD failure = GetLastError();
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND)
            return true;
        error = LastSystemError();
        return false;
    }
    facts.kind =
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileFacts::Kind::Folder : FileFacts::Kind::Regular;
    facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.writable = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    facts.mode = data.dwFileAttributes;
    return true;
}

// Symbolic links are rare on Windows and need privileges to make; a write
// reaches the name as given.
bool ResolveLinks(const std::string& path, std::string& resolved, std::string&)
{
    resolved = path;
    return true;
}

bool CreateFileBeside(const std::string& beside, std::string& created, std::string& error)
{
    // A name of plain letters: whatever the file's own name holds, the module
    // can open this one.
    return CreateNumbered(FolderOf(beside) + "\\.qvxml-", created, error);
}

bool CreateTemporaryFile(std::string& created, std::string& error)
{
    wchar_t folder[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0) {
        error = LastSystemError();
        return false;
    }
    return CreateNumbered(Utf8(folder) + "qvxml-", created, error);
}

bool ReplaceFile(const std::string& from, const std::string& to, bool keepMode, unsigned mode, std::string& error)
{
    if ((keepMode && !SetFileAttributesW(Wide(from).c_str(), mode == 0 ? FILE_ATTRIBUTE_NORMAL : mode)) ||
        !MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = LastSystemError();
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != FALSE; }

std::FILE* OpenFile(const std::string& path, const char* mode, std::string& error)
{
    std::FILE* file = _wfopen(Wide(path).c_str(), Wide(mode).c_str());
    if (file == nullptr)
        error = ErrnoText(errno);
    return file;
}

// Windows gives no portable way to read another library's file position.
bool ReadPositionOf(const std::string&, std::uint64_t&) { return false; }

std::string LastSystemError()
{
    const DWORD failure = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, failure, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length != 0 ? Utf8(text) : "system error " + std::to_string(failure);
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string ErrnoText(int errnum) { return std::strerror(errnum); }

}  // namespace qvhost
