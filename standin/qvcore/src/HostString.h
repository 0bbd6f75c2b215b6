// The host's string object: an immutable wide text with a reference count.
#pragma once

#include <atomic>
#include <string>

#include "qvxerces/QVHostInterfaces.h"

namespace qvcore {

class HostString final : public IQV_HostString {
public:
    // Makes a string with one reference for the caller, or null when the
    // allocation fails (including an injected failure).
    static HostString* Create(WideString text);

    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Reserved3() override;
    HRESULT Compare(IQV_HostString* other, LONG* result) override;
    HRESULT GetText(const WCHAR** text) override;
    HRESULT GetLength(ULONG* length) override;
    HRESULT Reserved7() override;
    HRESULT Substring(ULONG first, ULONG last, IQV_HostString** result) override;

private:
    explicit HostString(WideString text);
    ~HostString();

    std::atomic<ULONG> m_references{1};
    const WideString m_text;
};

}  // namespace qvcore
