// Code pages: WideCharToMultiByte, exact conversion of file names without best
// fit, MultiByteToWideChar and GetCPInfo on 1252, 932, 950 and UTF-8, and the
// ANSI code page setting.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

using namespace platform_test;

namespace {

// Converts with a buffer sized by a first size-only call.
std::string Convert(UINT codePage, const std::u16string& text, const char* defaultChar = nullptr,
                    BOOL* usedDefault = nullptr, DWORD flags = 0)
{
    const int cch = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(codePage, flags, text.data(), cch, nullptr, 0, defaultChar, usedDefault);
    if (size <= 0)
        return "<failed>";
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(codePage, flags, text.data(), cch, bytes.data(), size, defaultChar, usedDefault) != size)
        return "<second call differs>";
    return bytes;
}

// Converts back with a buffer sized by a first size-only call; none on failure.
std::optional<std::u16string> ConvertBack(UINT codePage, const std::string& bytes, DWORD flags = 0)
{
    const int cb = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(codePage, flags, bytes.data(), cb, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::u16string text(static_cast<std::size_t>(size), u'\0');
    if (MultiByteToWideChar(codePage, flags, bytes.data(), cb, text.data(), size) != size)
        return std::u16string(u"<second call differs>");
    return text;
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
        {1252, u"\u20AC\u2019", "\x80\x92", false},  // euro sign and right quote live in 0x80-0x9F
        {1252, u"\uFF21", "A", false},               // fullwidth A: best fit
        {1252, u"x\u65E5y", "x?y", true},            // no Japanese in 1252
        {1252, u"\U0001F600", "?", true},            // a surrogate pair, one character
        {1252,
         std::u16string(u"a\xD800"
                        "b\xDC00",
                        4),
         "a?b?", true},  // unpaired surrogates
        {932, u"\u65E5\u672C", "\x93\xFA\x96\x7B", false},
        {932, u"a\uFF71", "a\xB1", false},  // half-width katakana: one byte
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

// A file name that must reach the disk as it is: either it converts exactly,
// and back to the same text, or the conversion says that it did not.
struct FileNameCase {
    UINT codePage;
    std::u16string name;
    std::string bytes;
    bool exact;
};

TEST(WideCharToMultiByteTest, WithoutBestFitFileNamesConvertExactlyOrSaySo)
{
    const std::u16string loneLead(u"a\xD800.txt", 6);
    const std::u16string loneTrail(
        u"\xDC00"
        u"b",
        2);
    const std::u16string leadAtEnd(u"x\xD83D", 2);
    const std::vector<FileNameCase> cases = {
        {1252, u"plain-ASCII_name 1.txt", "plain-ASCII_name 1.txt", true},
        {1252, u"caf\u00E9 na\u00EFve \u00C5ngstr\u00F6m \u00FF.txt", "caf\xE9 na\xEFve \xC5ngstr\xF6m \xFF.txt", true},
        {1252, u"\u20ACuro \u2018q\u2019.txt", "\x80uro \x91q\x92.txt", true},
        {1252, u"\u4E2D.txt", "?.txt", false},
        {1252, u"\uFF0E\uFF0E\uFF0Fesc.txt", "???esc.txt", false},  // never "../esc.txt"
        {1252, u"sub\uFF0Ffw.txt", "sub?fw.txt", false},            // never "sub/fw.txt"
        {1252, u"\uFF21.txt", "?.txt", false},
        {1252, u"zero\u200Bwidth\uFEFF.txt", "zero?width?.txt", false},  // never dropped
        {1252, loneLead, "a?.txt", false},
        {1252, loneTrail, "?b", false},
        {1252, leadAtEnd, "x?", false},
        {932, u"\u4E2D.txt", "\x92\x86.txt", true},
        {932, u"\uFF0E\uFF0E\uFF0Fesc.txt",
         "\x81\x44\x81\x44\x81\x5E"
         "esc.txt",
         true},
        {932, u"\u65E5\u672C a\uFF71.txt", "\x93\xFA\x96\x7B a\xB1.txt", true},
        {932, u"caf\u00E9.txt", "caf?.txt", false},
        {932, u"\uF86F.txt", "?.txt", false},  // a private-use look-alike of U+2116
        {932, loneLead, "a?.txt", false},
        {950, u"\u4E2D.txt", "\xA4\xA4.txt", true},
        {950, u"\uFF0E\uFF0E\uFF0Fesc.txt",
         "\xA1\x44\xA1\x44\xA1\xFE"
         "esc.txt",
         true},
        {950, u"caf\u00E9.txt", "caf?.txt", false},  // never "cafe.txt"
        {950, u"\u00A5100.txt", "?100.txt", false},
        {950, loneTrail, "?b", false},
    };
    for (const FileNameCase& each : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << each.codePage << " name " << Narrow(each.name));
        BOOL usedDefault = 2;
        const std::string bytes = Convert(each.codePage, each.name, nullptr, &usedDefault, WC_NO_BEST_FIT_CHARS);
        EXPECT_EQ(bytes, each.bytes);
        EXPECT_EQ(usedDefault, each.exact ? FALSE : TRUE);
        const std::optional<std::u16string> back = ConvertBack(each.codePage, bytes, MB_ERR_INVALID_CHARS);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back == each.name, each.exact);
    }
}

