/*
 * Set and Unset save a variable's state through Remember before they change it, and Restore, also
 * run by the destructor, writes the saved states back.
 */
#include "ScopedEnvironment.h"

#include <algorithm>
#include <cstdlib>

#include "qvplatform/platform.h"

namespace qvx::test {

ScopedEnvironment& ScopedEnvironment::Set(const std::string& name, const std::string& value)
{
    Remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
    return *this;
}

ScopedEnvironment& ScopedEnvironment::Unset(const std::string& name)
{
    Remember(name);
    ::unsetenv(name.c_str());
    return *this;
}

void ScopedEnvironment::Restore()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // Emptied so that a second Restore changes nothing.
    m_saved.clear();
}

void ScopedEnvironment::Remember(const std::string& name)
{
    const bool remembered =
        std::any_of(m_saved.begin(), m_saved.end(), [&](const auto& saved) { return saved.first == name; });
    // A later change must not replace the first saved value, or Restore would bring back the
    // test's own setting.
    if (remembered)
        return;
    const char* value = std::getenv(name.c_str());
    m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

}  // namespace qvx::test
