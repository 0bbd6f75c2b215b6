// The runtime library's wide string functions.
#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

namespace {

TEST(WideStringTest, CaseInsensitiveComparison)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int order;
    };
    const Case cases[] = {
        {u"UTF-8", u"utf-8", 0},        {u"UTF-16LE", u"utf-16le", 0}, {u"\u00C9t\u00E9", u"\u00E9T\u00C9", 0},
        {u"abc", u"abd", -1},           {u"abd", u"ABC", 1},           {u"ab", u"abc", -1},
        {u"", u"", 0},                  {u"", u"a", -1},
    };
    // The whole return value is compared, not just its sign, so a differing pair must give exactly
    // -1 or 1.
    for (const Case& each : cases)
        EXPECT_EQ(_wcsicmp(each.a, each.b), each.order) << platform_test::Narrow(each.a);
    // A null first argument gives INT_MAX, which none of the comparisons above return.
    EXPECT_EQ(_wcsicmp(nullptr, u"a"), INT_MAX);
}

TEST(WideStringTest, DuplicateAndLength)
{
    WCHAR* copy = _wcsdup(u"qvxml\u65E5");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"qvxml\u65E5");
    // The length counts UTF-16 units: five letters plus U+65E5 make 6.
    EXPECT_EQ(wcslen(copy), 6u);
    // The copy belongs to the caller, who releases it with free.
    std::free(copy);
    EXPECT_EQ(_wcsdup(nullptr), nullptr);
    EXPECT_EQ(wcslen(u""), 0u);
    EXPECT_EQ(wcslen(static_cast<const WCHAR*>(nullptr)), 0u);
}

}  // namespace
