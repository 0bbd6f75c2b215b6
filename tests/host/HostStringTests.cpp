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
    std::u16string source = u"ab\u20ACd";
    HostStringPtr string = MakeHostString(source);
    source[0] = u'X';
    ASSERT_TRUE(string);
    ULONG length = 99;
    EXPECT_HR(S_OK, string->GetLength(&length));
    EXPECT_EQ(length, 4u);
    EXPECT_HOST_TEXT(u"ab\u20ACd", string);

    HostStringPtr empty;
    EXPECT_HR(S_OK, QVCORE_CreateString(nullptr, empty.Receive()));
    EXPECT_HR(S_OK, empty->GetLength(&length));
    EXPECT_EQ(length, 0u);
    EXPECT_HOST_TEXT(u"", empty);
    EXPECT_HR(E_POINTER, QVCORE_CreateString(u"x", nullptr));
    EXPECT_HR(E_POINTER, string->GetLength(nullptr));
    EXPECT_HR(E_POINTER, string->GetText(nullptr));
}

struct SubstringCase {
    const char* name;
    ULONG first;
    ULONG last;
    const char16_t* expected;  // null: E_INVALIDARG
};

class SubstringTest : public ::testing::TestWithParam<SubstringCase> {};

TEST_P(SubstringTest, TakesFirstToLastInclusive)
{
    const SubstringCase& c = GetParam();
    HostStringPtr string = MakeHostString(u"abcde");
    IQV_HostString* part = string.Get();  // must be overwritten
    const HRESULT hr = string->Substring(c.first, c.last, &part);
    HostStringPtr owned(part);
    if (c.expected == nullptr) {
        EXPECT_HR(E_INVALIDARG, hr);
        EXPECT_EQ(part, nullptr);
    } else {
        EXPECT_HR(S_OK, hr);
        EXPECT_HOST_TEXT(c.expected, owned);
        EXPECT_REF(owned, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, SubstringTest,
                         ::testing::Values(SubstringCase{"FirstCharacter", 0, 0, u"a"},
                                           SubstringCase{"Whole", 0, 4, u"abcde"},
                                           SubstringCase{"Middle", 1, 3, u"bcd"},
                                           SubstringCase{"LastCharacter", 4, 4, u"e"},
                                           SubstringCase{"LastPastEnd", 0, 5, nullptr},
                                           SubstringCase{"LastBeforeFirst", 3, 2, nullptr},
                                           SubstringCase{"FirstPastEnd", 5, 5, nullptr},
                                           SubstringCase{"LastWrappedBelowZero", 0, 0xFFFFFFFFu, nullptr}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HostStringTest, SubstringOfAnEmptyStringIsInvalid)
{
    HostStringPtr empty = MakeHostString(u"");
    IQV_HostString* part = nullptr;
    EXPECT_HR(E_INVALIDARG, empty->Substring(0, 0, &part));
    EXPECT_EQ(part, nullptr);
    EXPECT_HR(E_POINTER, empty->Substring(0, 0, nullptr));
}

TEST(HostStringTest, CompareGivesZeroOnlyForEqualTexts)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        int sign;
    };
    const Case cases[] = {
        {u"UTF-8", u"UTF-8", 0}, {u"", u"", 0},         {u"abc", u"abd", -1},
        {u"abd", u"abc", 1},     {u"ab", u"abc", -1},   {u"abc", u"ab", 1},
        {u"UTF-8", u"utf-8", -1}, {u"\uFFFF", u"a", 1},
    };
    for (const Case& c : cases) {
        HostStringPtr left = MakeHostString(c.left);
        HostStringPtr right = MakeHostString(c.right);
        LONG result = 99;
        EXPECT_HR(S_OK, left->Compare(right.Get(), &result));
        const int sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.sign) << qvx::test::Utf8(c.left) << " vs " << qvx::test::Utf8(c.right);
    }
    HostStringPtr any = MakeHostString(u"x");
    LONG result = 0;
    EXPECT_HR(E_POINTER, any->Compare(nullptr, &result));
    EXPECT_HR(E_POINTER, any->Compare(any.Get(), nullptr));
}

TEST(HostStringTest, CountsReferencesAndLiveStrings)
{
    IQV_HostString* string = nullptr;
    ASSERT_HR(S_OK, QVCORE_CreateString(u"counted", &string));
    EXPECT_EQ(QVCORE_TestLiveHostStrings(), 1u);
    EXPECT_REF(string, 1u);
    EXPECT_EQ(string->AddRef(), 2u);
    EXPECT_REF(string, 2u);
    EXPECT_EQ(string->Release(), 1u);
    EXPECT_EQ(QVCORE_TestLiveHostStrings(), 1u);
    EXPECT_EQ(string->Release(), 0u);
    EXPECT_EQ(QVCORE_TestLiveHostStrings(), 0u);
}

TEST(HostStringTest, AnswersItsInterfacesAndNothingElse)
{
    HostStringPtr string = MakeHostString(u"q");
    EXPECT_SUPPORTS(string, IID_IUnknown);
    EXPECT_SUPPORTS(string, IID_IQV_HostString);
    EXPECT_NOT_SUPPORTS(string, IID_IQV_ObjectFactory);
    EXPECT_NOT_SUPPORTS(string, IID_IClassFactory);
    EXPECT_HR(E_POINTER, string->QueryInterface(IID_IUnknown, nullptr));
    EXPECT_REF(string, 1u);
    EXPECT_HR(E_NOTIMPL, string->Reserved3());
    EXPECT_HR(E_NOTIMPL, string->Reserved7());
}

}  // namespace
