// Host objects of the tests' own that call back into the module from inside
// the module's call: an error listener and a trace output whose methods run
// what the test hands them.
//
//   ReenteringListener listener;
//   listener.OnCall([&](ReenteringListener::Method method) { if (method == ...) document.Reset(); });
//   document->SetParseErrorListener(&listener, 7);
#pragma once

#include <functional>
#include <utility>

#include "qvhost/HostObject.h"
#include "qvxerces/IQV_XMLTrace.h"
#include "qvxerces/QVHostInterfaces.h"

namespace qvx::test {

class ReenteringListener final : public qvhost::HostObject<IQV_XMLDOMErrorListener, IID_IQV_XMLDOMErrorListener> {
public:
    enum class Method { Warning, Error, FatalError, ResetErrors };

    ReenteringListener() : HostObject(qvhost::Lifetime::OwnedByTest) {}
    void OnCall(std::function<void(Method)> action) { m_action = std::move(action); }

    HRESULT Warning(IQV_XMLSAXError*) override { return Run(Method::Warning); }
    HRESULT Error(IQV_XMLSAXError*) override { return Run(Method::Error); }
    HRESULT FatalError(IQV_XMLSAXError*) override { return Run(Method::FatalError); }
    HRESULT ResetErrors() override { return Run(Method::ResetErrors); }

private:
    HRESULT Run(Method method)
    {
        if (m_action)
            m_action(method);
        return S_OK;
    }

    std::function<void(Method)> m_action;
};

class ReenteringTrace final : public qvhost::HostObject<IQV_XMLTrace, IID_IQV_XMLTrace> {
public:
    ReenteringTrace() : HostObject(qvhost::Lifetime::OwnedByTest) {}
    // Runs at every Write, with the text written.
    void OnWrite(std::function<void(const WCHAR*)> action) { m_action = std::move(action); }

    HRESULT Open(ULONG, const WCHAR*) override { return S_OK; }
    HRESULT Write(const WCHAR* text) override
    {
        if (m_action)
            m_action(text);
        return S_OK;
    }
    HRESULT PutNewLine() override { return S_OK; }
    HRESULT SetTraceMode(ULONG) override { return S_OK; }
    HRESULT GetTraceMode(ULONG* mode) override
    {
        if (mode)
            *mode = QVXML_TRACE_ON;
        return S_OK;
    }

private:
    std::function<void(const WCHAR*)> m_action;
};

}  // namespace qvx::test
