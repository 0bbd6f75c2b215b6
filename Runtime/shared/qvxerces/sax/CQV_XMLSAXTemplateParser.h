// CQV_XMLSAXTemplateParser: reads a template document, an example of the data
// layout, into the host's template list: one text item for every text chunk
// of an element and one attribute item for every attribute, each with the
// element's path and column 0 (the host assigns the columns). The first
// element of the handler's life that carries "__qvband" = "detail" (names and
// values in any case) marks the repeating part: everything in the list before
// it goes. It makes no records.
#pragma once

#include <string>

#include "sax/CQV_XMLSAXTemplateHandler.h"

class CQV_XMLSAXTemplateParser final : public CQV_XMLSAXTemplateHandler {
public:
    using CQV_XMLSAXTemplateHandler::CQV_XMLSAXTemplateHandler;

    void characters(const XMLCh* chars, XMLSize_t length) override;
    void endElement(const XMLCh* name) override;
    // The items go to the host's list: no record list is made.
    void startDocument() override;
    void startElement(const XMLCh* name, AttributeList& attributes) override;

private:
    ~CQV_XMLSAXTemplateParser() override = default;

    // Appends a new item of kind with copies of name, value and the path.
    void AppendItem(std::uint16_t kind, const XMLCh* name, const XMLCh* value);
    // Frees every item of the host's list, those from earlier parses too.
    void EmptyTemplateList() noexcept;

    // The name as the parser passed it, which lives only for its callback.
    WideString m_lastElement;
    // Only the first detail band of the handler's life restarts the list.
    bool m_restarted = false;
};
