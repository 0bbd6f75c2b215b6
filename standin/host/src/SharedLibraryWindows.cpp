#include "qvhost/SharedLibrary.h"

#include <string>

#include <winver.h>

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

std::string LibraryVersion(void* handle, const std::string&)
{
    const WideString name = LibraryFileName(handle, {});
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0)
        return {};
    std::string block(size, '\0');
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(name.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof *fixed)
        return {};
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::string LibraryError() { return "system error " + std::to_string(GetLastError()); }

}  // namespace qvhost
