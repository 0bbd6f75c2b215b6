// Environment variables that a test changes and puts back: each one is
// restored to what it was when first touched, by Restore() or at the end.
//
//   ScopedEnvironment environment;
//   environment.Set("QVX_ANSI_CODEPAGE", "932").Unset("XDG_DATA_HOME");
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qvx::test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() { Restore(); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ScopedEnvironment& Set(const std::string& name, const std::string& value);
    ScopedEnvironment& Unset(const std::string& name);
    // Puts back every variable touched so far; later changes are remembered
    // anew.
    void Restore();

private:
    void Remember(const std::string& name);

    // In the order first touched; no value: the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}  // namespace qvx::test
