// CQV_DOMParser: the Xerces DOM parser that a document object embeds. It is
// Xerces' XercesDOMParser, made with the memory manager of its
// ParserSecurity, and it charges the parse's expansion budget
// (core/ParserSecurity.h) at every entity, text and start tag, so that a
// document that expands entities without bound stops with a fatal problem
// instead of exhausting the host's memory.
#pragma once

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "core/ParserSecurity.h"

class CQV_DOMParser final : public XERCES_CPP_NAMESPACE::XercesDOMParser {
public:
    using Locator = XERCES_CPP_NAMESPACE::Locator;
    using XMLElementDecl = XERCES_CPP_NAMESPACE::XMLElementDecl;
    using XMLEntityDecl = XERCES_CPP_NAMESPACE::XMLEntityDecl;
    using XMLAttributes = XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>;

    // security must outlive the parser and every tree it parses.
    explicit CQV_DOMParser(ParserSecurity& security);

    // Where the scanner stands; after a parse that stopped, where it stopped.
    const Locator* Position() const;

    void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void startEntityReference(const XMLEntityDecl& entity) override;
    void endEntityReference(const XMLEntityDecl& entity) override;
    void startElement(const XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                      const XMLAttributes& attributes, XMLSize_t attributeCount, bool isEmpty,
                      bool isRoot) override;

    CQV_DOMParser(const CQV_DOMParser&) = delete;
    CQV_DOMParser& operator=(const CQV_DOMParser&) = delete;

private:
    [[noreturn]] void StopOverBudget();

    ParserSecurity& m_security;
};
