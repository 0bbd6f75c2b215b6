// The registry calls, on the file store of HKEY_CLASSES_ROOT.

#include "RegistryFile.h"
#include "qvplatform/faults.h"

// A handle holds a path of names, not a pointer into a tree. The calls below read the store again
// and look the path up, so a handle stays usable however often the file is replaced, and a key
// that is gone by then is noticed at the lookup.
struct PLATFORM_REGISTRY_KEY {
    qvplatform::RegistryPath path;  // from HKEY_CLASSES_ROOT
    // Kept as the caller asked for it; creating a subkey and setting or querying a value test its
    // bits later.
    REGSAM access;
};

namespace {

// The empty path is the root of the stored tree. This object is static and not among the live
// handles, so it must never reach delete.
PLATFORM_REGISTRY_KEY g_classesRoot{{}, KEY_ALL_ACCESS};

}  // namespace

HKEY const HKEY_CLASSES_ROOT = &g_classesRoot;

namespace qvplatform {
namespace {

LiveHandles<PLATFORM_REGISTRY_KEY>& Handles()
{
    // Made on first use, so a registry call from another file's static initializer finds it
    // constructed.
    static LiveHandles<PLATFORM_REGISTRY_KEY> handles;
    return handles;
}

// A copy of what the handle names; none for a handle that is not open.
std::optional<PLATFORM_REGISTRY_KEY> Resolve(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return g_classesRoot;
    std::optional<PLATFORM_REGISTRY_KEY> copy;
    // The copy is taken under the lock, so another thread may close and free the handle right
    // afterwards without harming the call that is using it.
    Handles().Read(key, [&copy](const PLATFORM_REGISTRY_KEY& open) { copy = open; });
    return copy;
}

HKEY NewHandle(RegistryPath path, REGSAM access)
{
    auto* key = new (std::nothrow) PLATFORM_REGISTRY_KEY{std::move(path), access};
    if (key == nullptr)
        return nullptr;
    // A handle that is not in the live set would be refused by every later call and could not be
    // closed, so it is freed here instead of being returned.
    if (!Handles().Add(key)) {
        delete key;
        return nullptr;
    }
    return key;
}

// "a\b\c" as its names; a trailing '\' is allowed, an empty name elsewhere is
// not. A null text is the key itself.
std::optional<RegistryPath> ParseSubKey(LPCWSTR subKey)
{
    RegistryPath path;
    std::u16string_view rest = WideView(subKey);
    if (!rest.empty() && rest.back() == u'\\')
        rest.remove_suffix(1);
    // For "a\b\" the last '\' is already gone: the first pass takes "a" and leaves "b", the second
    // finds no '\' and stops. "\a" gives an empty first name and is refused.
    while (!rest.empty()) {
        const std::size_t end = rest.find(u'\\');
        const std::u16string_view name = rest.substr(0, end);
        if (name.empty() || name.size() > kMaxKeyNameLength)
            return std::nullopt;
        path.emplace_back(name);
        if (end == std::u16string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return path;
}

RegistryPath Join(const RegistryPath& base, const RegistryPath& tail)
{
    RegistryPath path = base;
    path.insert(path.end(), tail.begin(), tail.end());
    return path;
}

// Built anew for each call, so a change of the registry file in the settings also applies to
// handles that are already open.
RegistryFile Store() { return RegistryFile(CurrentSettings().registryFile); }

std::u16string_view ValueName(LPCWSTR valueName) { return WideView(valueName); }

}  // namespace
}  // namespace qvplatform

using namespace qvplatform;

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM desired,
                        void* securityAttributes, HKEY* result, DWORD* disposition)
{
    (void)reserved, (void)keyClass, (void)options, (void)securityAttributes;
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const std::optional<PLATFORM_REGISTRY_KEY> parent = Resolve(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    // A null subKey is refused here, while an empty one gives an empty path and so a second handle
    // on the same key.
    const std::optional<RegistryPath> relative = subKey != nullptr ? ParseSubKey(subKey) : std::nullopt;
    // The file's parser rejects a key line deeper than kMaxKeyDepth, so one deeper key stored here
    // would make the whole file read as damaged.
    if (!relative || parent->path.size() + relative->size() > kMaxKeyDepth)
        return ERROR_INVALID_PARAMETER;
    if (!PlatformOperationMayProceed(PlatformFault::RegistryWrite))
        return ERROR_WRITE_FAULT;

    bool created = false;
    // The lookup and the creation share one exclusive lock, so of two callers creating the same
    // key only one is told that it is new.
    const LSTATUS status = Store().Modify([&](RegistryKey& root, bool& changed) -> LSTATUS {
        RegistryKey* current = root.Find(parent->path);
        if (current == nullptr)
            return ERROR_KEY_DELETED;
        for (const std::u16string& name : *relative) {
            RegistryKey* next = current->subkeys.Find(name);
            if (next == nullptr) {
                // The right is needed only when a name is missing. The first missing name is
                // refused before anything is added.
                if ((parent->access & KEY_CREATE_SUB_KEY) == 0)
                    return ERROR_ACCESS_DENIED;
                next = &current->subkeys.Add(std::make_unique<RegistryKey>(name));
                created = true;
            }
            current = next;
        }
        // Opening an existing path leaves this false, and the file is not rewritten.
        changed = created;
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS)
        return status;
    *result = NewHandle(Join(parent->path, *relative), desired);
    if (*result == nullptr)
        return ERROR_OUTOFMEMORY;
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result)
{
    (void)options;
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const std::optional<PLATFORM_REGISTRY_KEY> parent = Resolve(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    const std::optional<RegistryPath> relative = ParseSubKey(subKey);
    if (!relative)
        return ERROR_FILE_NOT_FOUND;
    RegistryKey root = Store().Read();
    // Two lookups tell the cases apart: the handle's own key is gone, or only the subkey is
    // missing. Both pointers lead into the local tree and end with this call.
    RegistryKey* base = root.Find(parent->path);
    if (base == nullptr)
        return ERROR_KEY_DELETED;
    if (base->Find(*relative) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(Join(parent->path, *relative), desired);
    return *result != nullptr ? ERROR_SUCCESS : ERROR_OUTOFMEMORY;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData)
{
    (void)reserved;
    const std::optional<PLATFORM_REGISTRY_KEY> target = Resolve(key);
    if (!target)
        return ERROR_INVALID_HANDLE;
    if ((target->access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    // Null data with a size of 0 is allowed and stores an empty value.
    if ((data == nullptr && cbData != 0) || ValueName(valueName).size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    if (!PlatformOperationMayProceed(PlatformFault::RegistryWrite))
        return ERROR_WRITE_FAULT;

    RegistryValue value{std::u16string(ValueName(valueName)), type,
                        data != nullptr ? std::vector<BYTE>(data, data + cbData) : std::vector<BYTE>()};
    return Store().Modify([&](RegistryKey& root, bool& changed) -> LSTATUS {
        RegistryKey* current = root.Find(target->path);
        if (current == nullptr)
            return ERROR_KEY_DELETED;
        RegistryValue* existing = current->values.Find(value.name);
        if (existing != nullptr && existing->name == value.name && existing->type == value.type &&
            existing->data == value.data)
            return ERROR_SUCCESS;  // nothing to store
        // Overwriting in place keeps the value's position, and the file lists values in that
        // order.
        if (existing != nullptr)
            *existing = std::move(value);
        else
            current->values.Add(std::make_unique<RegistryValue>(std::move(value)));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData)
{
    if (reserved != nullptr || (data != nullptr && cbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    const std::optional<PLATFORM_REGISTRY_KEY> target = Resolve(key);
    if (!target)
        return ERROR_INVALID_HANDLE;
    if ((target->access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    RegistryKey root = Store().Read();
    RegistryKey* current = root.Find(target->path);
    if (current == nullptr)
        return ERROR_KEY_DELETED;
    const RegistryValue* value = current->values.Find(ValueName(valueName));
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    const auto size = static_cast<DWORD>(value->data.size());
    if (type != nullptr)
        *type = value->type;
    // For a 10-byte value and a 4-byte buffer, nothing is copied, *cbData becomes 10 and the type
    // is already set. With null data the same size comes back with ERROR_SUCCESS, so a caller can
    // ask first and allocate then.
    if (data != nullptr && *cbData < size) {
        *cbData = size;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr)
        std::copy(value->data.begin(), value->data.end(), data);
    if (cbData != nullptr)
        *cbData = size;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    const std::optional<PLATFORM_REGISTRY_KEY> parent = Resolve(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    const std::optional<RegistryPath> relative = ParseSubKey(subKey);
    if (!relative || relative->empty())
        return ERROR_INVALID_PARAMETER;  // the root is never deleted this way
    if (!PlatformOperationMayProceed(PlatformFault::RegistryWrite))
        return ERROR_WRITE_FAULT;

    const RegistryPath path = Join(parent->path, *relative);
    return Store().Modify([&](RegistryKey& root, bool& changed) -> LSTATUS {
        // With a handle on "a" and the subKey "b\c", the owner is "a\b" and the victim "c". The
        // path has at least one name because an empty relative path was refused above.
        RegistryKey* owner = root.Find(RegistryPath(path.begin(), path.end() - 1));
        const RegistryKey* victim = owner != nullptr ? owner->subkeys.Find(path.back()) : nullptr;
        if (victim == nullptr)
            return ERROR_FILE_NOT_FOUND;
        // Subkeys must be deleted first; the key's own values go with it.
        if (!victim->subkeys.Empty())
            return ERROR_ACCESS_DENIED;
        owner->subkeys.Remove(*victim);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;  // a predefined key is never closed
    // Removal comes before the delete: of two closes racing on one handle only one succeeds, and
    // an unknown pointer is never followed.
    if (!Handles().Remove(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}
