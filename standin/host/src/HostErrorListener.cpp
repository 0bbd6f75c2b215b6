/*
 * Turns each listener call into a stored Call, so that tests can look at it after the error object
 * is gone. The four interface methods differ only in the Method they pass to Record, which copies
 * the error's details, appends the entry and gives the preset answer.
 */
#include "qvhost/HostErrorListener.h"

namespace qvhost {

HostErrorListener::HostErrorListener(Lifetime lifetime) : HostObject(lifetime) {}

HRESULT HostErrorListener::Warning(IQV_XMLSAXError* error) { return Record(Method::Warning, error); }
HRESULT HostErrorListener::Error(IQV_XMLSAXError* error) { return Record(Method::Error, error); }
HRESULT HostErrorListener::FatalError(IQV_XMLSAXError* error) { return Record(Method::FatalError, error); }
HRESULT HostErrorListener::ResetErrors() { return Record(Method::ResetErrors, nullptr); }

HRESULT HostErrorListener::Record(Method method, IQV_XMLSAXError* error)
{
    Call call;
    call.method = method;
    call.error = error;
    if (error != nullptr) {
        error->GetType(&call.type);
        const XMLCh* text = nullptr;
        if (SUCCEEDED(error->GetMessage(&text)) && text != nullptr)
            call.message = text;
        // Reset so that a system id that isn't delivered can't pick up the message text.
        text = nullptr;
        if (SUCCEEDED(error->GetSystemId(&text)) && text != nullptr)
            call.systemId = text;
        error->GetLineNumber(&call.line);
        error->GetColumnNumber(&call.column);
        // Release returns the count that remains, so this pair reads the count and leaves it
        // unchanged.
        error->AddRef();
        call.errorRefCount = error->Release();
    }
    m_calls.push_back(std::move(call));
    return m_answer;
}

std::vector<HostErrorListener::Method> HostErrorListener::Methods() const
{
    std::vector<Method> methods;
    for (const Call& call : m_calls)
        methods.push_back(call.method);
    return methods;
}

const char* MethodName(HostErrorListener::Method method)
{
    switch (method) {
    case HostErrorListener::Method::Warning:
        return "Warning";
    case HostErrorListener::Method::Error:
        return "Error";
    case HostErrorListener::Method::FatalError:
        return "FatalError";
    case HostErrorListener::Method::ResetErrors:
        return "ResetErrors";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

}  // namespace qvhost
