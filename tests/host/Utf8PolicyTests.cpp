// The platform layer's UTF-8 and UTF-16 conversion, well-formed only, that
// qvxml reads its command line with: on Linux the layer's own over ICU, on
// Windows the system's. Both must give these results.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "qvplatform/utf8.h"
#include "qvx_test.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using qvx::test::HexBytes;

// The UTF-16 units in hex, so that a failure shows each surrogate.
std::string HexUnits(std::optional<WideString> text)
{
    // A refused conversion prints as "(none)" and an empty text as an empty string, so the two
    // cannot be taken for each other in a comparison.
    if (!text)
        return "(none)";
    std::string hex;
    for (const WCHAR unit : *text) {
        // Four hex digits, a space and the terminator take 6 of the 8 characters, as a unit is at
        // most FFFF.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X ", static_cast<unsigned>(unit));
        hex += digits;
    }
    return hex;
}

// The counterpart for bytes, with the same mark for a refused conversion.
std::string HexBytesOf(const std::optional<std::string>& bytes) { return bytes ? HexBytes(*bytes) : "(none)"; }

struct BytesCase {
    const char* name;
    // A view with its own length, since some cases have a zero byte in the middle.
    std::string_view bytes;
    std::optional<WideString> text;  // none: refused
};

class WellFormedUtf8ToWideTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(WellFormedUtf8ToWideTest, TakesWellFormedUtf8ExactlyAndRefusesTheRest)
{
    const BytesCase& c = GetParam();
    // Both sides are compared as hex text, so a failure prints the units, including those that
    // have no visible form.
    EXPECT_EQ(HexUnits(WellFormedUtf8ToWide(c.bytes)), HexUnits(c.text));
}

// The length is given because construction from the pointer alone would stop at the inner zero and
// leave just "a".
const WideString kNulInside(QV_TEXT("a\0b"), 3);

