// CQV_SecuredParser: what every parser of the module puts on its Xerces
// parser to charge the parse's expansion budget (core/ParserSecurity.h): at
// every entity reference and start tag here, and at every text as each parser
// delivers it (ChargeText). Past the budget the parse stops with its fatal
// problem.
//
//   class CQV_DOMParser final : public CQV_SecuredParser<XercesDOMParser> {
//       explicit CQV_DOMParser(ParserSecurity& security)
//           : CQV_SecuredParser(security, nullptr, security.Memory(), nullptr) {}
//       ...
//   };
#pragma once

#include <utility>

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/framework/XMLEntityDecl.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/RefVectorOf.hpp>

#include "core/ParserSecurity.h"

template <class XercesParser>
class CQV_SecuredParser : public XercesParser {
public:
    using Locator = XERCES_CPP_NAMESPACE::Locator;
    using XMLElementDecl = XERCES_CPP_NAMESPACE::XMLElementDecl;
    using XMLEntityDecl = XERCES_CPP_NAMESPACE::XMLEntityDecl;
    using XMLAttributes = XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>;

    // Where the scanner stands; after a parse that stopped, where it stopped.
    virtual const Locator* Position() const = 0;

    void startEntityReference(const XMLEntityDecl& entity) override
    {
        ChargeEntityStart(entity);
        XercesParser::startEntityReference(entity);
    }

    void endEntityReference(const XMLEntityDecl& entity) override
    {
        ChargeEntityEnd(entity);
        XercesParser::endEntityReference(entity);
    }

    void startElement(const XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                      const XMLAttributes& attributes, XMLSize_t attributeCount, bool isEmpty, bool isRoot) override
    {
        if (!m_security.AttributesDelivered(attributes, attributeCount))
            StopOverBudget();
        XercesParser::startElement(element, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
    }

    CQV_SecuredParser(const CQV_SecuredParser&) = delete;
    CQV_SecuredParser& operator=(const CQV_SecuredParser&) = delete;

protected:
    // security must outlive the parser (and every tree a DOM parser makes).
    template <class... ParserArguments>
    explicit CQV_SecuredParser(ParserSecurity& security, ParserArguments&&... arguments)
        : XercesParser(std::forward<ParserArguments>(arguments)...), m_security(security)
    {
    }
    ~CQV_SecuredParser() override = default;

    // An entity reference's expansion, for a parser that passes the
    // reference on to Xerces by other means, or not at all.
    void ChargeEntityStart(const XMLEntityDecl& entity)
    {
        if (!m_security.EntityStarted(entity))
            StopOverBudget();
    }
    void ChargeEntityEnd(const XMLEntityDecl& entity) { m_security.EntityEnded(entity); }

    // Text delivered in content.
    void ChargeText(XMLSize_t length)
    {
        if (!m_security.TextDelivered(length))
            StopOverBudget();
    }

private:
    [[noreturn]] void StopOverBudget() { m_security.StopParse(this->getErrorHandler(), Position()); }

    ParserSecurity& m_security;
};
