// The host's error collection: keeps parse-error objects, each with a
// reference of its own, and lets a test look at them.
#pragma once

#include <cstddef>
#include <vector>

#include "qvhost/HostObject.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/QVHostInterfaces.h"

namespace qvhost {

class HostCollection final : public HostObject<IQV_HostCollection, IID_IQV_HostCollection> {
public:
    explicit HostCollection(Lifetime lifetime = Lifetime::OwnedByTest);
    ~HostCollection() override;

    // The object behind an interface pointer that this host made (a
    // collection from HostObjectFactory, or one a test made); any other
    // pointer must not be given.
    static HostCollection* FromInterface(IQV_HostCollection* collection);

    HRESULT Reserved3() override;
    // Keeps the item with a reference of its own; E_POINTER for null.
    HRESULT Add(IQV_XMLSAXError* item) override;
    HRESULT Reserved5() override;
    HRESULT Reserved6() override;
    HRESULT Reserved7() override;
    HRESULT Reserved8() override;
    HRESULT Reserved9() override;
    HRESULT Reserved10() override;
    HRESULT Reserved11() override;
    HRESULT Reserved12() override;
    HRESULT Reserved13() override;
    HRESULT Reserved14() override;
    HRESULT Reserved15() override;
    // Releases every item.
    HRESULT Clear() override;

    std::size_t Count() const { return m_items.size(); }
    // The items in the order added; the collection keeps the references.
    const std::vector<IQV_XMLSAXError*>& Items() const { return m_items; }
    IQV_XMLSAXError* Item(std::size_t index) const { return m_items.at(index); }
    ULONG AddCalls() const { return m_addCalls; }
    ULONG ClearCalls() const { return m_clearCalls; }

private:
    void ReleaseItems();

    // Calls come from the thread that runs a load; not locked.
    std::vector<IQV_XMLSAXError*> m_items;
    ULONG m_addCalls = 0;
    ULONG m_clearCalls = 0;
};

}  // namespace qvhost
