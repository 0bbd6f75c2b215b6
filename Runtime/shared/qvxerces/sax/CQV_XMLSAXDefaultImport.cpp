/*
 * Turns the parser's callbacks into records by looking at which event came just before. Text opens
 * or continues a record, whitespace is held back until the next event shows whether it belongs to
 * a value, and an end tag adds a valueless record for an empty element and then closes the row if
 * it is full. With two columns, <r><a>x</a><b>y</b></r> gives x in column 0 and y in column 1; the
 * end of b completes the row, and the end of r adds nothing.
 */
#include "sax/CQV_XMLSAXDefaultImport.h"

#include <algorithm>
#include <iterator>

#include "qvxerces/QVXMLHostTexts.h"

namespace {

// Longer names are cut for the trace, and longer trace heads.
constexpr std::size_t kMostTracedNameCharacters = 256;
constexpr std::size_t kMostTraceHeadCharacters = 511;

bool IsSchemaElement(const XMLCh* name) noexcept
{
    return _wcsicmp(name, QV_TEXT("xs:schema")) == 0 || _wcsicmp(name, QV_TEXT("xsd:schema")) == 0;
}

}  // namespace

void CQV_XMLSAXDefaultImport::startDocument()
{
    SetLastEvent(QVXML_SAXEVENT_STARTDOCUMENT);
    StartRecordList();
}

void CQV_XMLSAXDefaultImport::startElement(const XMLCh* name, AttributeList& /*attributes*/)
{
    // Inside a schema the last name stays that of the element before it, since nothing in there is
    // recorded or traced.
    if (!m_insideSchema) {
        if (IsSchemaElement(name))
            m_insideSchema = true;
        else
            m_lastElement = name;
    }
    SetLastEvent(QVXML_SAXEVENT_STARTELEMENT);
}

void CQV_XMLSAXDefaultImport::characters(const XMLCh* chars, XMLSize_t length)
{
    if (m_insideSchema) {
        SetLastEvent(QVXML_SAXEVENT_CHARACTERS);
        return;
    }
    if (IsWhitespace(chars, length)) {
        KeepPendingWhitespace(chars);
        SetLastEvent(QVXML_SAXEVENT_WHITESPACE);
        return;
    }
    // A chunk that follows text continues its record; after anything else
    // (a tag, a comment, whitespace) a new record starts, and whitespace
    // just before goes to its front.
    const std::uint32_t before = CurrentEvent();
    if (before != QVXML_SAXEVENT_CHARACTERS)
        StartTracedRecord();
    // The spaces of "  " followed by "abc" go in first, giving "  abc"; this needs the record just
    // started above.
    if (before == QVXML_SAXEVENT_WHITESPACE)
        AppendPendingWhitespace();
    AppendToValue(chars, length, true);
    if (Tracing()) {
        // As received: the trace keeps the bare line feeds.
        TraceText(chars);
        TraceNewLine();
    }
    SetLastEvent(QVXML_SAXEVENT_CHARACTERS);
}

void CQV_XMLSAXDefaultImport::endElement(const XMLCh* name)
{
    if (m_insideSchema) {
        if (IsSchemaElement(name))
            m_insideSchema = false;
        // Still noted, so that an element holding just a schema sees an end tag before its own and
        // is not taken for an empty one.
        SetLastEvent(QVXML_SAXEVENT_ENDELEMENT);
        return;
    }
    // Both tests read the events before SetLastEvent below replaces them; a start tag directly
    // before this end tag means no content at all.
    const bool empty = CurrentEvent() == QVXML_SAXEVENT_STARTELEMENT;
    const bool onlyWhitespace =
        CurrentEvent() == QVXML_SAXEVENT_WHITESPACE && PreviousEvent() == QVXML_SAXEVENT_STARTELEMENT;
    if (empty || onlyWhitespace) {
        StartTracedRecord();
        if (Tracing()) {
            TraceHostText(QVXML_TEXT_EMPTY_ELEMENT);
            TraceNewLine();
        }
        if (onlyWhitespace)
            DropPendingWhitespace();
    } else if (CurrentEvent() == QVXML_SAXEVENT_CHARACTERS) {
        TraceNewLine();
    }
    if (EndRowIfComplete() && Tracing()) {
        TraceHostText(QVXML_TEXT_ROW_END);
        TraceNewLine();
    }
    SetLastEvent(QVXML_SAXEVENT_ENDELEMENT);
}

void CQV_XMLSAXDefaultImport::StartTracedRecord()
{
    StartRecord();
    TraceElement();
}

void CQV_XMLSAXDefaultImport::TraceElement() noexcept
{
    if (!Tracing() || m_lastElement.empty())
        return;
    WCHAR name[kMostTracedNameCharacters + 1];
    // A name of 300 characters gives its first 256, with the NUL at index 256, the last place in
    // the array.
    const std::size_t nameLength = std::min(m_lastElement.size(), kMostTracedNameCharacters);
    std::copy_n(m_lastElement.data(), nameLength, name);
    name[nameLength] = 0;
    WCHAR head[kMostTraceHeadCharacters + 1];
    // The host supplies the format, so its length is unknown here; the size passed bounds the
    // result.
    wnsprintfW(head, static_cast<int>(std::size(head)), QVCORE_GetResourceText(QVXML_TEXT_TRACE_ELEMENT), name);
    TraceText(head);
    TraceText(QV_TEXT(": "));
}
