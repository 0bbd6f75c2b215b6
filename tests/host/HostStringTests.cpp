/*
 * Checks the strings that QVCORE_CreateString makes through the IQV_HostString interface. Most
 * tests take their string from MakeHostString and hold it in a HostStringPtr, which gives its
 * reference back at scope end. The counting test uses a raw pointer instead, so that it controls
 * the calls to AddRef and Release itself and can compare them with the library's count of live
 * strings. Output variables start with values a correct call must replace, so a call that succeeds
 * without writing its result is noticed.
 */
#include <gtest/gtest.h>

#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"
#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::TextOf;

TEST(HostStringTest, HoldsACopyAndCountsItsLengthWithoutTheTerminator)
{
    WideString source = QV_TEXT("ab\u20ACd");
    HostStringPtr string = MakeHostString(source);
    // Changed after creation, so the text check below passes only if the string took its own copy
    // instead of keeping the pointer.
    source[0] = QV_TEXT('X');
    ASSERT_TRUE(string);
    ULONG length = 99;
    EXPECT_HR(S_OK, string->GetLength(&length));
    // The euro sign is one UTF-16 unit, so a, b, the sign and d make 4.
    EXPECT_EQ(length, 4u);
    EXPECT_HOST_TEXT(QV_TEXT("ab\u20ACd"), string);

    HostStringPtr empty;
    // A null text is accepted and gives an empty string, while a null output pointer is E_POINTER.
    EXPECT_HR(S_OK, QVCORE_CreateString(nullptr, empty.Receive()));
    EXPECT_HR(S_OK, empty->GetLength(&length));
    EXPECT_EQ(length, 0u);
    EXPECT_HOST_TEXT(QV_TEXT(""), empty);
    EXPECT_HR(E_POINTER, QVCORE_CreateString(QV_TEXT("x"), nullptr));
    EXPECT_HR(E_POINTER, string->GetLength(nullptr));
    EXPECT_HR(E_POINTER, string->GetText(nullptr));
}

struct SubstringCase {
    const char* name;
    ULONG first;
    ULONG last;
    const WCHAR* expected;  // null: E_INVALIDARG
};

class SubstringTest : public ::testing::TestWithParam<SubstringCase> {};

TEST_P(SubstringTest, TakesFirstToLastInclusive)
{
    const SubstringCase& c = GetParam();
    HostStringPtr string = MakeHostString(QV_TEXT("abcde"));
    IQV_HostString* part = string.Get();  // must be overwritten
    const HRESULT hr = string->Substring(c.first, c.last, &part);
    // Takes over the reference that Substring handed out, without adding one; the count of 1
    // checked below depends on that.
    HostStringPtr owned(part);
    if (c.expected == nullptr) {
        EXPECT_HR(E_INVALIDARG, hr);
        EXPECT_EQ(part, nullptr);
    } else {
        EXPECT_HR(S_OK, hr);
        EXPECT_HOST_TEXT(c.expected, owned);
        // Returning the source itself for the "Whole" case would show a count of 2 here.
        EXPECT_REF(owned, 1u);
    }
}

