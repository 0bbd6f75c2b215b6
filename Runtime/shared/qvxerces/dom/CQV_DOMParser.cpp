#include "dom/CQV_DOMParser.h"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/internal/XMLScanner.hpp>

XERCES_CPP_NAMESPACE_USE

CQV_DOMParser::CQV_DOMParser(ParserSecurity& security) : CQV_SecuredParser(security, nullptr, security.Memory(), nullptr)
{
}

const Locator* CQV_DOMParser::Position() const { return getScanner()->getLocator(); }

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
    XercesDOMParser::endElement(element, uriId, isRoot, prefix);
}
