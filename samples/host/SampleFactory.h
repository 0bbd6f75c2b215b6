// The sample's own host objects, as small as the module lets them be: the
// object factory registered with QV_SetObjectFactory, which makes host strings
// through QVCORE and error collections of its own. Each object counts its
// references and deletes itself at the last release; the factory lives on the
// host's stack and is never deleted.
#pragma once

#include <atomic>
#include <vector>

#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/QVHostInterfaces.h"
#include "qvxerces/QVXMLGuids.h"

namespace sample {

// IUnknown for one interface: QueryInterface answers IUnknown and interfaceId.
template <class Interface, const IID& interfaceId>
class CountedObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == interfaceId) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0 && m_deleteAtLastRelease)
            delete this;
        return left;
    }

protected:
    explicit CountedObject(bool deleteAtLastRelease) : m_deleteAtLastRelease(deleteAtLastRelease) {}
    virtual ~CountedObject() = default;

private:
    std::atomic<ULONG> m_references{1};
    bool m_deleteAtLastRelease;
};

// The parse errors that the module collects, each kept with a reference.
class ErrorCollection final : public CountedObject<IQV_HostCollection, IID_IQV_HostCollection> {
public:
    ErrorCollection() : CountedObject(true) {}

    HRESULT Add(IQV_XMLSAXError* item) override;
    HRESULT Clear() override;
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }

private:
    std::vector<ComPtr<IQV_XMLSAXError>> m_items;
};

class ObjectFactory final : public CountedObject<IQV_ObjectFactory, IID_IQV_ObjectFactory> {
public:
    ObjectFactory() : CountedObject(false) {}

    HRESULT CreateString(const WCHAR* text, IQV_HostString** result) override;
    HRESULT CreateCollection(IQV_HostCollection** result) override;
};

}  // namespace sample