// Valid indexes of the five characters are 0 to 4, and first 1 with last 3 gives 3 - 1 + 1 = 3
// characters. The wrapped case is 0 - 1 in unsigned arithmetic: last - first + 1 becomes 0 there,
// so the bound itself has to be checked, not just the computed length.
INSTANTIATE_TEST_SUITE_P(
    Bounds, SubstringTest,
    ::testing::Values(SubstringCase{"FirstCharacter", 0, 0, QV_TEXT("a")},
                      SubstringCase{"Whole", 0, 4, QV_TEXT("abcde")}, SubstringCase{"Middle", 1, 3, QV_TEXT("bcd")},
                      SubstringCase{"LastCharacter", 4, 4, QV_TEXT("e")}, SubstringCase{"LastPastEnd", 0, 5, nullptr},
                      SubstringCase{"LastBeforeFirst", 3, 2, nullptr}, SubstringCase{"FirstPastEnd", 5, 5, nullptr},
                      SubstringCase{"LastWrappedBelowZero", 0, 0xFFFFFFFFu, nullptr}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HostStringTest, SubstringOfAnEmptyStringIsInvalid)
{
    HostStringPtr empty = MakeHostString(QV_TEXT(""));
    IQV_HostString* part = nullptr;
    EXPECT_HR(E_INVALIDARG, empty->Substring(0, 0, &part));
    EXPECT_EQ(part, nullptr);
    EXPECT_HR(E_POINTER, empty->Substring(0, 0, nullptr));
}

TEST(HostStringTest, CompareGivesZeroOnlyForEqualTexts)
{
    struct Case {
        const WCHAR* left;
        const WCHAR* right;
        int sign;
    };
    // Units compare by unsigned value: U (0x55) sorts before u (0x75), and 0xFFFF sorts after a,
    // where a signed 16-bit comparison would put it first. A text that is a prefix of the other
    // sorts before it.
    const Case cases[] = {
        {QV_TEXT("UTF-8"), QV_TEXT("UTF-8"), 0},  {QV_TEXT(""), QV_TEXT(""), 0},
        {QV_TEXT("abc"), QV_TEXT("abd"), -1},     {QV_TEXT("abd"), QV_TEXT("abc"), 1},
        {QV_TEXT("ab"), QV_TEXT("abc"), -1},      {QV_TEXT("abc"), QV_TEXT("ab"), 1},
        {QV_TEXT("UTF-8"), QV_TEXT("utf-8"), -1}, {QV_TEXT("\uFFFF"), QV_TEXT("a"), 1},
    };
    for (const Case& c : cases) {
        HostStringPtr left = MakeHostString(c.left);
        HostStringPtr right = MakeHostString(c.right);
        LONG result = 99;
        EXPECT_HR(S_OK, left->Compare(right.Get(), &result));
        // Reduced to -1, 0 or 1, because the test fixes the sign of the result and not its size.
        const int sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.sign) << qvx::test::Utf8(c.left) << " vs " << qvx::test::Utf8(c.right);
    }
    HostStringPtr any = MakeHostString(QV_TEXT("x"));
    LONG result = 0;
    EXPECT_HR(E_POINTER, any->Compare(nullptr, &result));
    EXPECT_HR(E_POINTER, any->Compare(any.Get(), nullptr));
}

TEST(HostStringTest, CountsReferencesAndLiveStrings)
{
    IQV_HostString* string = nullptr;
    ASSERT_HR(S_OK, QVCORE_CreateString(QV_TEXT("counted"), &string));
    EXPECT_EQ(QVCORE_TestLiveHostStrings(), 1u);
    EXPECT_REF(string, 1u);
    EXPECT_EQ(string->AddRef(), 2u);
    EXPECT_REF(string, 2u);
    EXPECT_EQ(string->Release(), 1u);
    EXPECT_EQ(QVCORE_TestLiveHostStrings(), 1u);
    EXPECT_EQ(string->Release(), 0u);
    // The string is gone after the last Release, so the check goes through the library's counter
    // and not through the pointer.
    EXPECT_EQ(QVCORE_TestLiveHostStrings(), 0u);
}

TEST(HostStringTest, AnswersItsInterfacesAndNothingElse)
{
    HostStringPtr string = MakeHostString(QV_TEXT("q"));
    EXPECT_SUPPORTS(string, IID_IUnknown);
    EXPECT_SUPPORTS(string, IID_IQV_HostString);
    EXPECT_NOT_SUPPORTS(string, IID_IQV_ObjectFactory);
    EXPECT_NOT_SUPPORTS(string, IID_IClassFactory);
    EXPECT_HR(E_POINTER, string->QueryInterface(IID_IUnknown, nullptr));
    // Still 1, so the successful queries above were balanced by releases and the query with a null
    // output took no reference.
    EXPECT_REF(string, 1u);
    EXPECT_HR(E_NOTIMPL, string->Reserved3());
    EXPECT_HR(E_NOTIMPL, string->Reserved7());
}

}  // namespace
