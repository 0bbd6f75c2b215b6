// CQV_XMLTrace: the trace log, a counted object that appends UTF-16LE text to
// a log file that starts with a byte-order mark. Opening it while tracing is
// on writes a dated banner.
#pragma once

#include <cstdint>

#include "core/CQV_ComObject.h"
#include "core/Owners.h"
#include "qvxerces/IQV_XMLTrace.h"

// A live object of the module: the module cannot be unloaded while a log
// lives, since its Release is the module's code.
class CQV_XMLTrace final : public CQV_ComObject<CQV_XMLTrace, IQV_XMLTrace, CountedReferences<0, LiveObject::Counted>> {
public:
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLTrace, IUnknown, IQV_XMLTrace),
        QV_INTERFACE_ENTRY(CQV_XMLTrace, IQV_XMLTrace, IQV_XMLTrace),
    };

    // Made with MakeObject. Throws std::bad_alloc when memory runs out or its
    // pool cannot be made.
    CQV_XMLTrace();

    HRESULT Open(ULONG mode, const WCHAR* fileName) override;
    HRESULT Write(const WCHAR* text) override;
    HRESULT PutNewLine() override;
    HRESULT SetTraceMode(ULONG mode) override;
    HRESULT GetTraceMode(ULONG* mode) override;

    CQV_XMLTrace(const CQV_XMLTrace&) = delete;
    CQV_XMLTrace& operator=(const CQV_XMLTrace&) = delete;

private:
    ~CQV_XMLTrace();
    friend ComObjectBase;

    // Checks the mark of an existing log, or writes it into an empty file.
    bool PrepareFile() noexcept;
    void WriteBanner();
    HRESULT FailOpen() noexcept;
    void CloseFile() noexcept;

    ULONG m_mode = QVXML_TRACE_OFF;
    // Declared before the name, which it must outlive.
    PoolOwner m_pool;
    // The name the last Open used, copied into m_pool.
    PoolText m_fileName;
    HFILE m_hFile = HFILE_ERROR;
    std::uint32_t m_poolFlags = 0;
    // Set by every Open, so that writing after a failed Open reports it.
    bool m_bOpenRan = false;
};
