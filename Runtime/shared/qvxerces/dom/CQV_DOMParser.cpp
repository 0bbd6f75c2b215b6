#include "dom/CQV_DOMParser.h"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/internal/XMLScanner.hpp>

#include "dom/InternalSubsetText.h"
#include "dom/DeepTrees.h"
#include "qvplatform/platform.h"

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr WCHAR kReferenceDepthMessage[] =
    QV_TEXT("The document's entity references nest more than %I64u levels, the most that one parse takes.");

}  // namespace

CQV_DOMParser::CQV_DOMParser(ParserSecurity& security)
    : CQV_SecuredParser(security, nullptr, security.Memory(), nullptr)
{}

const XMLScanner& CQV_DOMParser::Scanner() const { return *getScanner(); }

void CQV_DOMParser::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection)
{
    ChargeText(length);
    XercesDOMParser::docCharacters(chars, length, cdataSection);
}

void CQV_DOMParser::endElement(const XMLElementDecl& element, unsigned int uriId, bool isRoot, const XMLCh* prefix)
{
    // A parse that goes on after a fatal error (exit on the first one is
    // off) can deliver more end tags than start tags; Xerces would step from
    // the document node to its null parent and crash on the next.
    if (!fCurrentParent || fCurrentParent->getNodeType() == DOMNode::DOCUMENT_NODE)
        return;
    CloseLevel();
    XercesDOMParser::endElement(element, uriId, isRoot, prefix);
}

void CQV_DOMParser::startElement(const XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                                 const XMLAttributes& attributes, XMLSize_t attributeCount, bool isEmpty, bool isRoot)
{
    if (!isEmpty)
        OpenLevel();
    CQV_SecuredParser::startElement(element, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
}

void CQV_DOMParser::OpenLevel()
{
    ++m_openLevels;
    if (m_referenceBase && m_openLevels - *m_referenceBase > kDeepestCopied) {
        const SAXParseException problem = ParserSecurity::Problem(kReferenceDepthMessage, kDeepestCopied, Position());
        if (ErrorHandler* const handler = getErrorHandler())
            handler->fatalError(problem);
        throw problem;
    }
}

void CQV_DOMParser::CloseLevel() noexcept
{
    if (m_openLevels > 0)
        --m_openLevels;
    if (m_referenceBase && m_openLevels <= *m_referenceBase)
        m_referenceBase.reset();
}

void CQV_DOMParser::startDocument()
{
    // A parse that stopped left its references and levels open.
    m_referencesBuilt.clear();
    m_openLevels = 0;
    m_referenceBase.reset();
    XercesDOMParser::startDocument();
}

void CQV_DOMParser::startEntityReference(const XMLEntityDecl& entity)
{
    // Xerces looks the entity up in the tree's document type, which a parse
    // that goes on after a fatal error may not have made.
    const bool built = fDocumentType != nullptr;
    if (!built)
        ChargeEntityStart(entity);
    m_referencesBuilt.push_back(built);
    if (built && getCreateEntityReferenceNodes()) {
        if (!m_referenceBase)
            m_referenceBase = m_openLevels;
        OpenLevel();
    }
    if (built)
        CQV_SecuredParser::startEntityReference(entity);
}

void CQV_DOMParser::endEntityReference(const XMLEntityDecl& entity)
{
    const bool built = m_referencesBuilt.empty() || m_referencesBuilt.back();
    if (!m_referencesBuilt.empty())
        m_referencesBuilt.pop_back();
    if (built && getCreateEntityReferenceNodes())
        CloseLevel();
    if (built)
        CQV_SecuredParser::endEntityReference(entity);
    else
        ChargeEntityEnd(entity);
}

void CQV_DOMParser::resetDocType()
{
    // A parse that stopped inside the subset left it open.
    m_inInternalSubset = false;
    m_inAttributeList = false;
    CQV_SecuredParser::resetDocType();
}

void CQV_DOMParser::startIntSubset()
{
    // Xerces' handler is not told: its own text of the subset (which does
    // not always read back as the same declarations) is never written. Each
    // declaration still reaches Xerces, charged, for the tree.
    m_inInternalSubset = true;
    m_inAttributeList = false;
    m_version = VersionOf(fDocument);
}

void CQV_DOMParser::endIntSubset()
{
    m_inInternalSubset = false;
    CQV_SecuredParser::endIntSubset();
}

void CQV_DOMParser::entityDecl(const DTDEntityDecl& entity, bool isPEDecl, bool isIgnored)
{
    CQV_SecuredParser::entityDecl(entity, isPEDecl, isIgnored);
    // An ignored redeclaration is written too: Xerces' tree keeps the last
    // one it was told of, so the reload must be told of it again.
    if (m_inInternalSubset)
        subset::AppendEntity(fInternalSubset, entity, m_version);
}

void CQV_DOMParser::notationDecl(const XMLNotationDecl& notation, bool isIgnored)
{
    CQV_SecuredParser::notationDecl(notation, isIgnored);
    if (m_inInternalSubset)
        subset::AppendNotation(fInternalSubset, notation);
}

void CQV_DOMParser::elementDecl(const DTDElementDecl& element, bool isIgnored)
{
    CQV_SecuredParser::elementDecl(element, isIgnored);
    if (m_inInternalSubset)
        subset::AppendElement(fInternalSubset, element);
}

void CQV_DOMParser::startAttList(const DTDElementDecl& element)
{
    CQV_SecuredParser::startAttList(element);
    if (!m_inInternalSubset)
        return;
    m_inAttributeList = true;
    subset::AppendAttributeListStart(fInternalSubset, element);
}

void CQV_DOMParser::attDef(const DTDElementDecl& element, const DTDAttDef& definition, bool ignoring)
{
    CQV_SecuredParser::attDef(element, definition, ignoring);
    if (m_inInternalSubset)
        subset::AppendAttributeDefinition(fInternalSubset, definition, m_version);
}

void CQV_DOMParser::endAttList(const DTDElementDecl& element)
{
    if (m_inInternalSubset) {
        subset::AppendAttributeListEnd(fInternalSubset);
        m_inAttributeList = false;
    }
    CQV_SecuredParser::endAttList(element);
}

void CQV_DOMParser::doctypeComment(const XMLCh* comment)
{
    CQV_SecuredParser::doctypeComment(comment);
    if (m_inInternalSubset)
        subset::AppendComment(fInternalSubset, comment);
}

void CQV_DOMParser::doctypePI(const XMLCh* target, const XMLCh* data)
{
    CQV_SecuredParser::doctypePI(target, data);
    if (m_inInternalSubset)
        subset::AppendProcessingInstruction(fInternalSubset, target, data);
}

void CQV_DOMParser::doctypeWhitespace(const XMLCh* chars, XMLSize_t length)
{
    CQV_SecuredParser::doctypeWhitespace(chars, length);
    // Between declarations it is kept; an attribute list puts its own blank
    // before each definition.
    if (m_inInternalSubset && !m_inAttributeList)
        fInternalSubset.append(chars, length);
}
