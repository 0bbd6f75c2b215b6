// A new private folder (owner-only) under the system's temporary folder,
// removed with everything in it when the owner goes.
#pragma once

#include <filesystem>
#include <string_view>

namespace qvx::test {

class TemporaryFolder {
public:
    // Fails the current test when the folder cannot be made (Path() is empty).
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // A path inside the folder (nothing is created).
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

}  // namespace qvx::test
