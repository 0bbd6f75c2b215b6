/*
 * Reads and writes whole files as raw bytes and puts bytes and UTF-16 text into a form that tests
 * can compare. A test builds the expected content with Utf16LeBytes, gets the real one from
 * ReadFileBytes and passes both through HexBytes, so a mismatch prints as digits.
 */
#include "Files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace qvx::test {

bool FileExists(const std::filesystem::path& path)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts. An
    // error gives false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

int FileMode(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(status))
        return -1;
    // The mask keeps the set-id and sticky bits as well, so 04600 does not equal 0600.
    return static_cast<int>(status.permissions() & std::filesystem::perms::mask);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path)
{
#ifdef _WIN32
    // The runtime takes a narrow name in the ANSI code page, which
    // path::string() does not give; the wide name is exact.
    std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
#endif
    if (file == nullptr)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) != 0;)
        bytes.append(chunk, got);
    // fread gives 0 both at the end and on an error; only ferror tells them apart, and it must be
    // asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string HexBytes(std::string_view bytes)
{
    std::string hex;
    for (const char byte : bytes) {
        char digits[4];
        // Without the cast a signed char FF would widen to FFFFFFFF.
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(byte));
        if (!hex.empty())
            hex += ' ';
        hex += digits;
    }
    return hex;
}

std::string Utf16LeBytes(WideStringView text)
{
    std::string bytes;
    for (const WCHAR unit : text) {
        // Low byte first: U+4E00 gives 00 4E.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::optional<FullFile> FindFullFile(const std::filesystem::path& folder)
{
#ifdef _WIN32
    const char* limit = std::getenv("QVX_FILE_SIZE_LIMIT");
    // atoll gives 0 for text that is no number, so that counts as no limit.
    if (limit == nullptr || std::atoll(limit) <= 0)
        return std::nullopt;
    return FullFile{folder / "full.out", static_cast<std::size_t>(std::atoll(limit))};
#else
    static_cast<void>(folder);
    if (!std::filesystem::exists("/dev/full"))
        return std::nullopt;
    return FullFile{"/dev/full", 1};
#endif
}

}  // namespace qvx::test