// The four bytes F0 9F 98 80 encode U+1F600. Less 0x10000 that is 0xF600, whose upper ten bits
// 0x3D give D83D and whose lower ten bits 0x200 give DE00. Refused input includes longer forms of
// short characters, such as C1 BF for U+007F, surrogates encoded as bytes even when they form a
// pair, and F4 90 80 80, which would be U+110000, one past the last code point. The last case puts
// the bad byte behind a zero, so a conversion that stopped there would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, WellFormedUtf8ToWideTest,
    ::testing::Values(
        BytesCase{"Empty", ""sv, WideString()}, BytesCase{"Ascii", "abc"sv, WideString(QV_TEXT("abc"))},
        BytesCase{"NulInside", "a\0b"sv, kNulInside},
        BytesCase{"TwoBytes", "\xC3\xA9"sv, WideString(QV_TEXT("\u00E9"))},
        BytesCase{"ThreeBytes", "\xE2\x82\xAC"sv, WideString(QV_TEXT("\u20AC"))},
        BytesCase{"FourBytesAsASurrogatePair", "\xF0\x9F\x98\x80"sv, WideString(QV_TEXT("\xD83D\xDE00"))},
        BytesCase{"Highest", "\xF4\x8F\xBF\xBF"sv, WideString(QV_TEXT("\xDBFF\xDFFF"))},
        BytesCase{"ReplacementCharacterItself", "\xEF\xBF\xBD"sv, WideString(QV_TEXT("\xFFFD"))},
        BytesCase{"NonCharacter", "\xEF\xBF\xBF"sv, WideString(QV_TEXT("\xFFFF"))},
        BytesCase{"ByteOrderMarkIsACharacter", "\xEF\xBB\xBFx"sv, WideString(QV_TEXT("\xFEFFx"))},
        BytesCase{"LoneContinuation", "a\x80"sv, std::nullopt}, BytesCase{"CutShortAtEnd", "a\xE2\x82"sv, std::nullopt},
        BytesCase{"CutShortByAnAsciiByte", "\xC3("sv, std::nullopt},
        BytesCase{"OverlongNul", "\xC0\x80"sv, std::nullopt}, BytesCase{"OverlongTwoBytes", "\xC1\xBF"sv, std::nullopt},
        BytesCase{"OverlongThreeBytes", "\xE0\x9F\xBF"sv, std::nullopt},
        BytesCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF"sv, std::nullopt},
        BytesCase{"EncodedLoneHighSurrogate", "\xED\xA0\x80"sv, std::nullopt},
        BytesCase{"EncodedLoneLowSurrogate", "\xED\xBF\xBF"sv, std::nullopt},
        BytesCase{"EncodedSurrogatePair", "\xED\xA0\xBD\xED\xB8\x80"sv, std::nullopt},
        BytesCase{"AboveTheLastCodePoint", "\xF4\x90\x80\x80"sv, std::nullopt},
        BytesCase{"LeadF5", "\xF5\x80\x80\x80"sv, std::nullopt},
        BytesCase{"FiveBytes", "\xF8\x88\x80\x80\x80"sv, std::nullopt}, BytesCase{"ByteFF", "\xFF"sv, std::nullopt},
        BytesCase{"IllFormedAfterNul", "a\0\x80"sv, std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct TextCase {
    const char* name;
    // The view does not own its text; the literals and kNulInside used below live as long as the
    // program.
    WideStringView text;
    std::optional<std::string> bytes;  // none: refused
};

class WellFormedWideToUtf8Test : public ::testing::TestWithParam<TextCase> {};

TEST_P(WellFormedWideToUtf8Test, TakesPairedSurrogatesAndRefusesUnpairedOnes)
{
    const TextCase& c = GetParam();
    // A refused text has to give no result at all, not a shortened text or one with replacement
    // characters.
    EXPECT_EQ(HexBytesOf(WellFormedWideToUtf8(c.text)), HexBytesOf(c.bytes));
}

// A high surrogate has to be followed directly by a low one. In D83D D83D DE00 the last two units
// form a pair, but the first is left alone and the whole text is refused. DE00 D83D has both kinds
// in the wrong order, so neither is paired. The last case gives its length of 3 so that the view
// reaches the lone DC00 behind the zero; measured by its terminator, the text would be just "a"
// and would convert.
INSTANTIATE_TEST_SUITE_P(
    Texts, WellFormedWideToUtf8Test,
    ::testing::Values(TextCase{"Empty", WideStringView(), ""s}, TextCase{"Ascii", QV_TEXT("abc"), "abc"s},
                      TextCase{"NulInside", kNulInside, "a\0b"s}, TextCase{"TwoBytes", QV_TEXT("\u00E9"), "\xC3\xA9"s},
                      TextCase{"ThreeBytes", QV_TEXT("\u20AC"), "\xE2\x82\xAC"s},
                      TextCase{"SurrogatePair", QV_TEXT("\xD83D\xDE00"), "\xF0\x9F\x98\x80"s},
                      TextCase{"Highest", QV_TEXT("\xDBFF\xDFFF"), "\xF4\x8F\xBF\xBF"s},
                      TextCase{"NonCharacter", QV_TEXT("\xFFFF"), "\xEF\xBF\xBF"s},
                      TextCase{"LoneHighAlone", QV_TEXT("\xD800"), std::nullopt},
                      TextCase{"LoneHighAtEnd", QV_TEXT("a\xD800"), std::nullopt},
                      TextCase{"LoneHighBeforeALetter", QV_TEXT("\xD800z"), std::nullopt},
                      TextCase{"HighBeforeAPair", QV_TEXT("\xD83D\xD83D\xDE00"), std::nullopt},
                      TextCase{"LoneLow", QV_TEXT("\xDC00z"), std::nullopt},
                      TextCase{"LowBeforeHigh", QV_TEXT("\xDE00\xD83D"), std::nullopt},
                      TextCase{"UnpairedAfterNul", WideStringView(QV_TEXT("a\0\xDC00"), 3), std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
