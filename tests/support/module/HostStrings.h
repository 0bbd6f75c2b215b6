// Host strings in tests: make one from a literal, read one back, print UTF-16
// texts readably.
//
//   HostStringPtr name = MakeHostString(QV_TEXT("UTF-8"));
//   EXPECT_HOST_TEXT(QV_TEXT("UTF-16LE"), encoding);   compares and prints in UTF-8
//   EXPECT_U16_EQ(QV_TEXT("abc"), TextOf(string));
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "qvxerces/ComPtr.h"
#include "qvxerces/QVHostInterfaces.h"

namespace qvx::test {

using HostStringPtr = ComPtr<IQV_HostString>;

// A new host string (QVCORE_CreateString) owning one reference. The text must
// hold no NUL (a host string ends at its first); a failure fails the test and
// gives a null holder.
HostStringPtr MakeHostString(WideStringView text);

// The text of a host string; a null string fails the test and gives "".
WideString TextOf(IQV_HostString* string);
WideString TextOf(const HostStringPtr& string);

// UTF-8 for messages; a null text gives "(null)".
std::string Utf8(WideStringView text);
std::string Utf8(const WCHAR* text);

::testing::AssertionResult AssertU16Equal(const char* expectedText, const char* actualText, WideStringView expected,
                                          WideStringView actual);
::testing::AssertionResult AssertHostText(const char* expectedText, const char* stringText, WideStringView expected,
                                          IQV_HostString* string);
::testing::AssertionResult AssertHostText(const char* expectedText, const char* stringText, WideStringView expected,
                                          const HostStringPtr& string);

// A host string that answers GetText with null, which no QVCORE string does;
// it lives on the stack and ignores its reference count.
class NullTextHostString final : public IQV_HostString {
public:
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Compare(IQV_HostString*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetText(const WCHAR** text) override;
    HRESULT GetLength(ULONG* length) override;
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Substring(ULONG, ULONG, IQV_HostString**) override { return E_NOTIMPL; }
};

}  // namespace qvx::test

#define EXPECT_U16_EQ(expected, actual) EXPECT_PRED_FORMAT2(::qvx::test::AssertU16Equal, expected, actual)
#define ASSERT_U16_EQ(expected, actual) ASSERT_PRED_FORMAT2(::qvx::test::AssertU16Equal, expected, actual)
#define EXPECT_HOST_TEXT(expected, string) EXPECT_PRED_FORMAT2(::qvx::test::AssertHostText, expected, string)
#define ASSERT_HOST_TEXT(expected, string) ASSERT_PRED_FORMAT2(::qvx::test::AssertHostText, expected, string)
