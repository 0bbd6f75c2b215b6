// The registry in memory: keys with their values and subkeys, in the order the
// file keeps them, found by name without regard to case.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PlatformInternal.h"

namespace qvplatform {

// The Windows registry's own limits. A file beyond them is damaged, and the
// calls refuse to go beyond them, so that every stored tree reads back.
inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxValueNameLength = 16383;
inline constexpr std::size_t kMaxKeyDepth = 512;  // names below HKEY_CLASSES_ROOT

using RegistryPath = std::vector<std::u16string>;

// The form of a name that lookups compare: names that differ only in case
// fold to the same text.
std::u16string FoldedName(std::u16string_view name);

// Entries in the order they were added, found by name through their folded
// form.
template <class Entry>
class NamedEntries {
public:
    Entry* Find(std::u16string_view name) const
    {
        const auto found = m_byFoldedName.find(FoldedName(name));
        return found != m_byFoldedName.end() ? found->second : nullptr;
    }
    // The entry's name must not be found yet.
    Entry& Add(std::unique_ptr<Entry> entry)
    {
        Entry& added = *entry;
        m_entries.push_back(std::move(entry));
        m_byFoldedName.emplace(FoldedName(added.name), &added);
        return added;
    }
    void Remove(const Entry& entry)
    {
        m_byFoldedName.erase(FoldedName(entry.name));
        std::erase_if(m_entries, [&entry](const std::unique_ptr<Entry>& each) { return each.get() == &entry; });
    }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<std::unique_ptr<Entry>>& InOrder() const { return m_entries; }
    std::vector<std::unique_ptr<Entry>> TakeAll() noexcept
    {
        m_byFoldedName.clear();
        return std::exchange(m_entries, {});
    }

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<std::u16string, Entry*> m_byFoldedName;
};

struct RegistryValue {
    std::u16string name;  // empty: the key's default value
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct RegistryKey {
    explicit RegistryKey(std::u16string keyName = {}) : name(std::move(keyName)) {}
    // Takes the subtree apart one key at a time, so that no depth of nesting
    // can exhaust the stack.
    ~RegistryKey();
    RegistryKey(RegistryKey&&) = default;
    RegistryKey& operator=(RegistryKey&&) = default;

    // The key at path below this one, or null.
    RegistryKey* Find(const RegistryPath& path);

    std::u16string name;
    NamedEntries<RegistryKey> subkeys;
    NamedEntries<RegistryValue> values;

private:
    // While a tree is taken apart: the next key still to go. The keys link
    // themselves, so that taking a tree apart needs no memory of its own.
    RegistryKey* m_nextToTakeApart = nullptr;
};

}  // namespace qvplatform
