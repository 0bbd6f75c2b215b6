// A host error listener that records every call. The error object is only
// lent for the call, so what a test may want of it is read during the call.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "qvhost/HostObject.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/QVHostInterfaces.h"

namespace qvhost {

class HostErrorListener final : public HostObject<IQV_XMLDOMErrorListener, IID_IQV_XMLDOMErrorListener> {
public:
    enum class Method { Warning, Error, FatalError, ResetErrors };

    struct Call {
        Method method = Method::ResetErrors;
        // The error object as passed; for identity only, it may be gone now.
        const IQV_XMLSAXError* error = nullptr;
        // Read from the error during the call (left 0 or empty without one).
        ULONG type = 0;
        WideString message;
        WideString systemId;
        ULONG line = 0;
        ULONG column = 0;
        // The error's reference count during the call.
        ULONG errorRefCount = 0;
    };

    explicit HostErrorListener(Lifetime lifetime = Lifetime::OwnedByTest);

    HRESULT Warning(IQV_XMLSAXError* error) override;
    HRESULT Error(IQV_XMLSAXError* error) override;
    HRESULT FatalError(IQV_XMLSAXError* error) override;
    HRESULT ResetErrors() override;

    const std::vector<Call>& Calls() const { return m_calls; }
    // The methods called, in order.
    std::vector<Method> Methods() const;
    void ClearCalls() { m_calls.clear(); }
    // What every method answers (the module ignores it); S_OK at first.
    void AnswerWith(HRESULT result) { m_answer = result; }

private:
    HRESULT Record(Method method, IQV_XMLSAXError* error);

    std::vector<Call> m_calls;
    HRESULT m_answer = S_OK;
};

const char* MethodName(HostErrorListener::Method method);

inline std::ostream& operator<<(std::ostream& out, HostErrorListener::Method method)
{
    return out << MethodName(method);
}

}  // namespace qvhost
