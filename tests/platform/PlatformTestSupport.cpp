/*
 * Carries out the helpers that the platform tests share. Settings take two steps: Set and Unset
 * change only the environment, and Apply then makes the layer read it by attaching and detaching
 * an empty module record. Calls that may block run in a second thread under a time limit.
 */
#include "PlatformTestSupport.h"

#include <chrono>
#include <future>
#include <stdexcept>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace platform_test {

// The path is read from m_folder, which must therefore stay declared before m_path.
ScratchFolder::ScratchFolder() : m_path(m_folder.Path().string())
{
    if (m_path.empty())
        throw std::runtime_error("cannot make a scratch folder");
}

std::u16string ScratchFolder::WidePath() const { return Widen(m_path); }

ScopedSettings::~ScopedSettings()
{
    // Restoring comes first; applied earlier, the layer would read the test's values again.
    m_environment.Restore();
    Apply();
}

ScopedSettings& ScopedSettings::Set(const std::string& name, const std::string& value)
{
    m_environment.Set(name, value);
    return *this;
}

ScopedSettings& ScopedSettings::Unset(const std::string& name)
{
    m_environment.Unset(name);
    return *this;
}

void ScopedSettings::Apply() const
{
    static const MODULE_RESOURCES kNoResources{nullptr, 0};
    PlatformDetachModule(PlatformAttachModule(&kNoResources, &kNoResources));
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    EXPECT_TRUE(qvx::test::WriteFileBytes(path, bytes)) << "cannot write " << path;
}

bool ResultWithoutBlocking(const std::string& fifo, const std::function<bool()>& call)
{
    std::future<bool> result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return result.get();
    ADD_FAILURE() << "the call blocked";
    // Opening a FIFO for both reading and writing does not wait on Linux, and frees a blocked
    // reader or writer. It is repeated because call may open the FIFO more than once.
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
