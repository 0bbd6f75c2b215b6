// The tables of the interfaces the host receives through the exports, called
// by slot number as a host compiled elsewhere calls them.
#include <gtest/gtest.h>

#include "qvx_test.h"

namespace {

using qvx::test::CallSlot;

class InterfaceLayoutTest : public qvx::test::ModuleTest {};

TEST_F(InterfaceLayoutTest, TraceLogSlotsStandInTheirOrder)
{
    IQV_XMLTrace* trace = nullptr;
    ASSERT_HR(S_OK, module->QV_CreateXMLTrace(&trace));
    const auto log = TempPath("slots.log").u16string();

    void* unknown = nullptr;
    EXPECT_HR(S_OK, (CallSlot<HRESULT>(trace, 0, &IID_IUnknown, &unknown)));  // QueryInterface
    EXPECT_EQ(unknown, static_cast<void*>(trace));
    EXPECT_EQ(3u, CallSlot<ULONG>(trace, 1));                              // AddRef
    EXPECT_EQ(2u, CallSlot<ULONG>(trace, 2));                              // Release
    EXPECT_EQ(1u, CallSlot<ULONG>(trace, 2));
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 6, ULONG{QVXML_TRACE_ON}));  // SetTraceMode
    ULONG mode = 0;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 7, &mode));                  // GetTraceMode
    EXPECT_EQ(ULONG{QVXML_TRACE_ON}, mode);
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 3, ULONG{QVXML_TRACE_ON}, log.c_str()));  // Open
    const auto sizeAfterOpen = std::filesystem::file_size(TempPath("slots.log"));
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 4, static_cast<const WCHAR*>(u"ab")));  // Write
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 5));                                   // PutNewLine
    EXPECT_EQ(sizeAfterOpen + 8, std::filesystem::file_size(TempPath("slots.log")));

    EXPECT_EQ(0u, trace->Release());
}

}  // namespace
