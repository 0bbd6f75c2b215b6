// Loader glue on Windows: none is needed. The C runtime's DLL start-up runs
// the static initialisers and then calls DllMain (the runtime's headers give
// it C linkage, so the module's own DllMain is that entry point), and on
// detach calls it before the static destructors.
#pragma once

#include "qvplatform/platform.h"

#define QV_PLATFORM_DLL_ENTRY(entryPoint, moduleResources) \
    static_assert(sizeof(&entryPoint) != 0, "the module's DllMain is its entry point");
