#include "PlatformTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform_test {
namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

}  // namespace

ScratchFolder::ScratchFolder()
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp") + "/qvplatform-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() { ::nftw(m_path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::u16string ScratchFolder::WidePath() const { return Widen(m_path); }

ScopedSettings::~ScopedSettings()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    Apply();
}

void ScopedSettings::Remember(const std::string& name)
{
    if (m_saved.count(name) != 0)
        return;
    const char* value = std::getenv(name.c_str());
    m_saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

ScopedSettings& ScopedSettings::Set(const std::string& name, const std::string& value)
{
    Remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
    return *this;
}

ScopedSettings& ScopedSettings::Unset(const std::string& name)
{
    Remember(name);
    ::unsetenv(name.c_str());
    return *this;
}

void ScopedSettings::Apply() const
{
    static const MODULE_RESOURCES kNoResources{nullptr, 0};
    PlatformDetachModule(PlatformAttachModule(&kNoResources, &kNoResources));
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << bytes;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

int FileMode(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

bool ResultWithoutBlocking(const std::string& fifo, const std::function<bool()>& call)
{
    std::future<bool> result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return result.get();
    ADD_FAILURE() << "the call blocked";
    while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        const int otherEnd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (otherEnd >= 0)
            ::close(otherEnd);
    }
    return result.get();
}

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace platform_test
