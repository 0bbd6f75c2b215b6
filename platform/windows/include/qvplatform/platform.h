// The platform layer on Windows. The module was written against the Windows
// API, the COM base and the C runtime, so here the layer is the system's own
// headers (qvplatform/types.h) and a few names for the runtime's locale
// categories. The tests' fault switch (qvplatform/faults.h) is theirs alone:
// the module that ships neither includes nor imports it.
//
// Differences from the Linux layer that the module does not see:
//  * WCHAR is wchar_t, and Xerces is built with XMLCh as wchar_t.
//  * The string table is a real resource (resources/qvxerces.rc), read with
//    the system's LoadStringW; the module's entry point is its DllMain,
//    called by the C runtime's DLL start-up.
//  * Faults can be injected only into the module's allocator: the file,
//    registry and code-page services are the system's.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <direct.h>
#include <io.h>

#include "qvplatform/types.h"

// The runtime's locale categories under the names the module uses.
inline constexpr int CRT_LC_ALL = LC_ALL;
inline constexpr int CRT_LC_COLLATE = LC_COLLATE;
inline constexpr int CRT_LC_CTYPE = LC_CTYPE;
inline constexpr int CRT_LC_MONETARY = LC_MONETARY;
inline constexpr int CRT_LC_NUMERIC = LC_NUMERIC;
inline constexpr int CRT_LC_TIME = LC_TIME;
inline constexpr int CRT_LC_MIN = LC_MIN;
inline constexpr int CRT_LC_MAX = LC_MAX;

// The Linux layer's resource table; on Windows the module's string table is
// a resource of its own image.
struct MODULE_RESOURCES;

// The few POSIX calls that the stand-in host and the tests make, over the
// runtime's own.
inline int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && std::getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}
// The runtime removes a variable that is set to the empty text.
inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }
// Makes a new folder from a pattern ending in "XXXXXX", as POSIX does.
inline char* mkdtemp(char* pattern)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::size_t length = std::strlen(pattern);
        if (length < 6)
            return nullptr;
        char* const tail = pattern + length - 6;
        for (int i = 0; i < 6; ++i)
            tail[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[static_cast<unsigned>(std::rand()) % 36];
        if (_mkdir(pattern) == 0)
            return pattern;
        std::memcpy(tail, "XXXXXX", 6);
    }
    return nullptr;
}

// ---- Replacing a file whole ---------------------------------------------------
// As in the Linux layer (qvplatform/files.h there): the new text goes to a new
// file beside the target (a symbolic link followed), which ReplaceFileW (the
// target's attributes and security kept) or MoveFileExW puts in its place only
// once complete. FALSE from the beginning: the caller writes in place.
struct FILE_REPLACEMENT {
    WCHAR target[MAX_PATH];
    WCHAR replacement[MAX_PATH];  // empty once used or removed
    BOOL targetExists;
};
BOOL BeginFileReplacement(LPCWSTR fileName, FILE_REPLACEMENT* replacement);
BOOL CommitFileReplacement(FILE_REPLACEMENT* replacement);
void AbandonFileReplacement(FILE_REPLACEMENT* replacement) noexcept;
