/*
 * Puts the parse errors it is handed into a vector and answers the factory's two requests: strings
 * come from QVCORE, while collections are made here and start with the one reference that passes
 * to the caller.
 */
#include "SampleFactory.h"

#include <new>

#include "qvcore/qvcore.h"

namespace sample {

HRESULT ErrorCollection::Add(IQV_XMLSAXError* item)
{
    if (item == nullptr)
        return E_POINTER;
    // Growing the vector may throw, and callers expect an HRESULT, not an exception.
    try {
        m_items.push_back(ComPtr<IQV_XMLSAXError>::Share(item));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT ErrorCollection::Clear()
{
    m_items.clear();
    return S_OK;
}

HRESULT ObjectFactory::CreateString(const WCHAR* text, IQV_HostString** result)
{
    return QVCORE_CreateString(text, result);
}

HRESULT ObjectFactory::CreateCollection(IQV_HostCollection** result)
{
    if (result == nullptr)
        return E_POINTER;
    *result = new (std::nothrow) ErrorCollection();
    return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace sample
