// CQV_XMLTrace: the trace log, a counted object that appends UTF-16LE text to
// a log file that starts with a byte-order mark. Opening it while tracing is
// on writes a dated banner.
#pragma once

#include <cstdint>

#include "core/ModuleAllocator.h"
#include "core/ReferenceCount.h"
#include "qvcore/qvcore.h"
#include "qvxerces/IQV_XMLTrace.h"

class CQV_XMLTrace final : public IQV_XMLTrace, public qvx::ModuleHeapObject {
public:
    // A new log with no reference yet; the caller adds the first. Null when
    // its pool cannot be made. Throws std::bad_alloc when memory runs out.
    static CQV_XMLTrace* Create();

    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Open(ULONG mode, const WCHAR* fileName) override;
    HRESULT Write(const WCHAR* text) override;
    HRESULT PutNewLine() override;
    HRESULT SetTraceMode(ULONG mode) override;
    HRESULT GetTraceMode(ULONG* mode) override;

    CQV_XMLTrace(const CQV_XMLTrace&) = delete;
    CQV_XMLTrace& operator=(const CQV_XMLTrace&) = delete;

private:
    CQV_XMLTrace();
    ~CQV_XMLTrace();
    template <class Object>
    friend ULONG ReleaseReference(Object* object, ReferenceCount& count) noexcept;

    // Checks the mark of an existing log, or writes it into an empty file.
    bool PrepareFile() noexcept;
    void WriteBanner();
    HRESULT FailOpen() noexcept;
    void CloseFile() noexcept;
    void FreeFileName() noexcept;

    ReferenceCount m_cRef{0};
    ULONG m_mode = QVXML_TRACE_OFF;
    // The name the last Open used, copied into m_pool.
    WCHAR* m_pFileName = nullptr;
    HFILE m_hFile = HFILE_ERROR;
    QVCORE_POOL m_pool = nullptr;
    std::uint32_t m_poolFlags = 0;
    // Set by every Open, so that writing after a failed Open reports it.
    bool m_bOpenRan = false;
};