TEST(WideCharToMultiByteTest, InUtf8FileNamesAreCheckedByTheRoundTrip)
{
    // UTF-8 has no default character to report, as on Windows: an unpaired
    // surrogate becomes U+FFFD, which the conversion back shows.
    const std::vector<FileNameCase> cases = {
        {CP_UTF8, u"plain.txt", "plain.txt", true},
        {CP_UTF8, u"\u4E2D \uFF0E\uFF0F caf\u00E9 \U0001F600.txt",
         "\xE4\xB8\xAD \xEF\xBC\x8E\xEF\xBC\x8F caf\xC3\xA9 \xF0\x9F\x98\x80.txt", true},
        {CP_UTF8, std::u16string(u"a\xD800.txt", 6), "a\xEF\xBF\xBD.txt", false},
        {CP_UTF8, std::u16string(u"\xDC00", 1), "\xEF\xBF\xBD", false},
    };
    for (const FileNameCase& each : cases) {
        SCOPED_TRACE(Narrow(each.name));
        const std::string bytes = Convert(CP_UTF8, each.name);
        EXPECT_EQ(bytes, each.bytes);
        EXPECT_EQ(ConvertBack(CP_UTF8, bytes, MB_ERR_INVALID_CHARS) == each.name, each.exact);
    }
    // As on Windows, UTF-8 takes no flags.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, nullptr, 0, nullptr, nullptr), 0);
}

TEST(WideCharToMultiByteTest, WithoutBestFitTheCallersDefaultCharacterStands)
{
    BOOL usedDefault = FALSE;
    EXPECT_EQ(Convert(1252, u"a\uFF0F", "#", &usedDefault, WC_NO_BEST_FIT_CHARS), "a#");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(Convert(932, u"\u00E9", "\x81\x48", &usedDefault, WC_NO_BEST_FIT_CHARS), "\x81\x48");
    EXPECT_TRUE(usedDefault);
    // The flag changes only what has no exact mapping; the best fit is still
    // there without it.
    EXPECT_EQ(Convert(1252, u"\uFF0E\uFF0E\uFF0Fesc.txt"), "../esc.txt");
    EXPECT_EQ(Convert(950, u"caf\u00E9.txt"), "cafe.txt");
    EXPECT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
}

struct BytesCase {
    UINT codePage;
    std::string bytes;
    DWORD flags;
    std::optional<std::u16string> text;  // none: the conversion fails
};

TEST(MultiByteToWideCharTest, ConvertsAsTheCodePageDoesAndRefusesInvalidBytesWhenAsked)
{
    const std::vector<BytesCase> cases = {
        {1252, "caf\xE9 \x80\x92", 0, u"caf\u00E9 \u20AC\u2019"},
        {1252, "\x81", MB_ERR_INVALID_CHARS, u"\u0081"},
        {1252, std::string("a\0b", 3), 0, std::u16string(u"a\0b", 3)},  // a NUL inside the count is converted
        {932, "\x93\xFA\x96\x7B a\xB1", MB_ERR_INVALID_CHARS, u"\u65E5\u672C a\uFF71"},
        {932, "a\x81\x20", MB_ERR_INVALID_CHARS, std::nullopt},  // no trail byte
        {932, "a\x81", MB_ERR_INVALID_CHARS, std::nullopt},      // cut after a lead byte
        {950, "\xA4\xA4.txt", MB_ERR_INVALID_CHARS, u"\u4E2D.txt"},
        {CP_UTF8, "\xC3\xA9\xF0\x9F\x98\x80", MB_ERR_INVALID_CHARS, u"\u00E9\U0001F600"},
        {CP_UTF8, "a\xC3(", 0, u"a\uFFFD("},
        {CP_UTF8, "a\xC3(", MB_ERR_INVALID_CHARS, std::nullopt},
        {CP_UTF8, "\xED\xA0\x80", MB_ERR_INVALID_CHARS, std::nullopt},  // an encoded surrogate
        {CP_UTF8, "\xC0\xAF", MB_ERR_INVALID_CHARS, std::nullopt},      // an overlong '/'
    };
    for (const BytesCase& each : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << each.codePage << " flags " << each.flags << " bytes "
                                        << testing::PrintToString(each.bytes));
        const std::optional<std::u16string> text = ConvertBack(each.codePage, each.bytes, each.flags);
        EXPECT_EQ(text.has_value(), each.text.has_value());
        if (text && each.text) {
            EXPECT_EQ(Narrow(*text), Narrow(*each.text));
            EXPECT_TRUE(*text == *each.text);
        }
    }
    // Without the flag, bytes the code page cannot read still give text.
    EXPECT_TRUE(ConvertBack(932, "a\x81\x20"));
}

