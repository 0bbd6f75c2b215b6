#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "core/MethodGuard.h"
#include "core/ModuleState.h"

XERCES_CPP_NAMESPACE_USE

HMODULE g_hModule = nullptr;
IQV_ObjectFactory* g_pObjectFactory = nullptr;
CRITICAL_SECTION g_csObjectFactory;

namespace {

void AttachProcess(HINSTANCE instance)
{
    g_hModule = instance;
    g_pObjectFactory = nullptr;
    InitializeCriticalSection(&g_csObjectFactory);

    // The runtime locale of the ANSI code page, such as ".1252".
    WCHAR locale[12] = {};
    wnsprintfW(locale, 12, QV_TEXT(".%d"), static_cast<int>(GetACP()));
    _wsetlocale(CRT_LC_ALL, locale);

    // Xerces' default memory manager, which the string handle also uses.
    XMLPlatformUtils::Initialize(XMLUni::fgXercescDefaultLocale, nullptr, nullptr, nullptr);
}

void DetachProcess()
{
    g_hModule = nullptr;
    if (g_pObjectFactory) {
        g_pObjectFactory->Release();
        g_pObjectFactory = nullptr;
    }
    DeleteCriticalSection(&g_csObjectFactory);
    XMLPlatformUtils::Terminate();
}

}  // namespace

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // The loader's call must not end in an exception: the entry point
    // reports nothing and answers TRUE on every path.
    GuardExport(S_OK, [&] {
        switch (reason) {
        case DLL_PROCESS_ATTACH:
            AttachProcess(instance);
            break;
        case DLL_PROCESS_DETACH:
            DetachProcess();
            break;
        default:
            break;
        }
        return S_OK;
    });
    return TRUE;
}
