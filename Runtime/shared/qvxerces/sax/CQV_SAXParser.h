// CQV_SAXParser: the Xerces SAXParser of a SAX parser object. It hands the
// scanner's text straight to the attached handler's characters, past
// SAXParser's own handling, tells the handler of comments, which SAX1 has no
// callback for, and charges the parse's expansion budget
// (core/ParserSecurity.h) at every entity, text and start tag.
//
// Made with no validator, the memory manager of its ParserSecurity and no
// grammar pool; like every Xerces object it is allocated through XMemory.
#pragma once

#include <xercesc/parsers/SAXParser.hpp>

#include "core/ParserSecurity.h"

class CQV_XMLSAXHandler;

class CQV_SAXParser final : public XERCES_CPP_NAMESPACE::SAXParser {
public:
    using Locator = XERCES_CPP_NAMESPACE::Locator;
    using XMLElementDecl = XERCES_CPP_NAMESPACE::XMLElementDecl;
    using XMLEntityDecl = XERCES_CPP_NAMESPACE::XMLEntityDecl;
    using XMLAttributes = XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>;

    // security must outlive the parser.
    explicit CQV_SAXParser(ParserSecurity& security);

    // Attaches handler as the document handler and the error handler; null
    // detaches both.
    void SetDocumentHandler(CQV_XMLSAXHandler* handler);

    // Where the scanner stands; after a parse that stopped, where it stopped.
    const Locator* Position() const;

    void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void docComment(const XMLCh* comment) override;
    void startEntityReference(const XMLEntityDecl& entity) override;
    void endEntityReference(const XMLEntityDecl& entity) override;
    void startElement(const XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                      const XMLAttributes& attributes, XMLSize_t attributeCount, bool isEmpty,
                      bool isRoot) override;

    CQV_SAXParser(const CQV_SAXParser&) = delete;
    CQV_SAXParser& operator=(const CQV_SAXParser&) = delete;

private:
    [[noreturn]] void StopOverBudget();

    ParserSecurity& m_security;
    CQV_XMLSAXHandler* m_handler = nullptr;
};
