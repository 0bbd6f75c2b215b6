// wnsprintfW: conversions, flags, width and precision, and the bound.
#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

using namespace platform_test;

namespace {

// Compares the returned count with the length of the terminated text, so a wrong count fails a
// test even when the text is right. A mismatch returns a text starting with "<count ", which
// equals none of the expected strings. The text and its terminator must fit in 256 units.
template <typename... Args>
std::u16string Format(const char16_t* format, Args... args)
{
    WCHAR buffer[256];
    const int written = wnsprintfW(buffer, 256, format, args...);
    const std::u16string text(buffer);
    if (written != static_cast<int>(text.size()))
        return u"<count " + Widen(std::to_string(written)) + u" for " + text + u">";
    return text;
}

TEST(FormatTest, Conversions)
{
    EXPECT_EQ(Format(u".%d", 1252), u".1252");
    EXPECT_EQ(Format(u"%i|%d", -7, INT_MIN), u"-7|-2147483648");
    EXPECT_EQ(Format(u"%u", UINT_MAX), u"4294967295");
    EXPECT_EQ(Format(u"%x %X", 0xBEEFu, 0xBEEFu), u"beef BEEF");
    EXPECT_EQ(Format(u"%s and %s", u"this", u"that"), u"this and that");
    EXPECT_EQ(Format(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
    EXPECT_EQ(Format(u"%c%c", u'\u00E9', u'x'), u"\u00E9x");
    EXPECT_EQ(Format(u"100%%"), u"100%");
    // Pointers print as 16 upper-case digits without a prefix: six digits of value here, after ten
    // zeros.
    EXPECT_EQ(Format(u"%p", reinterpret_cast<void*>(0x1A2B3C)), u"00000000001A2B3C");
    EXPECT_EQ(Format(u"%p", static_cast<void*>(nullptr)), u"0000000000000000");
    EXPECT_EQ(Format(u"%hs", "narrow"), u"narrow");
    EXPECT_EQ(Format(u"%q"), u"q");  // not a conversion
    EXPECT_EQ(Format(u"end%"), u"end");
}

TEST(FormatTest, LengthModifiers)
{
    EXPECT_EQ(Format(u"%I64d", static_cast<long long>(-1234567890123LL)), u"-1234567890123");
    EXPECT_EQ(Format(u"%lld", static_cast<long long>(LLONG_MIN)), u"-9223372036854775808");
    EXPECT_EQ(Format(u"%I64X", static_cast<unsigned long long>(0xFEDCBA9876543210ULL)), u"FEDCBA9876543210");
    EXPECT_EQ(Format(u"%llu", static_cast<unsigned long long>(ULLONG_MAX)), u"18446744073709551615");
    // long is 32 bits, as on Windows.
    EXPECT_EQ(Format(u"%ld %lu %lx", -5L, 4000000000UL, 0xABCUL), u"-5 4000000000 abc");
    // The h modifier keeps the low 16 bits: 65535 read as signed is -1, and 65537 leaves 1.
    EXPECT_EQ(Format(u"%hd %hu", 65535, 65537), u"-1 1");
    EXPECT_EQ(Format(u"%I32d", 42), u"42");
}

TEST(FormatTest, FlagsWidthAndPrecision)
{
    EXPECT_EQ(Format(u"[%5d]", 42), u"[   42]");
    EXPECT_EQ(Format(u"[%-5d]", 42), u"[42   ]");
    // Zeros go between the sign and the digits, and the sign counts towards the width: one sign,
    // two zeros and two digits make 5.
    EXPECT_EQ(Format(u"[%05d]", -42), u"[-0042]");
    EXPECT_EQ(Format(u"[%08X]", 0x1A2Bu), u"[00001A2B]");
    // Left alignment overrides the zero flag, so the padding is spaces on the right.
    EXPECT_EQ(Format(u"[%-05d]", 7), u"[7    ]");
    EXPECT_EQ(Format(u"[%.3d]", 7), u"[007]");
    // Precision acts first and gives -007; the width of 6 then adds two spaces in front.
    EXPECT_EQ(Format(u"[%6.3d]", -7), u"[  -007]");
    EXPECT_EQ(Format(u"[%#x]", 255u), u"[0xff]");
    EXPECT_EQ(Format(u"[%5.5s]", u"12:34:56"), u"[12:34]");
    EXPECT_EQ(Format(u"[%5.5s]", u"1:2"), u"[  1:2]");
    EXPECT_EQ(Format(u"[%-6s]", u"ab"), u"[ab    ]");
    EXPECT_EQ(Format(u"[%.0s]", u"gone"), u"[]");
    EXPECT_EQ(Format(u"[%3c]", u'z'), u"[  z]");
    EXPECT_EQ(Format(u"/*                 %s  %5.5s", u"2024-05-01", u"09:15:30"),
              u"/*                 2024-05-01  09:15");
}

TEST(FormatTest, NeverWritesPastTheBound)
{
    WCHAR buffer[16];
    // Filling with a marker makes an element that the call left alone recognisable afterwards.
    auto reset = [&buffer] { std::fill(std::begin(buffer), std::end(buffer), u'#'); };

    reset();
    // The bound includes the terminator: 5 allows four characters and a null at index 4, so index
    // 5 must keep its marker.
    EXPECT_EQ(wnsprintfW(buffer, 5, u"abcdefgh"), 4);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(buffer[5], u'#');

    reset();
    // The whole text would have 15 characters. The count returned is what was stored, not what was
    // needed.
    EXPECT_EQ(wnsprintfW(buffer, 6, u"%s-%d", u"long text", 12345), 5);
    EXPECT_EQ(std::u16string(buffer), u"long ");
    EXPECT_EQ(buffer[6], u'#');

    reset();
    EXPECT_EQ(wnsprintfW(buffer, 4, u"%20d", 1), 3);  // padding counts against the bound too
    EXPECT_EQ(std::u16string(buffer), u"   ");

    reset();
    EXPECT_EQ(wnsprintfW(buffer, 1, u"abc"), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(buffer[1], u'#');

    reset();
    // With a bound of zero there is no room even for a terminator, so the buffer stays untouched.
    EXPECT_EQ(wnsprintfW(buffer, 0, u"abc"), 0);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(wnsprintfW(nullptr, 10, u"abc"), 0);

    reset();
    EXPECT_EQ(wnsprintfW(buffer, 16, nullptr), 0);
    EXPECT_EQ(buffer[0], u'\0');

    reset();
    EXPECT_EQ(wnsprintfW(buffer, 16, u"%99999999999999d", 5), 15);  // a huge width is no overflow
}

}  // namespace
