// The registry's file: a tree of keys and values, read whole and replaced
// whole, under a lock file beside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PlatformInternal.h"

namespace qvplatform {

using RegistryPath = std::vector<std::u16string>;

struct RegistryValue {
    std::u16string name;  // empty: the key's default value
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct RegistryKey {
    std::u16string name;
    std::vector<RegistryKey> subkeys;
    std::vector<RegistryValue> values;

    // Names compare without regard to case.
    RegistryKey* FindSubkey(std::u16string_view subkeyName);
    RegistryValue* FindValue(std::u16string_view valueName);
    // The key at path below this one, or null.
    RegistryKey* Find(const RegistryPath& path);
};

bool RegistryNamesEqual(std::u16string_view a, std::u16string_view b);

// The text form of the tree, and back; a text that is not a whole registry
// gives nothing.
std::string SerializeRegistry(const RegistryKey& root);
std::optional<RegistryKey> ParseRegistry(std::string_view text);

class RegistryStore {
public:
    explicit RegistryStore(std::string file) : m_file(std::move(file)) {}

    // The stored tree; a missing or damaged file reads as an empty registry.
    RegistryKey Read() const;

    // Runs change on the stored tree under the exclusive lock, and stores the
    // tree when change reports that it changed it (and returns success). The
    // file is replaced in one step, so readers see the old or the new tree.
    using Change = std::function<LSTATUS(RegistryKey& root, bool& changed)>;
    LSTATUS Modify(const Change& change) const;

private:
    std::string m_file;
};

}  // namespace qvplatform
