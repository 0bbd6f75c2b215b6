// HKEY_CLASSES_ROOT as a key of the test's own for as long as the owner lives,
// so that what a test writes there (a MIME database entry, say) never reaches
// the system's. On Linux the layer's registry is already the test's own store
// file, and this does nothing. On Windows it is a new key under
// HKEY_CURRENT_USER that every HKEY_CLASSES_ROOT call of the process, the
// module's included, opens instead (RegOverridePredefKey); it goes with
// everything in it when the owner goes. It starts with a copy of the system's
// MIME\Database\Charset, the charsets that Xerces' Windows transcoder reads
// when it starts, and nothing else (no code page entries).
//
//   PrivateClassesRoot classesRoot;   // a fixture member, made before any write
#pragma once

#include <string>

namespace qvx::test {

class PrivateClassesRoot {
public:
    // Fails the current test when the key cannot be made or put in place.
    PrivateClassesRoot();
    ~PrivateClassesRoot();
    PrivateClassesRoot(const PrivateClassesRoot&) = delete;
    PrivateClassesRoot& operator=(const PrivateClassesRoot&) = delete;

    // The key's path under HKEY_CURRENT_USER on Windows; empty on Linux.
    const std::wstring& KeyPath() const { return m_keyPath; }

private:
    std::wstring m_keyPath;
};

}  // namespace qvx::test