TEST(MultiByteToWideCharTest, SizesTerminatorsAndBadArguments)
{
    // -1: the text ends at its terminator, which is converted and counted.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4);
    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'X');
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, buffer, 8), 4);
    EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"abc\0X", 5));
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "", -1, buffer, 8), 1);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA", -1, nullptr, 0), 2);

    // A buffer too small fails whole.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abcdef", -1, buffer, 3), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, buffer, 1), 0);  // needs two units

    EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -2, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, nullptr, 3), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, buffer, -1), 0);
    EXPECT_EQ(MultiByteToWideChar(99999, 0, "abc", 3, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(1200, 0, "abc", 3, nullptr, 0), 0);
    // As on Windows, UTF-8 takes no flag but MB_ERR_INVALID_CHARS.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0x1, "abc", 3, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0x1, "abc", 3, nullptr, 0), 3);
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
        EXPECT_EQ(ConvertBack(CP_ACP, "\x93\xFA"), std::u16string(u"\u65E5"));
    }
    EXPECT_EQ(GetACP(), 1252u);
    for (const char* unusable : {"", "abc", "99999", "0", "1252x", "-1"}) {
        ScopedSettings settings;
        settings.Set("QVX_ANSI_CODEPAGE", unusable).Apply();
        EXPECT_EQ(GetACP(), 1252u) << unusable;
    }
}

// Locales of a single-byte character set are made for the test (localedef,
// into a folder that LOCPATH names), since a system has few installed.
class LocaleCodePageTest : public ::testing::Test {
protected:
    // Makes the locale name (language_TERRITORY.CHARSET) in the folder.
    void MakeLocale(const std::string& name)
    {
        const std::size_t dot = name.find('.');
        const std::string command = "localedef -i " + name.substr(0, dot) + " -f " + name.substr(dot + 1) + " '" +
                                    m_locales.File(name) + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    ScratchFolder m_locales;
};

TEST_F(LocaleCodePageTest, WithoutTheSettingTheLocalesCharacterSetChooses)
{
    struct Case {
        const char* variable;
        const char* locale;
        UINT codePage;
    };
    const Case cases[] = {
        {"LC_ALL", "C", 1252},
        {"LC_ALL", "POSIX", 1252},
        {"LC_ALL", "C.UTF-8", 65001},
        {"LC_CTYPE", "C.UTF-8", 65001},
        {"LANG", "C.UTF-8", 65001},
        {"LC_ALL", "ru_RU.KOI8-R", 20866},
        {"LC_ALL", "en_US.ISO-8859-15", 28605},
        {"LANG", "ru_RU.CP1251", 1251},
        // Windows' code page of ISO-8859-1 is none that the layer converts.
        {"LC_ALL", "en_US.ISO-8859-1", 1252},
        // No single-byte set, and no Windows code page of its own here.
        {"LC_ALL", "ja_JP.EUC-JP", 1252},
        // Not installed: the C locale.
        {"LC_ALL", "xx_YY.UTF-8", 1252},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.variable) + "=" + each.locale);
        if (std::strchr(each.locale, '_') != nullptr && std::string(each.locale).rfind("xx_", 0) != 0)
            MakeLocale(each.locale);
        ScopedSettings settings;
        settings.Set("LOCPATH", m_locales.Path()).Unset("LC_ALL").Unset("LC_CTYPE").Unset("LANG");
        settings.Set(each.variable, each.locale).Apply();
        EXPECT_EQ(GetACP(), each.codePage);
    }
    // LC_ALL before LC_CTYPE before LANG, and the setting before them all.
    ScopedSettings settings;
    settings.Set("LC_ALL", "C").Set("LC_CTYPE", "C.UTF-8").Set("LANG", "C.UTF-8").Apply();
    EXPECT_EQ(GetACP(), 1252u);
    settings.Unset("LC_ALL").Set("LANG", "C").Apply();
    EXPECT_EQ(GetACP(), 65001u);
    settings.Set("QVX_ANSI_CODEPAGE", "932").Apply();
    EXPECT_EQ(GetACP(), 932u);
}

}  // namespace
