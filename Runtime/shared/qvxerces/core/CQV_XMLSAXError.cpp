/*
 * Carries one parse problem from a Xerces exception to the host. The setters copy texts into the
 * object's own pool, and the getters lend pointers to those copies, so a caller must not use one
 * after releasing the object. An absent text or a zero position is reported as E_FAIL.
 */
#include "core/CQV_XMLSAXError.h"

#include <new>
#include <utility>

#include <xercesc/sax/SAXParseException.hpp>

#include "core/MethodGuard.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// A text the getters hand out: present and not empty.
bool HasText(const WCHAR* text) noexcept { return text != nullptr && text[0] != 0; }

}  // namespace

HRESULT CQV_XMLSAXError::Create(IQV_XMLSAXError** out) noexcept
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // The constructor may throw, and the guard turns that into a result code. MakeObject raises
    // the count from 0 to 1, and Detach passes that reference to the caller.
    return GuardExport(E_OUTOFMEMORY, [&] {
        *out = MakeObject<CQV_XMLSAXError>().Detach();
        return S_OK;
    });
}

CQV_XMLSAXError::CQV_XMLSAXError() : m_pool(QVCORE_PoolCreate(0))
{
    // Every text of the object is copied into this pool; without it the
    // object cannot keep any.
    if (!m_pool)
        throw std::bad_alloc();
}

HRESULT CQV_XMLSAXError::GetType(ULONG* type)
{
    if (type == nullptr)
        return E_POINTER;
    *type = m_type;
    return S_OK;
}

HRESULT CQV_XMLSAXError::GetMessage(const XMLCh** message)
{
    if (message == nullptr)
        return E_POINTER;
    // On E_FAIL the caller's pointer is left unwritten, unlike the position getters, which store
    // their 0 first.
    if (!HasText(m_message.Get()))
        return E_FAIL;
    *message = m_message.Get();
    return S_OK;
}

HRESULT CQV_XMLSAXError::GetSystemId(const XMLCh** systemId)
{
    if (systemId == nullptr)
        return E_POINTER;
    if (!HasText(m_systemId.Get()))
        return E_FAIL;
    *systemId = m_systemId.Get();
    return S_OK;
}

HRESULT CQV_XMLSAXError::GetLineNumber(ULONG* line)
{
    if (line == nullptr)
        return E_POINTER;
    *line = m_line;
    return m_line == 0 ? E_FAIL : S_OK;
}

HRESULT CQV_XMLSAXError::GetColumnNumber(ULONG* column)
{
    if (column == nullptr)
        return E_POINTER;
    *column = m_column;
    return m_column == 0 ? E_FAIL : S_OK;
}

HRESULT CQV_XMLSAXError::SetType(ULONG type)
{
    m_type = type;
    return S_OK;
}

HRESULT CQV_XMLSAXError::SetMessage(const WCHAR* message)
{
    // Null keeps the earlier message and still succeeds.
    if (message == nullptr)
        return S_OK;
    return ReplaceText(m_message, message, &QVCORE_PoolDupString);
}

HRESULT CQV_XMLSAXError::SetSystemId(const WCHAR* systemId)
{
    if (systemId == nullptr)
        return S_OK;
    return ReplaceText(m_systemId, systemId, &QVCORE_PoolDupString);
}

HRESULT CQV_XMLSAXError::SetSAXException(const SAXException& exception)
{
    HRESULT result = S_OK;
    if (const XMLCh* const message = exception.getMessage())
        result = ReplaceText(m_message, message, &QVCORE_PoolDupText);
    // Set even when the copy failed, so the kind is right although the message may be an older
    // one.
    m_type = QVXML_SAXERROR_SAX_EXCEPTION;
    return result;
}

HRESULT CQV_XMLSAXError::SetSAXParseException(const SAXParseException& exception)
{
    HRESULT result = S_OK;
    if (const XMLCh* const message = exception.getMessage())
        result = ReplaceText(m_message, message, &QVCORE_PoolDupText);
    if (const XMLCh* const systemId = exception.getSystemId()) {
        // Only a failure overwrites result, so a good copy here cannot hide a failed message copy.
        const HRESULT copied = ReplaceText(m_systemId, systemId, &QVCORE_PoolDupText);
        if (FAILED(copied))
            result = copied;
    }
    // Positions are kept as 32-bit numbers: the low 32 bits.
    m_line = static_cast<ULONG>(exception.getLineNumber());
    // A column of 4294967296 would be kept as 0, which GetColumnNumber answers with E_FAIL.
    m_column = static_cast<ULONG>(exception.getColumnNumber());
    m_type = QVXML_SAXERROR_PARSE_EXCEPTION;
    return result;
}

HRESULT CQV_XMLSAXError::ReplaceText(PoolText& field, const WCHAR* text, PoolCopy copy) noexcept
{
    // Copying before the field changes also lets text point into the field being replaced.
    PoolText replacement(m_pool.Get(), copy(m_pool.Get(), text, m_allocationFlags));
    if (!replacement)
        return E_OUTOFMEMORY;
    field = std::move(replacement);
    return S_OK;
}
