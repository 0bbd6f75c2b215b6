// CQV_SAXParser: the Xerces SAXParser of a SAX parser object. It hands the
// scanner's text straight to the attached handler's characters, past
// SAXParser's own handling, tells the handler of comments, which SAX1 has no
// callback for, and charges the parse's expansion budget
// (core/ParserSecurity.h) at every entity, text, start tag and piece of the
// DTD.
//
// Made with no validator, the memory manager of its ParserSecurity and no
// grammar pool; like every Xerces object it is allocated through XMemory.
#pragma once

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>

#include "core/CQV_SecuredParser.h"

class CQV_XMLSAXHandler;

class CQV_SAXParser final : public CQV_SecuredParser<XERCES_CPP_NAMESPACE::SAXParser> {
public:
    // security must outlive the parser.
    explicit CQV_SAXParser(ParserSecurity& security);

    // Attaches handler as the document handler and the error handler; null
    // detaches both.
    void SetDocumentHandler(CQV_XMLSAXHandler* handler);

    const XMLScanner& Scanner() const override;

    void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void docComment(const XMLCh* comment) override;

private:
    CQV_XMLSAXHandler* m_handler = nullptr;
    // SAXParser hears the DTD only while a DTD handler is set; this one
    // ignores what it is told, so that the DTD is charged and nothing else
    // changes.
    XERCES_CPP_NAMESPACE::HandlerBase m_declarations;
};
