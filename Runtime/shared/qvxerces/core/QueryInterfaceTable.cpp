/*
 * Searches the table in order: the first entry with an equal identifier wins, and its reference is
 * counted before the pointer reaches the caller.
 */
#include "core/QueryInterfaceTable.h"

HRESULT QueryInterfaceFromEntries(void* object, const InterfaceMapEntry* entries, std::size_t count, REFIID riid,
                                  void** out)
{
    if (out == nullptr)
        return E_POINTER;
    for (std::size_t i = 0; i < count; ++i) {
        if (IsEqualGUID(*entries[i].iid, riid)) {
            IUnknown* const found = entries[i].get(object);
            found->AddRef();
            *out = found;
            return S_OK;
        }
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
