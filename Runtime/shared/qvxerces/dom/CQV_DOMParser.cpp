#include "dom/CQV_DOMParser.h"

#include <xercesc/internal/XMLScanner.hpp>

XERCES_CPP_NAMESPACE_USE

CQV_DOMParser::CQV_DOMParser(ParserSecurity& security) : CQV_SecuredParser(security, nullptr, security.Memory(), nullptr)
{
}

const XMLScanner& CQV_DOMParser::Scanner() const { return *getScanner(); }

void CQV_DOMParser::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection)
{
    ChargeText(length);
    XercesDOMParser::docCharacters(chars, length, cdataSection);
}
