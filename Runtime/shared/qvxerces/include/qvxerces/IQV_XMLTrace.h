// The trace log's interface: appends UTF-16LE text to a log file.
#pragma once

#include "qvplatform/platform.h"
#include "qvxerces/QVXMLGuids.h"

enum : ULONG {
    QVXML_TRACE_OFF = 0,
    QVXML_TRACE_ON = 1,
};

struct IQV_XMLTrace : IUnknown {
    virtual HRESULT Open(ULONG mode, const WCHAR* fileName) = 0;
    virtual HRESULT Write(const WCHAR* text) = 0;
    virtual HRESULT PutNewLine() = 0;
    virtual HRESULT SetTraceMode(ULONG mode) = 0;
    virtual HRESULT GetTraceMode(ULONG* mode) = 0;

protected:
    ~IQV_XMLTrace() = default;
};
