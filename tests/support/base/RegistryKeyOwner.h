// An open registry key, closed when the owner goes: for the tests that read
// what the module's registration wrote.
//
//   RegistryKeyOwner key;
//   RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, key.Receive());
#pragma once

#include <utility>

#include "qvplatform/platform.h"

namespace qvx::test {

class RegistryKeyOwner {
public:
    RegistryKeyOwner() noexcept = default;
    ~RegistryKeyOwner() { Reset(); }
    RegistryKeyOwner(const RegistryKeyOwner&) = delete;
    RegistryKeyOwner& operator=(const RegistryKeyOwner&) = delete;

    // For the out-parameter of RegOpenKeyExW and RegCreateKeyExW.
    HKEY* Receive() noexcept
    {
        Reset();
        return &m_key;
    }
    HKEY Get() const noexcept { return m_key; }
    void Reset() noexcept
    {
        if (HKEY old = std::exchange(m_key, nullptr))
            RegCloseKey(old);
    }

private:
    HKEY m_key = nullptr;
};

}  // namespace qvx::test
