// Modules, their entry points and their string-table resources.
#pragma once

#include <cstddef>

#include "qvplatform/types.h"

struct PLATFORM_MODULE;
using HMODULE = PLATFORM_MODULE*;
using HINSTANCE = HMODULE;

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

// One string of a module's string table. The text carries no terminator of
// its own: length is its only end.
struct STRINGTABLE_ENTRY {
    UINT id;
    const WCHAR* text;
    int length;
};
struct MODULE_RESOURCES {
    const STRINGTABLE_ENTRY* strings;
    std::size_t stringCount;
};

// Called by the loader glue (qvplatform/dllentry.h) when a shared library is
// loaded: reads the settings anew, finds the library's path from an address
// inside it and gives the library its module handle.
QVPLATFORM_API HMODULE PlatformAttachModule(const void* addressInModule, const MODULE_RESOURCES* resources);
QVPLATFORM_API void PlatformDetachModule(HMODULE module);

// Returns the number of characters copied, without the terminator; the text is
// cut (and terminated) when the buffer is too small. A null module is the
// program itself; a module that is not attached gives 0.
QVPLATFORM_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR filename, DWORD size);

// With cchBufferMax 0, *reinterpret_cast<const WCHAR**>(buffer) receives a
// read-only pointer to the resource text, which has no terminator. Otherwise
// at most cchBufferMax - 1 characters are copied and terminated. Returns the
// length in characters, 0 when the module has no string of that id.
QVPLATFORM_API int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int cchBufferMax);
