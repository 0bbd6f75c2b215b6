#include "dom/CQV_XMLDOMErrorHandler.h"

#include "core/CQV_XMLSAXError.h"
#include "core/MethodGuard.h"
#include "core/ModuleState.h"

XERCES_CPP_NAMESPACE_USE

CQV_XMLDOMErrorHandler::CQV_XMLDOMErrorHandler() noexcept
{
    // Without a factory the handler has no collection; its answer is not
    // tested: a factory that gives none leaves none.
    if (const ComPtr<IQV_ObjectFactory> factory = ObjectFactoryReference())
        GuardExport(S_OK, [&] { return factory->CreateCollection(m_collection.Receive()); });
}

void CQV_XMLDOMErrorHandler::warning(const SAXParseException& exception) { Report(QVXML_SEVERITY_WARNING, exception); }

void CQV_XMLDOMErrorHandler::error(const SAXParseException& exception) { Report(QVXML_SEVERITY_ERROR, exception); }

void CQV_XMLDOMErrorHandler::fatalError(const SAXParseException& exception)
{
    Report(QVXML_SEVERITY_FATALERROR, exception);
}

void CQV_XMLDOMErrorHandler::resetErrors()
{
    GuardExport(S_OK, [&] {
        if (m_collection)
            m_collection->Clear();
        if (m_pListener)
            m_pListener->ResetErrors();
        return S_OK;
    });
}

void CQV_XMLDOMErrorHandler::SetListener(IQV_XMLDOMErrorListener* listener, ULONG mask) noexcept
{
    m_pListener = listener;
    m_mask = mask;
}

void CQV_XMLDOMErrorHandler::GetParseErrors(IQV_HostCollection** out) noexcept
{
    if (out)
        *out = ComPtr<IQV_HostCollection>(m_collection).Detach();
}

void CQV_XMLDOMErrorHandler::Report(ULONG severity, const SAXParseException& exception) noexcept
{
    if ((m_mask & severity) == 0)
        return;
    // The handler's reference; the collection takes one of its own, and the
    // listener is lent the object for the call. With a collection the
    // handler lets go before the listener is told, else after.
    ComPtr<IQV_XMLSAXError> problem;
    if (FAILED(CQV_XMLSAXError::Create(problem.Receive())))
        return;
    GuardExport(S_OK, [&] {
        problem->SetSAXParseException(exception);
        IQV_XMLSAXError* const lent = problem.Get();
        // A collection that did not take it leaves it to the handler until
        // the listener is done with it.
        if (m_collection && SUCCEEDED(m_collection->Add(lent)))
            problem.Reset();
        if (m_pListener)
            Tell(severity, lent);
        return S_OK;
    });
}

void CQV_XMLDOMErrorHandler::Tell(ULONG severity, IQV_XMLSAXError* problem)
{
    switch (severity) {
    case QVXML_SEVERITY_WARNING:
        m_pListener->Warning(problem);
        break;
    case QVXML_SEVERITY_ERROR:
        m_pListener->Error(problem);
        break;
    default:
        m_pListener->FatalError(problem);
        break;
    }
}
