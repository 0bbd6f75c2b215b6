/*
 * Checks the plain C services of QVCORE as a caller on the host sees them: wide text to UTF-8,
 * resource texts, date and time texts, and opening files. The conversion cases run through one
 * parameterised test that first asks for the size and then writes into a buffer with a guard byte.
 * The date test changes a process-wide override and the file test changes the current folder, so
 * both put the earlier state back before they end.
 */
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"
#include "qvx_test.h"
#include "qvxerces/QVXMLHostTexts.h"

namespace {

using qvx::test::HexBytes;

// True when text has the shape of pattern, where '9' stands for any digit.
bool HasShape(WideStringView text, WideStringView pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= QV_TEXT('0') && text[i] <= QV_TEXT('9');
        // A '9' in the pattern accepts any digit but not a literal other character, so
        // "2024-02-29" fits "9999-99-99" while "2024/02/29" fails at index 4.
        if (pattern[i] == QV_TEXT('9') ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

struct Utf8Case {
    const char* name;
    const WCHAR* text;
    const char* bytes;  // expected, NUL-terminated
};

class WideToUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

// The size returned for a null buffer leaves out the terminator, and the second call is given that
// same size. The terminator still lands at buffer[size], so a caller must allocate size + 1 bytes.
TEST_P(WideToUtf8Test, CountsThenWritesTheBytesAndATerminator)
{
    const Utf8Case& c = GetParam();
    const std::string expected = c.bytes;
    const std::int32_t size = QVCORE_WideToUTF8(nullptr, c.text, 0);
    ASSERT_EQ(size, static_cast<std::int32_t>(expected.size()));
    // One extra byte takes the terminator and the last one is a guard. For the two-byte case the
    // buffer holds 4 bytes: text at 0 and 1, the NUL at 2, and 0x55 still at 3.
    std::string buffer(expected.size() + 2, '\x55');
    EXPECT_EQ(QVCORE_WideToUTF8(buffer.data(), c.text, size), size);
    EXPECT_EQ(HexBytes(buffer.substr(0, expected.size())), HexBytes(expected));
    EXPECT_EQ(buffer[expected.size()], '\0');
    EXPECT_EQ(buffer[expected.size() + 1], '\x55') << "nothing past the terminator";
}

// Each unpaired surrogate becomes EF BF BD, the UTF-8 form of U+FFFD. In HighBeforePair the first
// D83D is replaced alone, and the second still pairs with DE00 to give the four bytes of U+1F600.
INSTANTIATE_TEST_SUITE_P(Texts, WideToUtf8Test,
                         ::testing::Values(Utf8Case{"Empty", QV_TEXT(""), ""}, Utf8Case{"Ascii", QV_TEXT("abc"), "abc"},
                                           Utf8Case{"TwoBytes", QV_TEXT("\u00E9"), "\xC3\xA9"},
                                           Utf8Case{"ThreeBytes", QV_TEXT("\u20AC"), "\xE2\x82\xAC"},
                                           Utf8Case{"SurrogatePair", QV_TEXT("\U0001F600"), "\xF0\x9F\x98\x80"},
                                           Utf8Case{"LoneHighAtEnd", QV_TEXT("a\xD800"), "a\xEF\xBF\xBD"},
                                           Utf8Case{"LoneLow", QV_TEXT("\xDC00z"), "\xEF\xBF\xBDz"},
                                           Utf8Case{"HighBeforePair", QV_TEXT("\xD83D\xD83D\xDE00"),
                                                    "\xEF\xBF\xBD\xF0\x9F\x98\x80"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(WideToUtf8EdgeTest, ASmallSizeWritesOnlyWholeCharacters)
{
    char buffer[8] = {};
    // The 'a' uses one of the two bytes and the euro sign needs three, so writing stops there. The
    // 'b' would fit in the byte left over but is not written, since that would drop a character
    // from the middle.
    EXPECT_EQ(QVCORE_WideToUTF8(buffer, QV_TEXT("a\u20ACb"), 2), 1);
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(QVCORE_WideToUTF8(nullptr, nullptr, 0), 0);
    EXPECT_EQ(QVCORE_WideToUTF8(buffer, QV_TEXT("abc"), -1), 0);
}

TEST(HostTextTest, KnowsTheModuleTextsAndGivesEmptyForOthers)
{
    const auto countOf = [](WideStringView text, WideStringView what) {
        int count = 0;
        for (auto at = text.find(what); at != WideStringView::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    };
    for (std::uint32_t id : {QVXML_TEXT_PARSE_ERRORS, QVXML_TEXT_SKIPPED_ITEM, QVXML_TEXT_EMPTY_ELEMENT,
                             QVXML_TEXT_ROW_END, QVXML_TEXT_NULL_TEXT}) {
        const WideStringView text = QVCORE_GetResourceText(id);
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(countOf(text, QV_TEXT("%")), 0) << id;
    }
    // Equal counts of "%s" and "%" prove that the text has no other format specifier, so it takes
    // exactly two string arguments.
    EXPECT_EQ(countOf(QVCORE_GetResourceText(QVXML_TEXT_TRACE_ATTRIBUTE), QV_TEXT("%s")), 2);
    EXPECT_EQ(countOf(QVCORE_GetResourceText(QVXML_TEXT_TRACE_ATTRIBUTE), QV_TEXT("%")), 2);
    EXPECT_EQ(countOf(QVCORE_GetResourceText(QVXML_TEXT_TRACE_ELEMENT), QV_TEXT("%s")), 1);
    EXPECT_EQ(countOf(QVCORE_GetResourceText(QVXML_TEXT_TRACE_ELEMENT), QV_TEXT("%")), 1);
    for (std::uint32_t id : {0u, 1105u, 1119u, 99999u}) {
        // An unknown id yields a pointer to an empty text, not null. This has to be an ASSERT
        // because the next line reads through the pointer.
        ASSERT_NE(QVCORE_GetResourceText(id), nullptr);
        EXPECT_EQ(QVCORE_GetResourceText(id)[0], 0) << id;
    }
}

TEST(DateTimeTest, GivesTheLocalDateAndTimeOrTheFixedTexts)
{
    WCHAR date[QVCORE_DATETIME_CHARS];
    WCHAR time[QVCORE_DATETIME_CHARS];
    QVCORE_GetDateTimeText(date, time);
    EXPECT_TRUE(HasShape(date, QV_TEXT("9999-99-99"))) << qvx::test::Utf8(date);
    EXPECT_TRUE(HasShape(time, QV_TEXT("99:99:99"))) << qvx::test::Utf8(time);

    QVCORE_TestSetDateTime(QV_TEXT("2024-02-29"), QV_TEXT("23:59:58"));
    QVCORE_GetDateTimeText(date, time);
    EXPECT_U16_EQ(QV_TEXT("2024-02-29"), date);
    EXPECT_U16_EQ(QV_TEXT("23:59:58"), time);
    QVCORE_GetDateTimeText(nullptr, time);  // one buffer alone is fine

    // Longer texts are cut to fit the 20-character buffers.
    WCHAR guarded[QVCORE_DATETIME_CHARS + 1];
    // The extra element lies just past the size the service may fill. The 25-character date is cut
    // to 19 characters plus a terminator, and the '#' must survive.
    guarded[QVCORE_DATETIME_CHARS] = QV_TEXT('#');
    QVCORE_TestSetDateTime(QV_TEXT("0123456789012345678901234"), QV_TEXT(""));
    QVCORE_GetDateTimeText(guarded, time);
    EXPECT_U16_EQ(QV_TEXT("0123456789012345678"), guarded);
    EXPECT_EQ(guarded[QVCORE_DATETIME_CHARS], QV_TEXT('#'));
    EXPECT_U16_EQ(QV_TEXT(""), time);

    // Null for both texts ends the override. The cut text set above does not have the shape of a
    // date, so the check below would notice if it were still in force.
    QVCORE_TestSetDateTime(nullptr, nullptr);
    QVCORE_GetDateTimeText(date, time);
    EXPECT_TRUE(HasShape(date, QV_TEXT("9999-99-99"))) << qvx::test::Utf8(date);
}

TEST(OpenFileTest, CreatesOpensAndTakesABareNameFromTheCurrentFolder)
{
    QVX_SKIP_ON_WINDOWS("removing a file that is still open");
    qvx::test::TemporaryFolder folder;
    const std::string path = (folder / "log \u00E9.bin").string();
    // The folder's name is ASCII; the file's name has one non-ASCII character.
    WideString widePath;
    for (const unsigned char byte : folder.Path().string())
        widePath += static_cast<WCHAR>(byte);
    widePath += QV_TEXT("/log \u00E9.bin");

    // This must run before the file is created, as it shows that OF_READWRITE without OF_CREATE
    // does not make one.
    EXPECT_EQ(QVCORE_OpenFile(widePath.c_str(), nullptr, OF_READWRITE), HFILE_ERROR) << "missing file";
    OFSTRUCT status{};
    HFILE file = QVCORE_OpenFile(widePath.c_str(), &status, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "\xFF\xFE", 2), 2u);
    _lclose(file);
    EXPECT_EQ(qvx::test::ReadFileBytes(path), std::string("\xFF\xFE"));

    const std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(folder.Path().string().c_str()), 0);
    file = QVCORE_OpenFile(QV_TEXT("log \u00E9.bin"), nullptr, OF_READWRITE);
    // An EXPECT and not an ASSERT, so that a failure still reaches the chdir that restores the
    // current folder, which the whole process shares.
    EXPECT_NE(file, HFILE_ERROR);
    if (file != HFILE_ERROR) {
        char bytes[4] = {};
        EXPECT_EQ(_lread(file, bytes, 4), 2u);
        _lclose(file);
    }
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(QVCORE_OpenFile(nullptr, nullptr, OF_READWRITE), HFILE_ERROR);
}

}  // namespace
