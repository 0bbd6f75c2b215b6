// Module-wide state, written only by the module entry and the object-factory
// hook.
#pragma once

#include "qvplatform/platform.h"
#include "qvxerces/QVHostInterfaces.h"

// The module's own handle; set at process attach, null after detach.
extern HMODULE g_hModule;
// The host's object factory, with one reference held by the module, or null.
// Readers take no lock; only the swap in QV_SetObjectFactory does.
extern IQV_ObjectFactory* g_pObjectFactory;
// Guards the swap of g_pObjectFactory and nothing else.
extern CRITICAL_SECTION g_csObjectFactory;

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
