#include "core/ModuleState.h"
#include "core/Owners.h"
#include "qvxerces/QVXMLExports.h"

ComPtr<IQV_ObjectFactory> ObjectFactoryReference() noexcept
{
    const CriticalSectionLock lock(g_csObjectFactory);
    return ComPtr<IQV_ObjectFactory>::Share(g_pObjectFactory);
}

QVXML_API HRESULT QV_SetObjectFactory(IQV_ObjectFactory* factory)
{
    const CriticalSectionLock lock(g_csObjectFactory);
    // The old factory goes before the new one is referenced, so registering
    // the same factory again still leaves exactly one reference held.
    if (g_pObjectFactory)
        g_pObjectFactory->Release();
    g_pObjectFactory = factory;
    if (factory)
        factory->AddRef();
    return S_OK;
}
