// Reading and setting the module's runtime-library locale.
#include "core/ModuleState.h"
#include "qvxerces/QVXMLExports.h"
#include "core/MethodGuard.h"

namespace {

// The host passes the runtime library's own category numbers, LC_ALL to
// LC_TIME.
bool IsLocaleCategory(LONG category) noexcept { return category >= CRT_LC_MIN && category <= CRT_LC_MAX; }

}  // namespace

QVXML_API HRESULT QV_GetLocale(LONG category, IQV_HostString** locale)
{
    if (!IsLocaleCategory(category))
        return E_FAIL;
    const ComPtr<IQV_ObjectFactory> factory = ObjectFactoryReference();
    if (!factory)
        return E_FAIL;
    return GuardExport(E_FAIL, [&] {
        const WCHAR* const name = _wsetlocale(category, nullptr);
        if (!name)
            return E_FAIL;
        return factory->CreateString(name, locale);
    });
}

QVXML_API HRESULT QV_SetLocale(LONG category, IQV_HostString* locale)
{
    if (!locale || !IsLocaleCategory(category))
        return E_FAIL;
    return GuardExport(E_FAIL, [&] {
        const WCHAR* text = nullptr;
        locale->GetText(&text);
        if (!text)
            return E_FAIL;
        // A refused name leaves the locale as it was.
        return _wsetlocale(category, text) ? S_OK : E_FAIL;
    });
}
