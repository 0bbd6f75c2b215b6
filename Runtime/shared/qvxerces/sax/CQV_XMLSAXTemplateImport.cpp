/*
 * Matches each start tag's attributes and text against the host's template list and turns them
 * into records, reading the list as a ring in which the first item follows the last. Items passed
 * over get records with a null value, so that later columns keep their place in the row.
 * startElement does the matching and sets the text flag and column from which characters and
 * endElement work; the last SAX event tells those two whether a text record is already open. The
 * list's one cursor is shared state: a search leaves it on the item found, and the match that
 * follows relies on that.
 */
#include "sax/CQV_XMLSAXTemplateImport.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string_view>

#include <xercesc/sax/AttributeList.hpp>

#include "qvxerces/QVXMLHostTexts.h"

namespace {

// Longer paths and names are cut for the trace, and longer trace heads.
constexpr std::size_t kMostTracedPathCharacters = 256;
constexpr std::size_t kMostTracedNameCharacters = 128;
// A path of 256 characters and a name of 128 leave 127 for the words of the format itself.
constexpr std::size_t kMostTraceHeadCharacters = 511;

// Null and empty are the same text here, so an item with a null name equals one with an empty
// name.
bool SameText(const XMLCh* left, const XMLCh* right) noexcept
{
    return WideStringView(left ? left : QV_TEXT("")) == WideStringView(right ? right : QV_TEXT(""));
}

// Whether text is known's first length characters and nothing more; known
// holds no NUL there, so the walk stops at text's end.
bool SameTextOfLength(const XMLCh* text, const XMLCh* known, std::size_t length) noexcept
{
    if (!text)
        return length == 0;
    for (std::size_t index = 0; index < length; ++index) {
        if (text[index] != known[index])
            return false;
    }
    // "/a/bc" against "/a/b" with length 4 agrees in all four characters and fails here on the
    // "c".
    return text[length] == 0;
}

// The column is not compared: items of one kind, path and name count as the same even when their
// columns differ.
bool SameItem(const QVXML_SAXTEMPLATEITEM& left, const QVXML_SAXTEMPLATEITEM& right) noexcept
{
    return left.nKind == right.nKind && SameText(left.pszPath, right.pszPath) && SameText(left.pszName, right.pszName);
}

// A NUL-terminated copy of text's first characters.
template <std::size_t Size>
void CopyCut(const XMLCh* text, WCHAR (&copy)[Size]) noexcept
{
    // One place stays for the NUL: a path of 300 characters is cut to 256 in a buffer of 257.
    const std::size_t length = text ? std::min(wcslen(text), Size - 1) : 0;
    std::copy_n(text ? text : QV_TEXT(""), length, copy);
    copy[length] = 0;
}

}  // namespace

void CQV_XMLSAXTemplateImport::startDocument()
{
    SetLastEvent(QVXML_SAXEVENT_STARTDOCUMENT);
    m_expected = nullptr;
    m_expectedPosition = nullptr;
    m_itemPathLengths.clear();
    if (QVCORE_LIST const list = TemplateList()) {
        for (void* element = QVCORE_ListFirst(list); element; element = QVCORE_ListNext(list)) {
            const auto* const item = static_cast<const QVXML_SAXTEMPLATEITEM*>(element);
            m_itemPathLengths[item] = item->pszPath ? wcslen(item->pszPath) : 0;
        }
        // The walk above has run the cursor off the end; this call puts it back on the first item,
        // so that the position read next belongs to the expected item.
        m_expected = static_cast<const QVXML_SAXTEMPLATEITEM*>(QVCORE_ListFirst(list));
        m_expectedPosition = QVCORE_ListGetPosition(list);
    }
    // These point into the records that StartRecordList frees, so they must be forgotten first.
    m_occurrenceRecords.clear();
    ForgetOpenElements();
    StartRecordList();
    TraceNewLine();
}

