#include "sax/CQV_SAXParser.h"

#include <xercesc/internal/XMLScanner.hpp>

#include "sax/CQV_XMLSAXHandler.h"

XERCES_CPP_NAMESPACE_USE

CQV_SAXParser::CQV_SAXParser(ParserSecurity& security)
    : SAXParser(nullptr, security.Memory(), nullptr), m_security(security)
{
}

void CQV_SAXParser::SetDocumentHandler(CQV_XMLSAXHandler* handler)
{
    m_handler = handler;
    setDocumentHandler(handler);
    setErrorHandler(handler);
}

const Locator* CQV_SAXParser::Position() const { return getScanner().getLocator(); }

void CQV_SAXParser::docCharacters(const XMLCh* chars, XMLSize_t length, bool /*cdataSection*/)
{
    if (!m_security.TextDelivered(length))
        StopOverBudget();
    if (m_handler)
        m_handler->characters(chars, length);
}

void CQV_SAXParser::docComment(const XMLCh* /*comment*/)
{
    if (m_handler)
        m_handler->SetLastEvent(QVXML_SAXEVENT_COMMENT);
}

void CQV_SAXParser::startEntityReference(const XMLEntityDecl& entity)
{
    if (!m_security.EntityStarted(entity))
        StopOverBudget();
    SAXParser::startEntityReference(entity);
}

void CQV_SAXParser::endEntityReference(const XMLEntityDecl& entity)
{
    m_security.EntityEnded(entity);
    SAXParser::endEntityReference(entity);
}

void CQV_SAXParser::startElement(const XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                                 const XMLAttributes& attributes, XMLSize_t attributeCount, bool isEmpty,
                                 bool isRoot)
{
    if (!m_security.AttributesDelivered(attributes, attributeCount))
        StopOverBudget();
    SAXParser::startElement(element, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
}

void CQV_SAXParser::StopOverBudget() { m_security.StopParse(getErrorHandler(), Position()); }
