#include "dom/CQV_DOMParser.h"

#include <xercesc/internal/XMLScanner.hpp>

XERCES_CPP_NAMESPACE_USE

CQV_DOMParser::CQV_DOMParser(ParserSecurity& security)
    : XercesDOMParser(nullptr, security.Memory(), nullptr), m_security(security)
{
}

const Locator* CQV_DOMParser::Position() const { return getScanner()->getLocator(); }

void CQV_DOMParser::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection)
{
    if (!m_security.TextDelivered(length))
        StopOverBudget();
    XercesDOMParser::docCharacters(chars, length, cdataSection);
}

void CQV_DOMParser::startEntityReference(const XMLEntityDecl& entity)
{
    if (!m_security.EntityStarted(entity))
        StopOverBudget();
    XercesDOMParser::startEntityReference(entity);
}

void CQV_DOMParser::endEntityReference(const XMLEntityDecl& entity)
{
    m_security.EntityEnded(entity);
    XercesDOMParser::endEntityReference(entity);
}

void CQV_DOMParser::startElement(const XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                                 const XMLAttributes& attributes, XMLSize_t attributeCount, bool isEmpty,
                                 bool isRoot)
{
    if (!m_security.AttributesDelivered(attributes, attributeCount))
        StopOverBudget();
    XercesDOMParser::startElement(element, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
}

void CQV_DOMParser::StopOverBudget() { m_security.StopParse(getErrorHandler(), Position()); }
