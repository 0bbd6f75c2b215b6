/*
 * Builds the record list that the import handlers fill during a parse and the host reads
 * afterwards. StartRecordList drops the old list, StartRecord appends a record and makes it
 * current, AppendToValue extends that record's text, and EndRowIfComplete closes the row.
 * endDocument then puts m_current back on the first record, where GetRow and GetNextRecord take
 * over, so m_current is the write position during a parse and the read position after it.
 */
#include "sax/CQV_XMLSAXHandler.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include <xercesc/sax/SAXParseException.hpp>

XERCES_CPP_NAMESPACE_USE

CQV_XMLSAXHandler::CQV_XMLSAXHandler(QVCORE_POOL pool, std::uint32_t flags, PoolOwner ownPool) noexcept
    : m_ownPool(std::move(ownPool)), m_pool(pool), m_flags(flags)
{}

// The body runs before the members are destroyed, so a pool held by m_ownPool still exists while
// the records go back to it.
CQV_XMLSAXHandler::~CQV_XMLSAXHandler() { ClearRecords(); }

HRESULT CQV_XMLSAXHandler::SetColumnCount(std::int16_t count)
{
    if (count < 0)
        return E_FAIL;
    m_columnCount = count;
    return S_OK;
}

HRESULT CQV_XMLSAXHandler::SetWarningAsError(ULONG flag)
{
    m_warningAsError = flag;
    return S_OK;
}

HRESULT CQV_XMLSAXHandler::SetTemplateList(QVCORE_LIST list)
{
    m_templateList = list;
    return S_OK;
}

HRESULT CQV_XMLSAXHandler::SetTrace(IQV_XMLTrace* trace)
{
    m_trace = trace;
    return S_OK;
}

// Leaves the cursor on the row start, so calling again without GetNextRecord gives the same row.
// With three columns and the cursor on column 1, two steps reach the next row. On S_FALSE, *record
// is left unset.
HRESULT CQV_XMLSAXHandler::GetRow(QVXML_SAXRECORD** record)
{
    if (!record)
        return E_POINTER;
    if (!m_current)
        return S_FALSE;
    while (m_current->bRowStart != 1) {
        if (GetNextRecord(nullptr) != S_OK)
            return S_FALSE;
    }
    *record = m_current;
    return S_OK;
}

// Past the last record this stores null in m_current, and GetRow then returns S_FALSE as well.
HRESULT CQV_XMLSAXHandler::GetNextRecord(QVXML_SAXRECORD** record)
{
    m_current = m_records ? static_cast<QVXML_SAXRECORD*>(QVCORE_ListNext(m_records)) : nullptr;
    if (record)
        *record = m_current;
    return m_current ? S_OK : S_FALSE;
}

void CQV_XMLSAXHandler::characters(const XMLCh* /*chars*/, XMLSize_t /*length*/)
{
    SetLastEvent(QVXML_SAXEVENT_CHARACTERS);
}

void CQV_XMLSAXHandler::endDocument()
{
    SetLastEvent(QVXML_SAXEVENT_ENDDOCUMENT);
    m_current = m_records ? static_cast<QVXML_SAXRECORD*>(QVCORE_ListFirst(m_records)) : nullptr;
}

void CQV_XMLSAXHandler::endElement(const XMLCh* /*name*/) { SetLastEvent(QVXML_SAXEVENT_ENDELEMENT); }

void CQV_XMLSAXHandler::processingInstruction(const XMLCh* /*target*/, const XMLCh* /*data*/)
{
    SetLastEvent(QVXML_SAXEVENT_PROCESSINGINSTRUCTION);
}

void CQV_XMLSAXHandler::setDocumentLocator(const Locator* locator) { m_locator = locator; }

void CQV_XMLSAXHandler::startDocument() { SetLastEvent(QVXML_SAXEVENT_STARTDOCUMENT); }

void CQV_XMLSAXHandler::startElement(const XMLCh* /*name*/, AttributeList& /*attributes*/)
{
    SetLastEvent(QVXML_SAXEVENT_STARTELEMENT);
}

void CQV_XMLSAXHandler::warning(const SAXParseException& exception)
{
    if (m_warningAsError != 0)
        throw SAXParseException(exception);
}

// Throwing leaves the parser's callback, so a recoverable error ends the parse just as a fatal one
// does.
void CQV_XMLSAXHandler::error(const SAXParseException& exception) { throw SAXParseException(exception); }

void CQV_XMLSAXHandler::fatalError(const SAXParseException& exception) { throw SAXParseException(exception); }

// Returns the event before the new one: text right after a start tag gives 3, with 1 now current.
std::uint32_t CQV_XMLSAXHandler::SetLastEvent(std::uint32_t event) noexcept
{
    m_previousEvent = std::exchange(m_currentEvent, event);
    return m_previousEvent;
}

bool CQV_XMLSAXHandler::IsWhitespace(const XMLCh* text, XMLSize_t length) noexcept
{
    if (!text)
        return true;
    // Stops at length or at a NUL, whichever comes first; an empty text counts as whitespace.
    for (XMLSize_t index = 0; index < length && text[index] != 0; ++index) {
        switch (text[index]) {
        case QV_TEXT(' '):
        case QV_TEXT('\t'):
        case QV_TEXT('\n'):
        case QV_TEXT('\r'):
            break;
        default:
            return false;
        }
    }
    return true;
}