void CQV_XMLSAXTemplateImport::startElement(const XMLCh* name, AttributeList& attributes)
{
    m_textExpected = false;
    // Only a tag with attributes takes a new number. Gaps left by an earlier tag go out of reach
    // here, so this tag's values cannot land in them.
    if (attributes.getLength() > 0) {
        ++m_occurrence;
        m_occurrenceRecords.clear();
    }
    // FindItem compares items with Path(), so the name must be in it before the first search.
    EnterElement(name);
    for (XMLSize_t index = 0; index < attributes.getLength(); ++index) {
        const QVXML_SAXTEMPLATEITEM* const item = FindItem(QVXML_SAXITEM_ATTRIBUTE, attributes.getName(index));
        if (!item)
            continue;
        const XMLCh* const value = attributes.getValue(index);
        // True means that the value went into a record made earlier for a skipped item; another
        // record would push the row one column on.
        if (MatchItem(*item, value))
            continue;
        QVXML_SAXRECORD& record = MakeRecord(item->nColumn, m_occurrence);
        record.pszValue = CopyText(value);
        TraceValue(value);
        // The row's end is traced only at an end tag.
        EndRow(false);
    }
    // The result of MatchItem is not needed, as it is false for every text item. The call fills
    // the gaps before the item and moves the expected item on; the text's own record comes later,
    // from characters or endElement.
    if (const QVXML_SAXTEMPLATEITEM* const item = FindItem(QVXML_SAXITEM_TEXT, nullptr)) {
        MatchItem(*item, nullptr);
        m_textExpected = true;
        m_textColumn = item->nColumn;
    }
    SetLastEvent(QVXML_SAXEVENT_STARTELEMENT);
}

void CQV_XMLSAXTemplateImport::characters(const XMLCh* chars, XMLSize_t length)
{
    if (!m_textExpected) {
        SetLastEvent(QVXML_SAXEVENT_CHARACTERS);
        return;
    }
    const std::uint32_t before = CurrentEvent();
    // Whitespace right after the start tag is the element's text; elsewhere
    // it waits for the text that may follow.
    if (before != QVXML_SAXEVENT_STARTELEMENT && IsWhitespace(chars, length)) {
        m_pendingWhitespace.Reset();
        // The call gets no length, so the chunk's own NUL has to end the copy.
        m_pendingWhitespace = PoolText(Pool(), QVCORE_PoolDupText(Pool(), chars, Flags()));
        if (!m_pendingWhitespace)
            throw std::bad_alloc();
        SetLastEvent(QVXML_SAXEVENT_WHITESPACE);
        return;
    }
    // A text may arrive in several chunks: "ab" followed directly by "cd" makes one record holding
    // "abcd". After any other event a new record is made.
    if (before != QVXML_SAXEVENT_CHARACTERS)
        MakeRecord(m_textColumn, 0);
    // Kept whitespace can outlast an end tag, but the event before is then no longer whitespace,
    // so indentation between tags is not put in front of a later text.
    if (before == QVXML_SAXEVENT_WHITESPACE && m_pendingWhitespace) {
        const WCHAR* const whitespace = m_pendingWhitespace.Get();
        AppendToValue(whitespace, wcslen(whitespace), false);
        TraceText(whitespace);
        m_pendingWhitespace.Reset();
    }
    AppendToValue(chars, length, false);
    if (Tracing()) {
        TraceText(chars);
        TraceNewLine();
    }
    SetLastEvent(QVXML_SAXEVENT_CHARACTERS);
}

