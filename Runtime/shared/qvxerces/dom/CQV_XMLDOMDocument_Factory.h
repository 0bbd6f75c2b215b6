// CQV_XMLDOMDocument_Factory: the class object of the document class, the
// one class the module serves through COM. DllGetClassObject makes a new one
// for each call; QV_CreateXMLDOMDocument goes through one as a COM client
// would. Server locks are not counted.
#pragma once

#include "core/CQV_ReferenceCountedObject.h"

class CQV_XMLDOMDocument_Factory final
    : public CQV_ComObject<CQV_XMLDOMDocument_Factory, CQV_ReferenceCountedObject, IClassFactory> {
public:
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocument_Factory, IUnknown, CQV_ReferenceCountedObject),
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocument_Factory, IClassFactory, IClassFactory),
    };

    CQV_XMLDOMDocument_Factory() noexcept = default;

    // A new document, asked for riid: E_POINTER for a null out,
    // CLASS_E_NOAGGREGATION for an outer object, E_OUTOFMEMORY when it cannot
    // be made, else what its QueryInterface answers (E_NOINTERFACE leaves
    // nothing alive).
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override;
    // E_NOTIMPL.
    HRESULT LockServer(BOOL lock) override;

private:
    ~CQV_XMLDOMDocument_Factory() override = default;
    friend ComObjectBase;
};
