// CQV_XMLSAXError: one parse problem for the host (its kind, message, system
// id, line and column) behind IQV_XMLSAXError. Its texts live in a QVCORE pool
// of its own, which goes with the object.
//
// Make one with Create, which hands out the first reference; then fill it with
// SetSAXParseException or SetSAXException.
#pragma once

#include "core/CQV_ComObject.h"
#include "core/Owners.h"
#include "qvxerces/IQV_XMLSAXError.h"

// A live object of the module, as every object the host may hold is: the
// host's collection may keep one past the document that made it.
class CQV_XMLSAXError final
    : public CQV_ComObject<CQV_XMLSAXError, IQV_XMLSAXError, CountedReferences<0, LiveObject::Counted>> {
public:
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLSAXError, IUnknown, IQV_XMLSAXError),
        QV_INTERFACE_ENTRY(CQV_XMLSAXError, IQV_XMLSAXError, IQV_XMLSAXError),
    };

    // A new, empty parse-error object with one reference for the caller:
    // S_OK; E_POINTER for a null out pointer; E_OUTOFMEMORY (out null) when the
    // object or its pool cannot be made. Throws nothing.
    static HRESULT Create(IQV_XMLSAXError** out) noexcept;

    // Made with MakeObject (through Create). Throws std::bad_alloc when memory
    // runs out or its pool cannot be made.
    CQV_XMLSAXError();

    HRESULT GetType(ULONG* type) override;
    HRESULT GetMessage(const XMLCh** message) override;
    HRESULT GetSystemId(const XMLCh** systemId) override;
    HRESULT GetLineNumber(ULONG* line) override;
    HRESULT GetColumnNumber(ULONG* column) override;
    HRESULT SetType(ULONG type) override;
    HRESULT SetMessage(const WCHAR* message) override;
    HRESULT SetSystemId(const WCHAR* systemId) override;
    HRESULT SetSAXException(const XERCES_CPP_NAMESPACE::SAXException& exception) override;
    HRESULT SetSAXParseException(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;

    CQV_XMLSAXError(const CQV_XMLSAXError&) = delete;
    CQV_XMLSAXError& operator=(const CQV_XMLSAXError&) = delete;

private:
    ~CQV_XMLSAXError() = default;
    friend ComObjectBase;

    using PoolCopy = WCHAR* (*)(QVCORE_POOL, const WCHAR*, std::uint32_t);
    // Replaces field with a pool copy of text. When the pool cannot make the
    // copy, the old text stays and E_OUTOFMEMORY is returned.
    HRESULT ReplaceText(PoolText& field, const WCHAR* text, PoolCopy copy) noexcept;

    // Declared before the texts, which it must outlive.
    PoolOwner m_pool;
    PoolText m_message;
    PoolText m_systemId;
    ULONG m_type = QVXML_SAXERROR_NOT_SET;
    ULONG m_line = 0;
    ULONG m_column = 0;
    std::uint32_t m_allocationFlags = 0;
};
