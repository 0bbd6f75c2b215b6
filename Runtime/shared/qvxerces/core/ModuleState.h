// Module-wide state, written only by the module entry and the object-factory
// hook.
#pragma once

#include "qvplatform/platform.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/QVHostInterfaces.h"

// The module's own handle; set at process attach, null after detach.
extern HMODULE g_hModule;
// The host's object factory, with one reference held by the module, or null.
// Written only by QV_SetObjectFactory and the detach, under the lock; read
// only through ObjectFactoryReference.
extern IQV_ObjectFactory* g_pObjectFactory;
// Guards g_pObjectFactory: its swap and the taking of a reader's reference.
extern CRITICAL_SECTION g_csObjectFactory;

// The registered factory with a reference of the caller's own (null when none
// is registered), so that a swap on another thread never frees a factory in
// use. Every reader holds it for the length of its call.
ComPtr<IQV_ObjectFactory> ObjectFactoryReference() noexcept;

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
