// The parse-error object's interface: one parse problem, its kind, message,
// system id, line and column.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include "qvplatform/platform.h"
#include "qvxerces/QVXMLGuids.h"

XERCES_CPP_NAMESPACE_BEGIN
class SAXException;
class SAXParseException;
XERCES_CPP_NAMESPACE_END

enum : ULONG {
    QVXML_SAXERROR_NOT_SET = 0,
    QVXML_SAXERROR_PARSE_EXCEPTION = 1,
    QVXML_SAXERROR_SAX_EXCEPTION = 2,
};

struct IQV_XMLSAXError : IUnknown {
    virtual HRESULT GetType(ULONG* type) = 0;
    // The texts handed out stay owned by the object.
    virtual HRESULT GetMessage(const XMLCh** message) = 0;
    virtual HRESULT GetSystemId(const XMLCh** systemId) = 0;
    virtual HRESULT GetLineNumber(ULONG* line) = 0;
    virtual HRESULT GetColumnNumber(ULONG* column) = 0;
    virtual HRESULT SetType(ULONG type) = 0;
    virtual HRESULT SetMessage(const WCHAR* message) = 0;
    virtual HRESULT SetSystemId(const WCHAR* systemId) = 0;
    virtual HRESULT SetSAXException(const XERCES_CPP_NAMESPACE::SAXException& exception) = 0;
    virtual HRESULT SetSAXParseException(const XERCES_CPP_NAMESPACE::SAXParseException& exception) = 0;

protected:
    ~IQV_XMLSAXError() = default;
};