void CQV_XMLSAXHandler::ClearRecords() noexcept
{
    m_current = nullptr;
    m_valueLength = 0;
    m_valueCapacity = 0;
    if (!m_records)
        return;
    for (void* element = QVCORE_ListFirst(m_records); element; element = QVCORE_ListNext(m_records)) {
        auto* const record = static_cast<QVXML_SAXRECORD*>(element);
        // A host's pool may refuse a null block: an empty value has none.
        if (record->pszValue)
            QVCORE_PoolFree(m_pool, record->pszValue);
        QVCORE_PoolFree(m_pool, record);
    }
    // The exchange leaves m_records null, so a second call, such as the destructor's, finds
    // nothing to free.
    QVCORE_ListDestroy(std::exchange(m_records, nullptr));
}

void CQV_XMLSAXHandler::StartRecordList()
{
    ClearRecords();
    m_records = QVCORE_ListCreate(m_pool, m_flags);
    if (!m_records)
        throw std::bad_alloc();
}

QVXML_SAXRECORD& CQV_XMLSAXHandler::StartRecord()
{
    auto* const record = static_cast<QVXML_SAXRECORD*>(QVCORE_PoolAlloc(m_pool, sizeof(QVXML_SAXRECORD), m_flags));
    if (!record)
        throw std::bad_alloc();
    *record = QVXML_SAXRECORD{};
    // With a column count of 3, and EndRowIfComplete called after each record, the columns run 0,
    // 1, 2, 0 and the first and fourth records open rows.
    record->nColumn = m_columnCounter;
    record->bRowStart = m_columnCounter == 0 ? 1 : 0;
    QVCORE_ListAppend(m_records, record);
    m_current = record;
    m_valueLength = 0;
    m_valueCapacity = 0;
    m_columnCounter = static_cast<std::int16_t>(m_columnCounter + 1);
    return *record;
}

void CQV_XMLSAXHandler::GrowValue(QVXML_SAXRECORD& record, std::size_t characters)
{
    // The room doubles, so that a text that comes in many chunks is copied a
    // few times, not once per chunk.
    const std::size_t needed = m_valueLength + characters + 1;
    if (needed <= m_valueCapacity)
        return;
    // The pool takes sizes as 32-bit byte counts; this limit keeps the cast below from cutting off
    // a larger size.
    constexpr std::size_t kMostCharacters = std::numeric_limits<std::uint32_t>::max() / sizeof(XMLCh);
    if (needed > kMostCharacters)
        throw std::bad_alloc();
    // Five characters in a new record need 6 units with the terminator; three more need 9 and get
    // 12, twice the old room.
    const std::size_t room = std::min(std::max(needed, 2 * m_valueCapacity), kMostCharacters);
    const auto bytes = static_cast<std::uint32_t>(room * sizeof(XMLCh));
    void* const grown = record.pszValue ? QVCORE_PoolRealloc(m_pool, record.pszValue, bytes, m_flags)
                                        : QVCORE_PoolAlloc(m_pool, bytes, m_flags);
    if (!grown)
        throw std::bad_alloc();
    // Set only after the null check, so after a failed growth the record still holds its earlier
    // pointer.
    record.pszValue = static_cast<XMLCh*>(grown);
    record.pszValue[m_valueLength] = 0;
    m_valueCapacity = room;
}

// Even a length of 0 gives the current record a block, and so an empty string instead of null.
// Without a current record the text is dropped.
void CQV_XMLSAXHandler::AppendToValue(const XMLCh* text, std::size_t length, bool lineEnds)
{
    if (!m_current)
        return;
    // Counting first lets one growth cover the added carriage returns: with lineEnds, "a\nb" grows
    // from 3 units to 4.
    const std::size_t lineFeeds =
        lineEnds ? static_cast<std::size_t>(std::count(text, text + length, QV_TEXT('\n'))) : 0;
    GrowValue(*m_current, length + lineFeeds);
    // Taken after GrowValue, which may have moved the block.
    XMLCh* out = m_current->pszValue + m_valueLength;
    if (lineFeeds == 0) {
        out = std::copy(text, text + length, out);
    } else {
        for (const XMLCh* in = text; in != text + length; ++in) {
            if (*in == QV_TEXT('\n'))
                *out++ = QV_TEXT('\r');
            *out++ = *in;
        }
    }
    *out = 0;
    m_valueLength += length + lineFeeds;
}

// Holds one chunk only: a new one replaces the earlier one. The chunk must be NUL-terminated, as
// no length is passed.
void CQV_XMLSAXHandler::KeepPendingWhitespace(const XMLCh* chunk)
{
    m_pendingWhitespace.Reset();
    m_pendingWhitespace = PoolText(m_pool, QVCORE_PoolDupText(m_pool, chunk, m_flags));
    if (!m_pendingWhitespace)
        throw std::bad_alloc();
}

void CQV_XMLSAXHandler::AppendPendingWhitespace()
{
    if (!m_pendingWhitespace)
        return;
    const WCHAR* const whitespace = m_pendingWhitespace.Get();
    AppendToValue(whitespace, wcslen(whitespace), false);
    m_pendingWhitespace.Reset();
}

// Meant to follow a finished record, when the counter already stands one past its column. A count
// of 0 doesn't match after a row's first record, so the row goes on.
bool CQV_XMLSAXHandler::EndRowIfComplete() noexcept
{
    if (m_columnCounter != m_columnCount)
        return false;
    m_columnCounter = 0;
    return true;
}

// The result of Write is ignored, so a failed trace write doesn't stop the import.
void CQV_XMLSAXHandler::TraceText(const WCHAR* text) noexcept
{
    if (m_trace)
        m_trace->Write(text);
}

void CQV_XMLSAXHandler::TraceHostText(std::uint32_t id) noexcept { TraceText(QVCORE_GetResourceText(id)); }

void CQV_XMLSAXHandler::TraceNewLine() noexcept
{
    if (m_trace)
        m_trace->PutNewLine();
}