void CQV_XMLSAXTemplateImport::endElement(const XMLCh* name)
{
    LeaveElement(name);
    // The flag stays set until the next start tag: the end tags of the
    // matched element's ancestors come here too.
    if (!m_textExpected) {
        SetLastEvent(QVXML_SAXEVENT_ENDELEMENT);
        return;
    }
    // The start tag is still the last event, so no text came: a record with a null value holds the
    // column's place.
    if (ColumnCounter() < ColumnCount() && CurrentEvent() == QVXML_SAXEVENT_STARTELEMENT) {
        MakeRecord(m_textColumn, 0);
        if (Tracing()) {
            TraceHostText(QVXML_TEXT_EMPTY_ELEMENT);
            TraceNewLine();
        }
    }
    if (CurrentEvent() == QVXML_SAXEVENT_CHARACTERS)
        TraceNewLine();
    // A text's row ends here and not in characters, because further chunks may still belong to its
    // record.
    EndRow(true);
    SetLastEvent(QVXML_SAXEVENT_ENDELEMENT);
}

// Answers the first item that fits the current path, or null; a null name leaves names out of the
// test. On success the list's cursor stays on the item, as MatchItem needs.
const QVXML_SAXTEMPLATEITEM* CQV_XMLSAXTemplateImport::FindItem(std::uint16_t kind, const XMLCh* name) const noexcept
{
    QVCORE_LIST const list = TemplateList();
    if (!list)
        return nullptr;
    const WCHAR* const path = Path();
    // Path() may read longer than the open elements' path (after an end tag):
    // an item matches the whole of it.
    const std::size_t pathCharacters = wcslen(path);
    for (void* element = QVCORE_ListFirst(list); element; element = QVCORE_ListNext(list)) {
        const auto* const item = static_cast<const QVXML_SAXTEMPLATEITEM*>(element);
        // The cheap tests first: the kind, then the path's length kept at the
        // document's start, then the path itself.
        if (item->nKind != kind)
            continue;
        // An item without a kept length is not ruled out; the comparison of the path below
        // decides.
        const auto length = m_itemPathLengths.find(item);
        if (length != m_itemPathLengths.end() && length->second != PathLength())
            continue;
        if (SameTextOfLength(item->pszPath, path, pathCharacters) && (!name || SameText(item->pszName, name)))
            return item;
    }
    return nullptr;
}

// Brings the template to item and answers whether value has already found its record. With
// attributes A, B and C of one path, A expected and a tag giving C, A, B: C makes null records for
// A and B and leaves its own to the caller, and the expected item wraps round to A. The values of
// A and B then fill those two records, without moving the expected item.
bool CQV_XMLSAXTemplateImport::MatchItem(const QVXML_SAXTEMPLATEITEM& item, const XMLCh* value)
{
    if (item.nKind == QVXML_SAXITEM_ATTRIBUTE) {
        if (QVXML_SAXRECORD* const record = UnfilledRecordFor(item)) {
            record->pszValue = CopyText(value);
            TraceItem(item);
            TraceValue(value);
            return true;
        }
    }
    if (m_expected && SameItem(item, *m_expected)) {
        // The list's cursor stands on item, where the search found it.
        TraceItem(item);
        m_textColumn = item.nColumn;
    } else {
        QVCORE_LIST const list = TemplateList();
        // The search has moved the cursor to item; the walk over the skipped items has to begin at
        // the expected one.
        QVCORE_ListSetPosition(list, m_expectedPosition);
        auto* passed = static_cast<const QVXML_SAXTEMPLATEITEM*>(QVCORE_ListCurrent(list));
        if (!passed)
            passed = static_cast<const QVXML_SAXTEMPLATEITEM*>(QVCORE_ListFirst(list));
        // item is in the list, so the walk reaches it within one round.
        while (passed && !SameItem(*passed, item)) {
            SkipItem(*passed, item);
            passed = static_cast<const QVXML_SAXTEMPLATEITEM*>(QVCORE_ListNext(list));
            if (!passed)
                passed = static_cast<const QVXML_SAXTEMPLATEITEM*>(QVCORE_ListFirst(list));
        }
        TraceItem(item);
    }
    // Goes on from the cursor, which both branches leave on the matched item.
    ExpectNextItem();
    return false;
}

