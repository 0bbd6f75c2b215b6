// The runtime locale: accepted and refused names, the composite name of
// LC_ALL, the returned text under several threads, and wcstombs in the
// LC_CTYPE code page.
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

using namespace platform_test;

namespace {

// Drives _wsetlocale and wcstombs and compares their answers with fixed expectations. The locale
// belongs to the whole process, so the fixture puts it back to C around each test, and a test can
// count on C for what it does not set. Names are set by one call and read back through Query,
// which shows whether a refused change left a trace. The thread tests hold returned pointers
// across other calls; the conversion tests set a code page, then both convert and measure the same
// text.
class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(_wsetlocale(CRT_LC_ALL, u"C"), nullptr); }
    void TearDown() override { _wsetlocale(CRT_LC_ALL, u"C"); }

    // A null name asks without setting. The answer is copied at once, so later calls cannot affect
    // it, and a null answer becomes a text that no test expects, which gives a readable mismatch.
    static std::u16string Query(int category)
    {
        const WCHAR* name = _wsetlocale(category, nullptr);
        return name != nullptr ? std::u16string(name) : std::u16string(u"<null>");
    }
};

TEST_F(LocaleTest, AcceptsWindowsStyleNames)
{
    struct Case {
        const char16_t* given;
        const char16_t* inForce;
    };
    // Names come back in a normal form: .ACP in either case and the empty name resolve to the ANSI
    // code page, and .01252 loses its leading zero. The .1252 for .ACP and the empty name depends
    // on the environment that main prepares.
    const std::vector<Case> cases = {
        {u"C", u"C"},        {u".1252", u".1252"}, {u".932", u".932"}, {u".65001", u".65001"},
        {u".ACP", u".1252"}, {u".acp", u".1252"},  {u"", u".1252"},    {u".01252", u".1252"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(Narrow(each.given));
        const WCHAR* result = _wsetlocale(CRT_LC_ALL, each.given);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(std::u16string(result), each.inForce);
        // With all categories alike, the query for CRT_LC_ALL gives the plain name and not a
        // composite, so one expectation serves the whole loop.
        for (int category = CRT_LC_ALL; category <= CRT_LC_MAX; ++category)
            EXPECT_EQ(Query(category), each.inForce);
    }
}

TEST_F(LocaleTest, RefusedNamesChangeNothing)
{
    ASSERT_NE(_wsetlocale(CRT_LC_ALL, u".932"), nullptr);
    for (const char16_t* name : {u"Klingon", u".99999", u"en_US.UTF-8", u".", u".12a", u"c", u".0", u".1200", u"POSIX",
                                 u"LC_CTYPE=.1252", u".1234567"}) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_EQ(_wsetlocale(CRT_LC_CTYPE, name), nullptr);
        // Asking for CRT_LC_ALL covers the other categories too: had only LC_CTYPE changed, the
        // answer would be a composite.
        EXPECT_EQ(Query(CRT_LC_ALL), u".932");
    }
}

TEST_F(LocaleTest, CategoriesOutsideTheRangeAreRefused)
{
    for (int category : {-1, 6, 100}) {
        EXPECT_EQ(_wsetlocale(category, nullptr), nullptr);
        EXPECT_EQ(_wsetlocale(category, u"C"), nullptr);
    }
    EXPECT_EQ(Query(CRT_LC_ALL), u"C");
}

TEST_F(LocaleTest, DifferingCategoriesGiveTheCompositeNameWhichSetsThemBack)
{
    ASSERT_NE(_wsetlocale(CRT_LC_ALL, u".1252"), nullptr);
    const WCHAR* result = _wsetlocale(CRT_LC_CTYPE, u".932");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::u16string(result), u".932");
    const std::u16string composite = Query(CRT_LC_ALL);
    EXPECT_EQ(composite, u"LC_COLLATE=.1252;LC_CTYPE=.932;LC_MONETARY=.1252;LC_NUMERIC=.1252;LC_TIME=.1252");

    ASSERT_NE(_wsetlocale(CRT_LC_ALL, u"C"), nullptr);
    result = _wsetlocale(CRT_LC_ALL, composite.c_str());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::u16string(result), composite);
    EXPECT_EQ(Query(CRT_LC_CTYPE), u".932");

    // A composite with one bad part changes nothing.
    EXPECT_EQ(_wsetlocale(CRT_LC_ALL, u"LC_COLLATE=C;LC_CTYPE=Klingon"), nullptr);
    EXPECT_EQ(_wsetlocale(CRT_LC_ALL, u"LC_WHATEVER=C"), nullptr);
    // The composite in force has LC_COLLATE=.1252. Had the valid first part of the refused name
    // been applied before the second part failed, this would read LC_COLLATE=C.
    EXPECT_EQ(Query(CRT_LC_ALL), composite);
}

