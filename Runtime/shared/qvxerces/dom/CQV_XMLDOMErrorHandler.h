// CQV_XMLDOMErrorHandler: the document's parse-error handler. Each problem
// Xerces reports during a load whose severity the mask selects becomes a
// parse-error object, which goes to the host's error collection (made through
// the object factory when the handler is made) and to the host's listener.
// Reported problems never stop a load: the handler throws nothing.
#pragma once

#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "core/Owners.h"
#include "qvxerces/QVHostInterfaces.h"
#include "qvxerces/QVXMLDocumentOptions.h"

class CQV_XMLDOMErrorHandler final : public XERCES_CPP_NAMESPACE::ErrorHandler {
public:
    // Fatal errors only; the collection when a factory is registered.
    CQV_XMLDOMErrorHandler() noexcept;
    ~CQV_XMLDOMErrorHandler() override = default;

    CQV_XMLDOMErrorHandler(const CQV_XMLDOMErrorHandler&) = delete;
    CQV_XMLDOMErrorHandler& operator=(const CQV_XMLDOMErrorHandler&) = delete;

    void warning(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
    // Empties the collection, then tells the listener.
    void resetErrors() override;

    // Replaces the listener (held without a reference: the host keeps it
    // alive while it is set) and the severity mask.
    void SetListener(IQV_XMLDOMErrorListener* listener, ULONG mask) noexcept;
    // The collection with a new reference, or null; a null out is ignored.
    void GetParseErrors(IQV_HostCollection** out) noexcept;

private:
    void Report(ULONG severity, const XERCES_CPP_NAMESPACE::SAXParseException& exception) noexcept;
    // The listener's method of that severity; its answer is not looked at.
    void Tell(ULONG severity, IQV_XMLSAXError* problem);

    IQV_XMLDOMErrorListener* m_pListener = nullptr;
    ULONG m_mask = QVXML_SEVERITY_FATALERROR;
    ComPtr<IQV_HostCollection> m_collection;
};
