// CQV_XMLSAXError: one parse problem for the host (its kind, message, system
// id, line and column) behind IQV_XMLSAXError. Its texts live in a QVCORE pool
// of its own, which goes with the object.
//
// Make one with Create, which hands out the first reference; then fill it with
// SetSAXParseException or SetSAXException.
#pragma once

#include "core/ModuleAllocator.h"
#include "core/ReferenceCount.h"
#include "qvcore/qvcore.h"
#include "qvxerces/IQV_XMLSAXError.h"

class CQV_XMLSAXError final : public IQV_XMLSAXError, public qvx::ModuleHeapObject {
public:
    // A new, empty parse-error object with one reference for the caller:
    // S_OK; E_POINTER for a null out pointer; E_OUTOFMEMORY (out null) when the
    // object or its pool cannot be made. Throws nothing.
    static HRESULT Create(IQV_XMLSAXError** out) noexcept;

    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return m_references.Increment(); }
    ULONG Release() override { return ReleaseReference(this, m_references); }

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
    // Starts with no reference: the maker adds the first one at once.
    CQV_XMLSAXError();
    ~CQV_XMLSAXError();
    friend ULONG ReleaseReference<CQV_XMLSAXError>(CQV_XMLSAXError* object, ReferenceCount& count) noexcept;

    using PoolCopy = WCHAR* (*)(QVCORE_POOL, const WCHAR*, std::uint32_t);
    // Replaces *field with a pool copy of text. When the pool cannot make the
    // copy, the old text stays and E_OUTOFMEMORY is returned.
    HRESULT ReplaceText(WCHAR** field, const WCHAR* text, PoolCopy copy) noexcept;

    ReferenceCount m_references{0};
    WCHAR* m_message = nullptr;
    WCHAR* m_systemId = nullptr;
    ULONG m_type = QVXML_SAXERROR_NOT_SET;
    ULONG m_line = 0;
    ULONG m_column = 0;
    QVCORE_POOL m_pool = nullptr;
    std::uint32_t m_allocationFlags = 0;
};
