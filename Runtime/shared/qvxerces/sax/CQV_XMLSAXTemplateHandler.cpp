#include "sax/CQV_XMLSAXTemplateHandler.h"

#include <algorithm>
#include <new>
#include <utility>

CQV_XMLSAXTemplateHandler::CQV_XMLSAXTemplateHandler(QVCORE_POOL pool, std::uint32_t flags, PoolOwner ownPool) noexcept
    : CQV_XMLSAXHandler(pool, flags, std::move(ownPool))
{}

CQV_XMLSAXTemplateHandler::~CQV_XMLSAXTemplateHandler()
{
    if (m_path)
        QVCORE_PoolFree(Pool(), m_path);
}

WCHAR* CQV_XMLSAXTemplateHandler::CopyText(const WCHAR* text) const
{
    if (!text)
        return nullptr;
    WCHAR* const copy = QVCORE_PoolDupValue(Pool(), text, Flags());
    if (!copy)
        throw std::bad_alloc();
    return copy;
}

void CQV_XMLSAXTemplateHandler::AppendToPath(const WCHAR* text)
{
    // The old length is kept because a failed append shows up here as a length that has not moved.
    const std::uint32_t before = m_pathLength;
    QVCORE_PoolAppendText(Pool(), Flags(), &m_path, &m_pathCapacity, &m_pathLength, text);
    // QVCORE leaves everything as it was when the buffer cannot grow.
    if (!m_path || m_pathLength != before + wcslen(text))
        throw std::bad_alloc();
}

void CQV_XMLSAXTemplateHandler::EnterElement(const XMLCh* name)
{
    AppendToPath(QV_TEXT("/"));
    AppendToPath(name);
}

void CQV_XMLSAXTemplateHandler::LeaveElement(const XMLCh* name) noexcept
{
    const std::size_t dropped = wcslen(name) + 1;
    // With /a/b open the length is 4; leaving b makes it 2, and entering c gives /a/c. The minimum
    // keeps the unsigned length from wrapping below zero.
    m_pathLength -= static_cast<std::uint32_t>(std::min<std::size_t>(dropped, m_pathLength));
}

void CQV_XMLSAXTemplateHandler::ForgetOpenElements() noexcept
{
    m_pathLength = 0;
    if (m_path)
        m_path[0] = 0;
}

void CQV_XMLSAXTemplateHandler::FreeItem(QVXML_SAXTEMPLATEITEM* item, ItemTexts texts) const noexcept
{
    if (!item)
        return;
    // A host's pool may refuse a null block; a host's own item may hold an
    // empty text that is no block of the pool at all.
    const auto freeText = [&](WCHAR* text) {
        if (text && (texts == ItemTexts::AllPoolCopies || text[0] != 0))
            QVCORE_PoolFree(Pool(), text);
    };
    freeText(item->pszValue);
    freeText(item->pszName);
    freeText(item->pszPath);
    QVCORE_PoolFree(Pool(), item);
}