TEST_F(LocaleTest, ReturnedNamesStayValidUntilTheNextCall)
{
    const WCHAR* collate = _wsetlocale(CRT_LC_COLLATE, u".1252");
    ASSERT_NE(collate, nullptr);
    const WCHAR* time = _wsetlocale(CRT_LC_TIME, nullptr);
    ASSERT_NE(time, nullptr);
    // Read after the query for LC_TIME: the text returned for one category must survive a call
    // about another.
    EXPECT_EQ(std::u16string(collate), u".1252");
    EXPECT_EQ(std::u16string(time), u"C");
}

TEST_F(LocaleTest, ReturnedTextStaysIntactWhileOtherThreadsCall)
{
    // A composite name is long enough to live on the heap, where another
    // thread's call would free it.
    ASSERT_NE(_wsetlocale(CRT_LC_ALL, u".1252"), nullptr);
    ASSERT_NE(_wsetlocale(CRT_LC_CTYPE, u".932"), nullptr);
    const WCHAR* mine = _wsetlocale(CRT_LC_ALL, nullptr);
    ASSERT_NE(mine, nullptr);
    const std::u16string expected = mine;

    std::thread other([] {
        for (const char16_t* ctype : {u".65001", u".1252", u"C"}) {
            _wsetlocale(CRT_LC_CTYPE, ctype);
            _wsetlocale(CRT_LC_ALL, nullptr);
        }
    });
    // Joining first makes sure that all six calls have happened, so the comparison does not hang
    // on timing.
    other.join();
    EXPECT_EQ(std::u16string(mine), expected);
    EXPECT_EQ(Query(CRT_LC_CTYPE), u"C");  // the locale itself is shared
}

TEST_F(LocaleTest, ThreadsSettingAndQueryingAtOnceReadWholeNames)
{
    const std::vector<std::u16string> ctypes = {u".1252", u".932", u".65001", u"C"};
    std::set<std::u16string> wellFormed;
    for (const std::u16string& ctype : ctypes)
        wellFormed.insert(u"LC_COLLATE=C;LC_CTYPE=" + ctype + u";LC_MONETARY=C;LC_NUMERIC=C;LC_TIME=C");
    wellFormed.insert(u"C");

    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::atomic<int> malformed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Shifts the choice by the thread number, so that neighbours set different names
                // in the same round: in round 0 thread 0 takes .1252, thread 1 .932, and thread 4
                // .1252 again.
                const std::u16string& ctype = ctypes[static_cast<std::size_t>(t + round) % ctypes.size()];
                const WCHAR* set = _wsetlocale(CRT_LC_CTYPE, ctype.c_str());
                const WCHAR* all = _wsetlocale(CRT_LC_ALL, nullptr);
                // The set call must return the name this thread gave, even if another thread has
                // replaced it since. The query may see any thread's name, so it is checked only
                // for being one of the whole names.
                if (set == nullptr || all == nullptr || std::u16string(set) != ctype ||
                    wellFormed.count(std::u16string(all)) == 0)
                    ++malformed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(malformed.load(), 0);
}

struct NarrowCase {
    const char16_t* locale;
    std::u16string text;
    std::size_t count;
    std::size_t result;
    std::string bytes;   // what lands in the buffer, terminator included when written
    std::size_t needed;  // the answer for a null target
};

