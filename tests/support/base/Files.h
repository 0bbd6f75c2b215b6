// Files in tests: byte-exact contents, existence and permission bits.
//
//   EXPECT_EQ(HexBytes("\xFF\xFE" "a\0"s), HexBytes(ReadFileBytes(path).value_or("")));
//   EXPECT_EQ(FileMode(path), 0600);
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "qvplatform/platform.h"

namespace qvx::test {

// True when anything is at path: a file, a folder, a symbolic link (not
// followed).
bool FileExists(const std::filesystem::path& path);
// The permission bits (0600) of what is at path, not following a symbolic
// link; -1 when nothing is there.
int FileMode(const std::filesystem::path& path);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);
// Creates or replaces the file; false when it cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
// "FF FE 61 00": each byte as two upper-case hexadecimal digits.
std::string HexBytes(std::string_view bytes);
// The bytes of a UTF-16LE text (no mark), for building expected file contents.
std::string Utf16LeBytes(WideStringView text);

// A file whose writes fail for want of room once it would grow to `failsAt`
// bytes: /dev/full (at 1 byte) on Linux; on Windows a file in `folder` when
// the run limits the size of files (QVX_FILE_SIZE_LIMIT, in bytes, which
// wine-run.sh sets for the program), at that limit. Nothing when there is
// neither.
struct FullFile {
    std::filesystem::path path;
    std::size_t failsAt;
};
std::optional<FullFile> FindFullFile(const std::filesystem::path& folder);

}  // namespace qvx::test
