// Helpers for the platform layer's tests: scratch folders, environment
// settings that a test changes and puts back, file contents, and a guard
// for calls that could block on a FIFO.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "qvplatform/platform.h"

namespace platform_test {

// A new empty folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::u16string WidePath() const;

private:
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
    void Remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> m_saved;
};

std::optional<std::string> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Permission bits of a file or folder, -1 when it does not exist.
int FileMode(const std::string& path);

// Runs call in a thread of its own and returns its result. Should call block
// in opening the FIFO, the test fails, and the FIFO's other end is opened
// (and closed again) until the call returns, so that the test does not hang.
bool ResultWithoutBlocking(const std::string& fifo, const std::function<bool()>& call);

std::u16string Widen(const std::string& ascii);
std::string Narrow(const std::u16string& text);  // for messages; non-ASCII as '?'

}  // namespace platform_test
