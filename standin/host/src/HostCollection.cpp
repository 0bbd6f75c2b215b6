/*
 * Holds error objects for the host by counted reference: Add takes one reference for each stored
 * pointer, and Clear and the destructor give them back through ReleaseItems. Adding the same item
 * twice stores it twice, with two references.
 */
#include "qvhost/HostCollection.h"

#include <new>

namespace qvhost {

HostCollection::HostCollection(Lifetime lifetime) : HostObject(lifetime) {}

HostCollection::~HostCollection() { ReleaseItems(); }

HostCollection* HostCollection::FromInterface(IQV_HostCollection* collection)
{
    // An unchecked downcast, valid only because the pointer must come from this class.
    return static_cast<HostCollection*>(collection);
}

HRESULT HostCollection::Add(IQV_XMLSAXError* item)
{
    // Counts refused calls as well, so AddCalls can exceed Count.
    ++m_addCalls;
    if (item == nullptr)
        return E_POINTER;
    try {
        m_items.push_back(item);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Taken only after push_back succeeded, so running out of memory leaves no reference to undo.
    item->AddRef();
    return S_OK;
}

HRESULT HostCollection::Clear()
{
    ++m_clearCalls;
    ReleaseItems();
    return S_OK;
}

void HostCollection::ReleaseItems()
{
    // Emptied first, so that nothing sees a released item through Items().
    std::vector<IQV_XMLSAXError*> items;
    items.swap(m_items);
    for (IQV_XMLSAXError* item : items)
        item->Release();
}

// The reserved slots do nothing but answer E_NOTIMPL.
HRESULT HostCollection::Reserved3() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved5() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved6() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved7() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved8() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved9() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved10() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved11() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved12() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved13() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved14() { return E_NOTIMPL; }
HRESULT HostCollection::Reserved15() { return E_NOTIMPL; }

}  // namespace qvhost
