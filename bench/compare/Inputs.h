// The benchmark's inputs: generated documents of two shapes at fixed sizes,
// made the same on every run, and real XML files that Debian packages ship.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace qvbench {

enum class Shape {
    // Rows of eight leaf fields, indented: what the data import reads.
    Records,
    // Nesting 8 to 13 deep with attributes, comments, CDATA, processing
    // instructions, entity and character references and a namespace prefix.
    Document,
    // A file shipped by a Debian package.
    Real,
};

struct InputEntry {
    // The benchmark's name for the input: "records-1MB", "Gio-2.0.gir".
    std::string label;
    std::filesystem::path path;
    Shape shape;
    // The size it was made to; a real file's own size.
    std::size_t nominalBytes;
};

// The generated sizes in megabytes.
inline constexpr int kGeneratedMegabytes[] = {1, 10, 100};

// The generated inputs in folder (made or not), then the real files that
// exist, each at most once.
std::vector<InputEntry> KnownInputs(const std::filesystem::path& folder, int largestMegabytes);

// Writes every generated input of up to largestMegabytes into folder, and the
// template of the record shape; leaves a file of the right size as it is.
void GenerateInputs(const std::filesystem::path& folder, int largestMegabytes);

// The template that the template import of the record shape runs by.
std::filesystem::path RecordTemplate(const std::filesystem::path& folder);
inline constexpr short kRecordColumns = 8;

// An input read for the benchmark: its bytes as the file holds them (UTF-8)
// and as the UTF-16LE text that a host string and the memory loads carry.
struct LoadedInput {
    InputEntry entry;
    std::string utf8;
    std::u16string utf16;
};

// Reads and converts an input, keeping the last few for the next benchmark.
const LoadedInput& Load(const InputEntry& entry);

}  // namespace qvbench
