/*
 * Maps the same library calls onto the Win32 loader, casting the opaque handle back to HMODULE
 * through AsModule where one is needed.
 */
#include "qvhost/SharedLibrary.h"

namespace qvhost {

namespace {

HMODULE AsModule(void* handle) { return static_cast<HMODULE>(handle); }

}  // namespace

void* OpenLibrary(const std::string& path) { return LoadLibraryA(path.c_str()); }

void* LibrarySymbol(void* handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(AsModule(handle), name));
}

bool CloseLibrary(void* handle) { return FreeLibrary(AsModule(handle)) != FALSE; }

// GetModuleHandleA takes no reference, so there is nothing to release here.
bool IsLibraryResident(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

WideString LibraryFileName(void* handle, const std::string&)
{
    WCHAR name[MAX_PATH] = {};
    // A failed call gives length 0 and so an empty name.
    const DWORD length = GetModuleFileNameW(AsModule(handle), name, MAX_PATH);
    return WideString(name, length);
}

std::string LibraryError() { return "system error " + std::to_string(GetLastError()); }

}  // namespace qvhost
