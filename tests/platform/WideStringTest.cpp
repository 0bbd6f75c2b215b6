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
        {u"UTF-8", u"utf-8", 0},
        {u"UTF-16LE", u"utf-16le", 0},
        {u"\u00C9t\u00E9", u"\u00E9T\u00C9", 0},
        {u"abc", u"abd", -1},
        {u"abd", u"ABC", 1},
        {u"ab", u"abc", -1},
        {u"", u"", 0},
        {u"", u"a", -1},
        // Folding is to lower case: the characters between 'Z' and 'a' sort below letters.
        {u"_", u"A", -1},
        {u"Z", u"[", 1},
        // An ASCII start that ends in other characters.
        {u"ab\u00C9", u"AB\u00E9", 0},
        {u"abc\u00E9", u"ABD", -1},
        {u"XS:schema", u"xs:SCHEMA\u00E9", -1},
    };
    for (const Case& each : cases)
        EXPECT_EQ(_wcsicmp(each.a, each.b), each.order) << platform_test::Narrow(each.a);
    EXPECT_EQ(_wcsicmp(nullptr, u"a"), INT_MAX);
}

#ifndef _WIN32
// Characters outside ASCII that fold to ASCII letters: the comparison must not
// settle them on the ASCII shortcut.
TEST(WideStringTest, CharactersThatFoldToAsciiCompareByFullFolding)
{
    EXPECT_EQ(_wcsicmp(u"xs:schema", u"xs:\u017Fchema"), 0);  // long s
    EXPECT_EQ(_wcsicmp(u"\u212Aey", u"KEY"), 0);              // Kelvin sign
    EXPECT_EQ(_wcsicmp(u"stra\u00DFe", u"STRASSE"), 0);       // sharp s folds to two letters
    EXPECT_EQ(_wcsicmp(u"stra\u00DFe", u"strasse!"), -1);
}
#endif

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
