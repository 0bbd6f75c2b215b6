// Module records: the library's path and its string table.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include "PlatformInternal.h"

// Keeps a record for each attached library and answers path and string queries from it.
// PlatformAttachModule finds the library's path from an address inside it, and the record's own
// address becomes the handle. The queries look a handle up in the shared Modules() register before
// using it, until PlatformDetachModule removes it. The resources are held by pointer, not copied,
// so they must outlive the attachment.
struct PLATFORM_MODULE {
    std::u16string path;
    const MODULE_RESOURCES* resources;
};

namespace qvplatform {
namespace {

// The modules attached now.
LiveHandles<PLATFORM_MODULE>& Modules()
{
    static LiveHandles<PLATFORM_MODULE> modules;
    return modules;
}

bool IsAttached(HMODULE module) { return Modules().Contains(module); }

std::string AbsolutePath(const char* path)
{
    if (path == nullptr)
        return {};
    char* resolved = ::realpath(path, nullptr);
    // A path that cannot be resolved is kept as given.
    if (resolved == nullptr)
        return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string ExecutablePath()
{
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0)
        return {};
    // readlink writes no terminator, so its result alone sets the length.
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

}  // namespace
}  // namespace qvplatform

using namespace qvplatform;

HMODULE PlatformAttachModule(const void* addressInModule, const MODULE_RESOURCES* resources)
{
    ReloadSettings();
    Dl_info info{};
    std::string path;
    // When the address is null or unknown to dladdr, the module is still attached, with an empty
    // path.
    if (addressInModule != nullptr && ::dladdr(addressInModule, &info) != 0)
        path = AbsolutePath(info.dli_fname);
    auto* module = new (std::nothrow) PLATFORM_MODULE{Utf8ToWide(path), resources};
    if (module == nullptr)
        return nullptr;
    if (!Modules().Add(module)) {
        delete module;
        return nullptr;
    }
    return module;
}

void PlatformDetachModule(HMODULE module)
{
    if (module == nullptr)
        return;
    // Removal decides who frees the record: a handle no longer registered ends here, so a repeated
    // detach deletes nothing.
    if (!Modules().Remove(module))
        return;
    delete module;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR filename, DWORD size)
{
    if (filename == nullptr || size == 0)
        return 0;
    std::u16string path;
    if (module == nullptr) {
        path = Utf8ToWide(ExecutablePath());  // as on Windows: the program itself
    } else {
        if (!Modules().Read(module, [&path](const PLATFORM_MODULE& attached) { path = attached.path; }))
            return 0;
    }
    // size includes the terminator: with size 5, a path of 11 units is cut to 4, and 4 is
    // returned.
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    path.copy(filename, copied);
    filename[copied] = u'\0';
    return static_cast<DWORD>(copied);
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int cchBufferMax)
{
    if (instance == nullptr || buffer == nullptr || cchBufferMax < 0 || !IsAttached(instance))
        return 0;
    const MODULE_RESOURCES* resources = instance->resources;
    if (resources == nullptr || resources->strings == nullptr)
        return 0;
    for (std::size_t i = 0; i < resources->stringCount; ++i) {
        const STRINGTABLE_ENTRY& entry = resources->strings[i];
        // Entries without text are passed over, so a later one with the same id can still match.
        if (entry.id != id || entry.text == nullptr || entry.length <= 0)
            continue;
        if (cchBufferMax == 0) {
            // The buffer is really the caller's pointer variable.
            std::memcpy(buffer, &entry.text, sizeof entry.text);
            return entry.length;
        }
        // One unit is kept for the terminator; with cchBufferMax 1 the text is empty and the
        // result 0.
        const int copied = std::min(entry.length, cchBufferMax - 1);
        std::u16string_view(entry.text, static_cast<std::size_t>(entry.length))
            .copy(buffer, static_cast<std::size_t>(copied));
        buffer[copied] = u'\0';
        return copied;
    }
    return 0;
}
