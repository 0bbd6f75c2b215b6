/*
 * Turns parse callbacks into items at the end of the host's template list, all through AppendItem.
 * Each item takes the path as it stands at that moment, so startElement enters the element before
 * it appends anything. startDocument forgets the open elements but leaves the list and m_restarted
 * alone, so a second parse adds to what the first one left.
 */
#include "sax/CQV_XMLSAXTemplateParser.h"

#include <new>

#include <xercesc/sax/AttributeList.hpp>

namespace {

bool IsDetailBand(const XMLCh* name, const XMLCh* value) noexcept
{
    return _wcsicmp(name, QV_TEXT("__qvband")) == 0 && _wcsicmp(value, QV_TEXT("detail")) == 0;
}

bool HasDetailBand(CQV_XMLSAXHandler::AttributeList& attributes) noexcept
{
    for (XMLSize_t index = 0; index < attributes.getLength(); ++index) {
        if (IsDetailBand(attributes.getName(index), attributes.getValue(index)))
            return true;
    }
    return false;
}

}  // namespace

void CQV_XMLSAXTemplateParser::startDocument()
{
    SetLastEvent(QVXML_SAXEVENT_STARTDOCUMENT);
    ForgetOpenElements();
}

void CQV_XMLSAXTemplateParser::startElement(const XMLCh* name, AttributeList& attributes)
{
    m_lastElement = name;
    EnterElement(name);
    // The whole tag is scanned before its first item is appended: with a="1" __qvband="detail",
    // emptying the list later would take the item for a with it.
    if (!m_restarted && HasDetailBand(attributes)) {
        m_restarted = true;
        EmptyTemplateList();
    }
    // The band attribute itself is an item like any other.
    for (XMLSize_t index = 0; index < attributes.getLength(); ++index)
        AppendItem(QVXML_SAXITEM_ATTRIBUTE, attributes.getName(index), attributes.getValue(index));
    SetLastEvent(QVXML_SAXEVENT_STARTELEMENT);
}

void CQV_XMLSAXTemplateParser::characters(const XMLCh* chars, XMLSize_t length)
{
    // Each chunk is an item of its own, also when one text comes in several.
    if (!IsWhitespace(chars, length))
        AppendItem(QVXML_SAXITEM_TEXT, m_lastElement.c_str(), chars);
    SetLastEvent(QVXML_SAXEVENT_CHARACTERS);
}

void CQV_XMLSAXTemplateParser::endElement(const XMLCh* name)
{
    LeaveElement(name);
    SetLastEvent(QVXML_SAXEVENT_ENDELEMENT);
}

void CQV_XMLSAXTemplateParser::AppendItem(std::uint16_t kind, const XMLCh* name, const XMLCh* value)
{
    // Without a host list the parse still runs, but records nothing.
    if (!TemplateList())
        return;
    auto* const item =
        static_cast<QVXML_SAXTEMPLATEITEM*>(QVCORE_PoolAlloc(Pool(), sizeof(QVXML_SAXTEMPLATEITEM), Flags()));
    if (!item)
        throw std::bad_alloc();
    *item = QVXML_SAXTEMPLATEITEM{};
    item->nKind = kind;
    try {
        item->pszName = CopyText(name);
        item->pszPath = CopyText(Path());
        item->pszValue = CopyText(value);
    } catch (...) {
        // The item is not in the list yet, so nothing else would free it or the texts already
        // copied.
        FreeItem(item, ItemTexts::AllPoolCopies);
        throw;
    }
    QVCORE_ListAppend(TemplateList(), item);
}

void CQV_XMLSAXTemplateParser::EmptyTemplateList() noexcept
{
    QVCORE_LIST const list = TemplateList();
    if (!list)
        return;
    // Removing an item must move the cursor to the next one, since the loop never advances it
    // itself.
    for (void* item = QVCORE_ListFirst(list); item; item = QVCORE_ListCurrent(list)) {
        FreeItem(static_cast<QVXML_SAXTEMPLATEITEM*>(item), ItemTexts::NonEmptyOnly);
        QVCORE_ListRemoveCurrent(list);
    }
}