TEST_F(LocaleTest, WcstombsConvertsInTheCharacterTypeCodePage)
{
    constexpr auto kFailed = static_cast<std::size_t>(-1);
    // Texts with a terminator are built with an explicit length, as a plain literal would end at
    // the first zero byte. The euro row splits its literal because \x805 would be read as one
    // escape. In failed rows bytes is empty and is not compared.
    const std::vector<NarrowCase> cases = {
        {u"C", u"UTF-16LE", 50, 8, std::string("UTF-16LE\0", 9), 8},
        {u"C", u"\u00E9", 50, 1, std::string("\xE9\0", 2), 1},
        {u"C", u"\u65E5", 50, kFailed, "", kFailed},
        {u".1252", u"\u20AC5", 50, 2,
         std::string("\x80"
                     "5\0",
                     3),
         2},
        {u".1252", u"\u65E5", 50, kFailed, "", kFailed},
        {u".1252", u"\uFF21", 50, kFailed, "", kFailed},  // no best fit here
        {u".1252", std::u16string(u"a\xD800", 2), 50, kFailed, "", kFailed},
        {u".932", u"\u65E5\u672C", 50, 4, std::string("\x93\xFA\x96\x7B\0", 5), 4},
        {u".932", u"\u65E5\u672C", 4, 4, "\x93\xFA\x96\x7B", 4},  // full: no terminator
        {u".932", u"\u65E5\u672C", 3, 2, "\x93\xFA", 4},          // never half a character
        {u".932", u"\u65E5\u672C", 1, 0, "", 4},
        {u".932", u"a\u65E5", 0, 0, "", 3},
        {u".932", u"a\u65E5\u00E9", 1, 1, "a", kFailed},  // stops before what it cannot convert
        {u".65001", u"\U0001F600", 50, 4, std::string("\xF0\x9F\x98\x80\0", 5), 4},
        {u".65001", u"\U0001F600", 3, 0, "", 4},
    };
    for (const NarrowCase& each : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(each.locale) << " " << Narrow(each.text) << " count " << each.count);
        ASSERT_NE(_wsetlocale(CRT_LC_ALL, each.locale), nullptr);
        char buffer[64];
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(wcstombs(buffer, each.text.c_str(), each.count), each.result);
        if (each.result != kFailed) {
            EXPECT_EQ(std::string(buffer, each.bytes.size()), each.bytes);
            EXPECT_EQ(buffer[each.bytes.size()], 'X');  // nothing written beyond
        }
        EXPECT_EQ(wcstombs(nullptr, each.text.c_str(), 0), each.needed);
    }
}

TEST_F(LocaleTest, WcstombsRefusesCharactersTheCodePageWouldDropOrReplace)
{
    // A character the code page lacks is not silently left out, nor written as
    // a private-use look-alike.
    const std::vector<std::pair<const char16_t*, const char16_t*>> cases = {
        {u".1252", u"a\u200Bb"}, {u".1252", u"\uFEFF"}, {u".932", u"\uF86F"}, {u".932", u"x\u00AD"}};
    for (const auto& [locale, text] : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(locale) << " " << Narrow(text));
        ASSERT_NE(_wsetlocale(CRT_LC_ALL, locale), nullptr);
        char buffer[16];
        EXPECT_EQ(wcstombs(buffer, text, sizeof buffer), static_cast<std::size_t>(-1));
        EXPECT_EQ(wcstombs(nullptr, text, 0), static_cast<std::size_t>(-1));
    }
}

TEST_F(LocaleTest, WcstombsFollowsOnlyTheCharacterTypeCategory)
{
    ASSERT_NE(_wsetlocale(CRT_LC_ALL, u"C"), nullptr);
    ASSERT_NE(_wsetlocale(CRT_LC_COLLATE, u".932"), nullptr);
    EXPECT_EQ(wcstombs(nullptr, u"\u65E5", 0), static_cast<std::size_t>(-1));
    ASSERT_NE(_wsetlocale(CRT_LC_CTYPE, u".932"), nullptr);
    // Two bytes for each kanji and one for the letter, without the terminator: 2 + 2 + 1 = 5.
    EXPECT_EQ(wcstombs(nullptr, u"\u65E5\u672Ca", 0), 5u);
    EXPECT_EQ(wcstombs(nullptr, static_cast<const WCHAR*>(nullptr), 0), static_cast<std::size_t>(-1));
}

}  // namespace
