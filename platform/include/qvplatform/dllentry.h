// Loader glue: gives a shared library a Windows-style entry point.
//
// QV_PLATFORM_DLL_ENTRY(DllMain, resources) defines a static object whose
// constructor calls DllMain with DLL_PROCESS_ATTACH when the library is loaded
// and whose destructor calls it with DLL_PROCESS_DETACH when it is unloaded.
// Put it in the translation unit that is linked last, so that the attach runs
// after every other static initialiser of the library and the detach before
// every other static destructor, as the Windows loader orders them.
#pragma once

#include "qvplatform/platform.h"

#define QV_PLATFORM_DLL_ENTRY(entryPoint, moduleResources)                                \
    namespace {                                                                           \
    struct PlatformDllEntryCaller {                                                       \
        HMODULE module;                                                                   \
        PlatformDllEntryCaller() : module(PlatformAttachModule(this, &(moduleResources))) \
        {                                                                                 \
            entryPoint(module, DLL_PROCESS_ATTACH, nullptr);                              \
        }                                                                                 \
        ~PlatformDllEntryCaller()                                                         \
        {                                                                                 \
            entryPoint(module, DLL_PROCESS_DETACH, nullptr);                              \
            PlatformDetachModule(module);                                                 \
        }                                                                                 \
        PlatformDllEntryCaller(const PlatformDllEntryCaller&) = delete;                   \
        PlatformDllEntryCaller& operator=(const PlatformDllEntryCaller&) = delete;        \
    };                                                                                    \
    PlatformDllEntryCaller g_platformDllEntryCaller;                                      \
    }
