#include "core/ModuleState.h"
#include "qvxerces/QVXMLExports.h"

namespace {

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION& section) noexcept : m_section(section)
    {
        EnterCriticalSection(&m_section);
    }
    ~CriticalSectionLock() { LeaveCriticalSection(&m_section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

}  // namespace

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
