/*
 * Wraps the dlopen family behind paths and opaque handles, reporting most failures through return
 * values whose text LibraryError takes from dlerror.
 */
#include "qvhost/SharedLibrary.h"

#include <filesystem>

#include <dlfcn.h>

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

WideString LibraryFileName(void*, const std::string& path)
{
    return std::filesystem::canonical(path).string<WCHAR>();
}

std::string LibraryError()
{
    const char* const error = dlerror();
    return error != nullptr ? error : "unknown error";
}

}  // namespace qvhost
