// CQV_XMLSAXDefaultImport: the import without a template. The text of every
// leaf element becomes one record, in document order, and every column-count
// records make a row; an empty element, or one that holds only whitespace,
// gives a record without a value. An inline XML Schema (an element named
// "xs:schema" or "xsd:schema", in any case) is skipped with all it holds.
// With a trace, each record is written as the name of the element started
// last (host text QVXML_TEXT_TRACE_ELEMENT), ": ", and its text chunk by
// chunk, each chunk on a line.
#pragma once

#include <string>

#include "sax/CQV_XMLSAXHandler.h"

class CQV_XMLSAXDefaultImport final : public CQV_XMLSAXHandler {
public:
    using CQV_XMLSAXHandler::CQV_XMLSAXHandler;

    void characters(const XMLCh* chars, XMLSize_t length) override;
    void endElement(const XMLCh* name) override;
    // Starts a new record list; the column counter and the name of the last
    // element carry over from the parse before.
    void startDocument() override;
    void startElement(const XMLCh* name, AttributeList& attributes) override;

private:
    ~CQV_XMLSAXDefaultImport() override = default;

    // A new record, with the head of its trace line.
    void StartTracedRecord();
    void TraceElement() noexcept;

    // The name as the parser passed it, which lives only for its callback.
    WideString m_lastElement;
    bool m_insideSchema = false;
};
