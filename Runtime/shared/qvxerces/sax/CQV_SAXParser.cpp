/*
 * Feeds one attached handler by two routes: text and comments go to it directly, while
 * SetDocumentHandler puts the same object in SAXParser's own document and error slots for the
 * other events.
 */
#include "sax/CQV_SAXParser.h"

#include <xercesc/internal/XMLScanner.hpp>

#include "sax/CQV_XMLSAXHandler.h"

XERCES_CPP_NAMESPACE_USE

CQV_SAXParser::CQV_SAXParser(ParserSecurity& security)
    : CQV_SecuredParser(security, nullptr, security.Memory(), nullptr)
{
    setDTDHandler(&m_declarations);
}

void CQV_SAXParser::SetDocumentHandler(CQV_XMLSAXHandler* handler)
{
    m_handler = handler;
    setDocumentHandler(handler);
    setErrorHandler(handler);
}

const XMLScanner& CQV_SAXParser::Scanner() const { return getScanner(); }

void CQV_SAXParser::docCharacters(const XMLCh* chars, XMLSize_t length, bool /*cdataSection*/)
{
    // Charged before the null check, so text counts even with no handler attached.
    ChargeText(length);
    if (m_handler)
        m_handler->characters(chars, length);
}

void CQV_SAXParser::docComment(const XMLCh* /*comment*/)
{
    if (m_handler)
        m_handler->SetLastEvent(QVXML_SAXEVENT_COMMENT);
}