QVXML_SAXRECORD* CQV_XMLSAXTemplateImport::UnfilledRecordFor(const QVXML_SAXTEMPLATEITEM& item) const noexcept
{
    // Newest first: when one tag has filled several rows, the value goes into the latest gap of
    // its column.
    for (auto record = m_occurrenceRecords.rbegin(); record != m_occurrenceRecords.rend(); ++record) {
        if (!(*record)->pszValue && (*record)->nColumn == item.nColumn)
            return *record;
    }
    return nullptr;
}

void CQV_XMLSAXTemplateImport::SkipItem(const QVXML_SAXTEMPLATEITEM& skipped, const QVXML_SAXTEMPLATEITEM& reached)
{
    TraceItem(skipped);
    if (Tracing()) {
        TraceHostText(QVXML_TEXT_SKIPPED_ITEM);
        TraceNewLine();
    }
    // Skipped attributes of the same start tag can still be filled by it.
    const bool sameStartTag = skipped.nKind == QVXML_SAXITEM_ATTRIBUTE && reached.nKind == QVXML_SAXITEM_ATTRIBUTE &&
                              SameText(skipped.pszPath, reached.pszPath);
    // With 0, MakeRecord also forgets the gaps before this one, so the tag's later attributes no
    // longer fill them.
    MakeRecord(skipped.nColumn, sameStartTag ? m_occurrence : 0);
    EndRow(true);
}

void CQV_XMLSAXTemplateImport::ExpectNextItem() noexcept
{
    QVCORE_LIST const list = TemplateList();
    void* next = QVCORE_ListNext(list);
    if (!next)
        next = QVCORE_ListFirst(list);
    m_expected = static_cast<const QVXML_SAXTEMPLATEITEM*>(next);
    // Kept because every search moves the cursor.
    m_expectedPosition = QVCORE_ListGetPosition(list);
}

QVXML_SAXRECORD& CQV_XMLSAXTemplateImport::MakeRecord(std::int32_t column, std::uint32_t occurrence)
{
    QVXML_SAXRECORD* const record = &StartRecord();
    record->nColumn = column;
    record->nOccurrence = occurrence;
    // The list thus holds just the current tag's records made since the last record with
    // occurrence 0.
    if (occurrence == 0 || occurrence != m_occurrence)
        m_occurrenceRecords.clear();
    else
        m_occurrenceRecords.push_back(record);
    return *record;
}

void CQV_XMLSAXTemplateImport::EndRow(bool traced) noexcept
{
    // The call itself sets the counter back to 0, whether or not the row's end is traced.
    if (!EndRowIfComplete())
        return;
    if (traced && Tracing()) {
        TraceHostText(QVXML_TEXT_ROW_END);
        TraceNewLine();
    }
}

void CQV_XMLSAXTemplateImport::TraceItem(const QVXML_SAXTEMPLATEITEM& item) noexcept
{
    if (!Tracing())
        return;
    WCHAR path[kMostTracedPathCharacters + 1];
    CopyCut(item.pszPath, path);
    WCHAR head[kMostTraceHeadCharacters + 1];
    if (item.nKind == QVXML_SAXITEM_TEXT) {
        wnsprintfW(head, static_cast<int>(std::size(head)), QVCORE_GetResourceText(QVXML_TEXT_TRACE_ELEMENT), path);
    } else {
        WCHAR name[kMostTracedNameCharacters + 1];
        CopyCut(item.pszName, name);
        wnsprintfW(head, static_cast<int>(std::size(head)), QVCORE_GetResourceText(QVXML_TEXT_TRACE_ATTRIBUTE), path,
                   name);
    }
    TraceText(head);
    TraceText(QV_TEXT(": "));
}

void CQV_XMLSAXTemplateImport::TraceValue(const XMLCh* value) noexcept
{
    if (!Tracing())
        return;
    if (value)
        TraceText(value);
    else
        TraceHostText(QVXML_TEXT_NULL_TEXT);
    TraceNewLine();
}
