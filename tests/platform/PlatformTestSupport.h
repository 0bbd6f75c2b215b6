// Helpers for the platform layer's tests. Folders, files and environment
// variables come from the base test layer (qvx_test_base); what is here is
// what the layer's functions need: narrow and wide paths of a folder, settings
// that reach the layer the way a module load does, ASCII texts, and a guard
// for calls that could block on a FIFO.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Files.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "qvplatform/platform.h"

namespace platform_test {

using qvx::test::FileExists;
using qvx::test::FileMode;

// A temporary folder (qvx::test::TemporaryFolder), with its paths as the
// strings that the layer's functions take.
class ScratchFolder {
public:
    // Throws when the folder cannot be made, so that no test works in "/".
    ScratchFolder();

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::u16string WidePath() const;

private:
    qvx::test::TemporaryFolder m_folder;
    std::string m_path;
};

// Sets or clears environment variables, and gives the layer the new settings
// the way a module load does; the destructor restores both.
class ScopedSettings {
public:
    ScopedSettings() = default;
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    ScopedSettings& Set(const std::string& name, const std::string& value);
    ScopedSettings& Unset(const std::string& name);
    // Attaches (and detaches) a module record, which reads the settings anew.
    void Apply() const;

private:
    qvx::test::ScopedEnvironment m_environment;
};

// The whole file, or nothing when it cannot be read.
inline std::optional<std::string> ReadWholeFile(const std::string& path) { return qvx::test::ReadFileBytes(path); }
// Creates or replaces the file; a write that fails fails the test.
void WriteWholeFile(const std::string& path, const std::string& bytes);

// Runs call in a thread of its own and returns its result. Should call block
// in opening the FIFO, the test fails, and the FIFO's other end is opened
// (and closed again) until the call returns, so that the test does not hang.
bool ResultWithoutBlocking(const std::string& fifo, const std::function<bool()>& call);

std::u16string Widen(const std::string& ascii);
std::string Narrow(const std::u16string& text);  // for messages; non-ASCII as '?'

}  // namespace platform_test
