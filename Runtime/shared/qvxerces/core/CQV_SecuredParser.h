// CQV_SecuredParser: what every parser of the module puts on its Xerces
// parser to charge the parse's expansion budget (core/ParserSecurity.h): at
// every entity reference, start tag and piece of the DTD here, and at every
// text as each parser delivers it (ChargeText). Past the budget the parse
// stops with its fatal problem. It also reads every external entity, DTD and
// schema that names a local file through the module's file input
// (core/CQV_FileInputSource.h), so that none opens a FIFO or a device and
// waits there; Xerces reaches every other resource itself.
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
#include <xercesc/framework/XMLNotationDecl.hpp>
#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/validators/DTD/DTDAttDef.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include "core/CQV_FileInputSource.h"
#include "core/ParserSecurity.h"

template <class XercesParser>
class CQV_SecuredParser : public XercesParser {
public:
    using Locator = XERCES_CPP_NAMESPACE::Locator;
    using XMLElementDecl = XERCES_CPP_NAMESPACE::XMLElementDecl;
    using XMLEntityDecl = XERCES_CPP_NAMESPACE::XMLEntityDecl;
    using XMLAttributes = XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>;
    using XMLScanner = XERCES_CPP_NAMESPACE::XMLScanner;
    using DTDAttDef = XERCES_CPP_NAMESPACE::DTDAttDef;
    using DTDElementDecl = XERCES_CPP_NAMESPACE::DTDElementDecl;
    using DTDEntityDecl = XERCES_CPP_NAMESPACE::DTDEntityDecl;
    using XMLNotationDecl = XERCES_CPP_NAMESPACE::XMLNotationDecl;
    using InputSource = XERCES_CPP_NAMESPACE::InputSource;
    using XMLResourceIdentifier = XERCES_CPP_NAMESPACE::XMLResourceIdentifier;

    // The parser's scanner (each Xerces parser reaches it its own way).
    virtual const XMLScanner& Scanner() const = 0;

    // Where the scanner stands; after a parse that stopped, where it stopped.
    const Locator* Position() const { return Scanner().getLocator(); }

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

    // The DTD's pieces, each charged before Xerces' own handling.
    void doctypeDecl(const DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId, bool hasIntSubset,
                     bool hasExtSubset) override
    {
        ChargeDeclarations();
        XercesParser::doctypeDecl(root, publicId, systemId, hasIntSubset, hasExtSubset);
    }
    void doctypeWhitespace(const XMLCh* chars, XMLSize_t length) override
    {
        ChargeDeclarations();
        XercesParser::doctypeWhitespace(chars, length);
    }
    void doctypeComment(const XMLCh* comment) override
    {
        ChargeDeclarations();
        XercesParser::doctypeComment(comment);
    }
    void doctypePI(const XMLCh* target, const XMLCh* data) override
    {
        ChargeDeclarations();
        XercesParser::doctypePI(target, data);
    }
    void elementDecl(const DTDElementDecl& declaration, bool isIgnored) override
    {
        ChargeDeclarations();
        XercesParser::elementDecl(declaration, isIgnored);
    }
    void attDef(const DTDElementDecl& element, const DTDAttDef& attribute, bool ignoring) override
    {
        ChargeDeclarations();
        XercesParser::attDef(element, attribute, ignoring);
    }
    void entityDecl(const DTDEntityDecl& declaration, bool isPEDecl, bool isIgnored) override
    {
        ChargeDeclarations();
        XercesParser::entityDecl(declaration, isPEDecl, isIgnored);
    }
    void notationDecl(const XMLNotationDecl& declaration, bool isIgnored) override
    {
        ChargeDeclarations();
        XercesParser::notationDecl(declaration, isIgnored);
    }

    CQV_SecuredParser(const CQV_SecuredParser&) = delete;
    CQV_SecuredParser& operator=(const CQV_SecuredParser&) = delete;

protected:
    // security must outlive the parser (and every tree a DOM parser makes).
    template <class... ParserArguments>
    explicit CQV_SecuredParser(ParserSecurity& security, ParserArguments&&... arguments)
        : XercesParser(std::forward<ParserArguments>(arguments)...), m_security(security)
    {
        // Xerces asks an entity handler only while a resolver is set.
        this->setXMLEntityResolver(&m_localFiles);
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
    void ChargeDeclarations()
    {
        if (!m_security.DeclarationsDelivered(Scanner().getReaderMgr()->getCurrentReaderNum()))
            StopOverBudget();
    }

    [[noreturn]] void StopOverBudget() { m_security.StopParse(this->getErrorHandler(), Position()); }

    // A local file through the module's file input, with the system id that
    // Xerces would give it; null for Xerces' own resolution.
    class LocalFileResolver final : public XERCES_CPP_NAMESPACE::XMLEntityResolver {
    public:
        InputSource* resolveEntity(XMLResourceIdentifier* resource) override
        {
            return resource ? CQV_FileInputSource::ForResource(*resource,
                                                               XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager)
                            : nullptr;
        }
    };

    ParserSecurity& m_security;
    LocalFileResolver m_localFiles;
};
