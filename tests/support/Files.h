// Byte-exact file checks.
//
//   EXPECT_EQ(HexBytes("\xFF\xFE" "a\0"s), HexBytes(ReadFileBytes(path)));
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qvx::test {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);
// Creates or replaces the file; false when it cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
// "FF FE 61 00": each byte as two upper-case hexadecimal digits.
std::string HexBytes(std::string_view bytes);
// The bytes of a UTF-16LE text (no mark), for building expected file contents.
std::string Utf16LeBytes(std::u16string_view text);

}  // namespace qvx::test
