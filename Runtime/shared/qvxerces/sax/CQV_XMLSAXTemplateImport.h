// CQV_XMLSAXTemplateImport: imports a data document by the host's template
// items. The data is taken as a stream of items that should arrive in
// template order: each element text or attribute that matches an item (by
// kind, path and name) becomes a record in that item's column; items that the
// data passes over get records without a value, so the rows stay complete;
// and an attribute that comes out of order within its start tag fills the
// empty record made for it. Rows are counted in records (SetColumnCount).
// With a trace, every matched or skipped item is written as its path (and
// name, for an attribute), ": " and its value.
//
// The expected item, the occurrence counter and the column counter carry over
// from one parse to the next.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "sax/CQV_XMLSAXTemplateHandler.h"

class CQV_XMLSAXTemplateImport final : public CQV_XMLSAXTemplateHandler {
public:
    using CQV_XMLSAXTemplateHandler::CQV_XMLSAXTemplateHandler;

    void characters(const XMLCh* chars, XMLSize_t length) override;
    void endElement(const XMLCh* name) override;
    // A new record list; the first template item is expected again.
    void startDocument() override;
    void startElement(const XMLCh* name, AttributeList& attributes) override;

private:
    ~CQV_XMLSAXTemplateImport() override = default;

    // The first item of kind whose path is the current one and, when name is
    // given, whose name is name; the template list's cursor stays on it.
    const QVXML_SAXTEMPLATEITEM* FindItem(std::uint16_t kind, const XMLCh* name) const noexcept;

    // The sequencing step for item, found in the list, with value (null for a
    // text item). Answers true when it filled an earlier record of this start
    // tag (an attribute that came out of order); otherwise skips every item
    // between the expected one and item, makes item the one reached and the
    // item after it the expected one, and answers false.
    bool MatchItem(const QVXML_SAXTEMPLATEITEM& item, const XMLCh* value);
    // The empty record of the start tag's attributes in item's column, when
    // there is one to fill.
    QVXML_SAXRECORD* UnfilledRecordFor(const QVXML_SAXTEMPLATEITEM& item) const noexcept;
    // The records and trace of an item that the data passed over before
    // reaching reached.
    void SkipItem(const QVXML_SAXTEMPLATEITEM& skipped, const QVXML_SAXTEMPLATEITEM& reached);
    // The item after the one under the list's cursor becomes the expected one.
    void ExpectNextItem() noexcept;

    // A new record in column with occurrence and no value; it becomes the
    // current record. Throws std::bad_alloc when the pool gives no block.
    QVXML_SAXRECORD& MakeRecord(std::int32_t column, std::uint32_t occurrence);
    // Ends a complete row, with its trace line when traced.
    void EndRow(bool traced) noexcept;

    // The head of an item's trace line: its path (and name), then ": ".
    void TraceItem(const QVXML_SAXTEMPLATEITEM& item) noexcept;
    // A value, or the host's null text for none, and a new line.
    void TraceValue(const XMLCh* value) noexcept;

    bool m_textExpected = false;
    const QVXML_SAXTEMPLATEITEM* m_expected = nullptr;
    QVCORE_LISTPOS m_expectedPosition = nullptr;
    std::int32_t m_textColumn = 0;
    // Start tags that carried at least one attribute.
    std::uint32_t m_occurrence = 0;
    PoolText m_pendingWhitespace;
    // The newest records, as long as they carry the current occurrence
    // number: where an attribute that came out of order finds its record.
    std::vector<QVXML_SAXRECORD*> m_occurrenceRecords;
    // The length of every item's path, taken when a document starts: a start
    // tag compares its path only with the items' of its own length, so that
    // a deep path costs no more than itself.
    std::unordered_map<const QVXML_SAXTEMPLATEITEM*, std::size_t> m_itemPathLengths;
};
