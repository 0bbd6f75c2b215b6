// Code pages: WideCharToMultiByte and GetCPInfo on 1252, 932 and UTF-8, and
// the ANSI code page setting.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

using namespace platform_test;

namespace {

// Converts with a buffer sized by a first size-only call.
std::string Convert(UINT codePage, const std::u16string& text, const char* defaultChar = nullptr,
                    BOOL* usedDefault = nullptr)
{
    const int cch = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(codePage, 0, text.data(), cch, nullptr, 0, defaultChar, usedDefault);
    if (size <= 0)
        return "<failed>";
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(codePage, 0, text.data(), cch, bytes.data(), size, defaultChar, usedDefault) != size)
        return "<second call differs>";
    return bytes;
}

struct ConversionCase {
    UINT codePage;
    std::u16string text;
    std::string bytes;
    bool usesDefault;
};

TEST(WideCharToMultiByteTest, ConvertsAsTheCodePageDoes)
{
    const std::vector<ConversionCase> cases = {
        {1252, u"abc", "abc", false},
        {1252, u"\u00E9t\u00E9", "\xE9t\xE9", false},
        {1252, u"\u20AC\u2019", "\x80\x92", false},        // euro sign and right quote live in 0x80-0x9F
        {1252, u"\uFF21", "A", false},                     // fullwidth A: best fit
        {1252, u"x\u65E5y", "x?y", true},                  // no Japanese in 1252
        {1252, u"\U0001F600", "?", true},                  // a surrogate pair, one character
        {1252, std::u16string(u"a\xD800" "b\xDC00", 4), "a?b?", true},  // unpaired surrogates
        {932, u"\u65E5\u672C", "\x93\xFA\x96\x7B", false},
        {932, u"a\uFF71", "a\xB1", false},                 // half-width katakana: one byte
        {CP_UTF8, u"\u00E9\u65E5\U0001F600", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", false},
        {CP_UTF8, std::u16string(u"a\xD800", 2), "a\xEF\xBF\xBD", false},  // U+FFFD as on Windows
    };
    for (const ConversionCase& each : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << each.codePage << " text " << Narrow(each.text));
        BOOL usedDefault = 2;
        EXPECT_EQ(Convert(each.codePage, each.text, nullptr, each.codePage == CP_UTF8 ? nullptr : &usedDefault),
                  each.bytes);
        if (each.codePage != CP_UTF8) {
            EXPECT_EQ(usedDefault, each.usesDefault ? TRUE : FALSE);
        }
    }
}

TEST(WideCharToMultiByteTest, UsesTheCallersDefaultCharacter)
{
    BOOL usedDefault = FALSE;
    EXPECT_EQ(Convert(1252, u"a\u65E5", "#", &usedDefault), "a#");
    EXPECT_TRUE(usedDefault);
    // A double-byte default character in a double-byte code page.
    EXPECT_EQ(Convert(932, u"\u00E9", "\x81\x48", &usedDefault), "\x81\x48");
    // UTF-8 has no default character: asking for one fails, as on Windows.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, "?", nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &usedDefault), 0);
}

TEST(WideCharToMultiByteTest, SizesTerminatorsAndBadArguments)
{
    // -1: the text ends at its terminator, which is converted and counted.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, buffer, sizeof buffer, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("abc\0X", 5));
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"", -1, buffer, sizeof buffer, nullptr, nullptr), 1);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5", -1, nullptr, 0, nullptr, nullptr), 3);

    // A buffer too small fails whole.
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abcdef", -1, buffer, 3, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", 2, buffer, 3, nullptr, nullptr), 0);

    EXPECT_EQ(WideCharToMultiByte(1252, 0, nullptr, -1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -2, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", 3, nullptr, 3, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(99999, 0, u"abc", 3, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1200, 0, u"abc", 3, nullptr, 0, nullptr, nullptr), 0);  // UTF-16 is no target
}

TEST(WideCharToMultiByteTest, ConvertsLongTexts)
{
    const std::u16string text(100000, u'\u65E5');
    EXPECT_EQ(Convert(932, text).size(), 200000u);
}

TEST(GetCPInfoTest, DescribesSingleAndDoubleByteCodePages)
{
    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(1252, &info));
    EXPECT_EQ(info.MaxCharSize, 1u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    EXPECT_EQ(info.LeadByte[0], 0);
    EXPECT_EQ(info.LeadByte[1], 0);

    ASSERT_TRUE(GetCPInfo(932, &info));
    EXPECT_EQ(info.MaxCharSize, 2u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    const BYTE expectedLeadBytes[MAX_LEADBYTES] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(info.LeadByte, expectedLeadBytes, MAX_LEADBYTES), 0);

    ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
    EXPECT_EQ(info.MaxCharSize, 4u);

    EXPECT_FALSE(GetCPInfo(99999, &info));
    EXPECT_FALSE(GetCPInfo(1252, nullptr));
}

TEST(AnsiCodePageTest, FollowsTheSettingWhenAModuleAttaches)
{
    {
        ScopedSettings settings;
        settings.Set("QVX_ANSI_CODEPAGE", "932").Apply();
        EXPECT_EQ(GetACP(), 932u);
        CPINFO info{};
        ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
        EXPECT_EQ(info.MaxCharSize, 2u);
        EXPECT_EQ(Convert(CP_ACP, u"\u65E5"), "\x93\xFA");
    }
    EXPECT_EQ(GetACP(), 1252u);
    for (const char* unusable : {"", "abc", "99999", "0", "1252x", "-1"}) {
        ScopedSettings settings;
        settings.Set("QVX_ANSI_CODEPAGE", unusable).Apply();
        EXPECT_EQ(GetACP(), 1252u) << unusable;
    }
}

}  // namespace
