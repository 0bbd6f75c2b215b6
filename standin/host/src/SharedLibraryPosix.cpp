#include "qvhost/SharedLibrary.h"

#include <filesystem>

#include <dlfcn.h>
#include <link.h>

namespace qvhost {

void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* LibrarySymbol(void* handle, const char* name) { return dlsym(handle, name); }

bool CloseLibrary(void* handle) { return dlclose(handle) == 0; }

bool IsLibraryResident(const std::string& path)
{
    // RTLD_NOLOAD gives a handle only if the library is already loaded, but that handle adds a
    // reference, which must be dropped again.
    void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

WideString LibraryFileName(void* handle, const std::string& path)
{
    // The loader's own record names the file it found, also for a bare name
    // taken from a run path.
    std::string found = path;
    link_map* map = nullptr;
    if (handle != nullptr && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        *map->l_name != '\0')
        found = map->l_name;
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(found, error);
    return (error ? std::filesystem::path(found) : canonical).string<WCHAR>();
}

// An ELF library carries no version resource.
std::string LibraryVersion(void*, const std::string&) { return {}; }

std::string LibraryError()
{
    const char* const error = dlerror();
    return error != nullptr ? error : "unknown error";
}

}  // namespace qvhost
