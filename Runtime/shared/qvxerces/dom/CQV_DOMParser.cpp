#include "dom/CQV_DOMParser.h"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/internal/XMLScanner.hpp>

#include "dom/DeepTrees.h"
#include "qvplatform/platform.h"

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr WCHAR kReferenceDepthMessage[] =
    QV_TEXT("The document's entity references nest more than %I64u levels, the most that one parse takes.");

}  // namespace

CQV_DOMParser::CQV_DOMParser(ParserSecurity& security) : CQV_SecuredParser(security, nullptr, security.Memory(), nullptr)
{
}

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
