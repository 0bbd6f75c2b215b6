#include "dom/CQV_XMLDOMCharacterData.h"

#include <algorithm>

#include "dom/MethodFrame.h"

XERCES_CPP_NAMESPACE_USE

int CQV_XMLDOMCharacterData::Detach()
{
    m_pCharacterData = nullptr;
    return 0;
}

// Offsets and counts reach Xerces widened without sign: 0xFFFFFFFF is
// 4294967295, never -1.

HRESULT CQV_XMLDOMCharacterData::SetData(IQV_HostString* data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMCharacterData::SetData()"), [&] {
        Required(data);
        DOMCharacterData* const characterData = Available(m_pCharacterData);
        characterData->setData(TextOf(data));
        return S_OK;
    });
}

HRESULT CQV_XMLDOMCharacterData::GetData(IQV_HostString** data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMCharacterData::GetData()"), [&] {
        Required(data);
        ReturnText(Available(m_pCharacterData)->getData(), data);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMCharacterData::GetLength(ULONG* length)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMCharacterData::GetLength()"), [&] {
        Required(length);
        *length = Low32(Available(m_pCharacterData)->getLength());
        return S_OK;
    });
}

HRESULT CQV_XMLDOMCharacterData::SubstringData(ULONG offset, ULONG count, IQV_HostString** data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMCharacterData::SubstringData()"), [&] {
        Required(data);
        DOMCharacterData* const characterData = Available(m_pCharacterData);
        // Xerces terminates its copy at offset + count, past its buffer when
        // the count runs beyond the data; the DOM's answer then is the data
        // to its end, so the count stops there. An offset past the end still
        // reaches Xerces as it is, for its INDEX SIZE ERROR.
        const XMLSize_t length = characterData->getLength();
        const XMLSize_t available = offset <= length ? length - offset : 0;
        ReturnText(characterData->substringData(offset, std::min<XMLSize_t>(count, available)), data);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMCharacterData::AppendData(IQV_HostString* data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMCharacterData::AppendData()"), [&] {
        Required(data);
        DOMCharacterData* const characterData = Available(m_pCharacterData);
        characterData->appendData(TextOf(data));
        return S_OK;
    });
}

HRESULT CQV_XMLDOMCharacterData::InsertData(ULONG offset, IQV_HostString* data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMCharacterData::InsertData()"), [&] {
        Required(data);
        DOMCharacterData* const characterData = Available(m_pCharacterData);
        characterData->insertData(offset, NonNullText(TextOf(data)));
        return S_OK;
    });
}

HRESULT CQV_XMLDOMCharacterData::DeleteData(ULONG offset, ULONG count)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMCharacterData::DeleteData()"), [&] {
        Available(m_pCharacterData)->deleteData(offset, count);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMCharacterData::ReplaceData(ULONG offset, ULONG count, IQV_HostString* data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMCharacterData::ReplaceData()"), [&] {
        Required(data);
        DOMCharacterData* const characterData = Available(m_pCharacterData);
        characterData->replaceData(offset, count, NonNullText(TextOf(data)));
        return S_OK;
    });
}
