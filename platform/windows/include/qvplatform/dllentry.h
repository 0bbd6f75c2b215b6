// Loader glue on Windows: the C runtime's DLL start-up runs the static
// initialisers and then calls DllMain, and on detach calls it before the
// static destructors. The module's DllMain has C++ linkage, so this defines
// the entry under another name, and the module's link makes it DllMain
// (-Wl,--defsym,DllMain=QvPlatformDllMain).
#pragma once

#include "qvplatform/platform.h"

#define QV_PLATFORM_DLL_ENTRY(entryPoint, moduleResources)                                     \
    extern "C" BOOL WINAPI QvPlatformDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) \
    {                                                                                           \
        return entryPoint(instance, reason, reserved);                                          \
    }
