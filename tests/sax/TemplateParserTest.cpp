// The template parser: which items a template document gives the host's
// list, with which names, paths and values, and how the detail band restarts
// the list.
#include <string>

#include "TemplateTest.h"
#include "qvcore/qvcore_testing.h"

namespace {

using qvx::test::Item;
using qvx::test::Items;
using qvx::test::TemplateTest;

using TemplateParserTest = TemplateTest;

constexpr auto kText = QVXML_SAXITEM_TEXT;
constexpr auto kAttribute = QVXML_SAXITEM_ATTRIBUTE;

// A title, then the detail band row with a name and an age with its unit.
constexpr WCHAR kReportTemplate[] =
    // clang-format off
    QV_TEXT("<data>\n")
    QV_TEXT("  <title>Report</title>\n")
    QV_TEXT("  <row __qvband=\"detail\">\n")
    QV_TEXT("    <name>n</name>\n")
    QV_TEXT("    <age unit=\"years\">a</age>\n")
    QV_TEXT("  </row>\n")
    QV_TEXT("</data>\n");
// clang-format on

const Items kReportItems = {
    {kAttribute, QV_TEXT("__qvband"), QV_TEXT("/data/row"), QV_TEXT("detail"), 0},
    {kText, QV_TEXT("name"), QV_TEXT("/data/row/name"), QV_TEXT("n"), 0},
    {kAttribute, QV_TEXT("unit"), QV_TEXT("/data/row/age"), QV_TEXT("years"), 0},
    {kText, QV_TEXT("age"), QV_TEXT("/data/row/age"), QV_TEXT("a"), 0},
};

// The title comes before the row, so its item is missing from kReportItems, while the band
// attribute that causes the restart is itself the first item kept. An element's attributes come
// ahead of its text under the same path: unit, then age, both at /data/row/age.
TEST_F(TemplateParserTest, TheDetailBandDropsWhatCameBeforeIt)
{
    // The assertion on the returned pointer ends the test here if no handler could be made.
    ASSERT_TRUE(MakeTemplateParser());
    ASSERT_HR(S_OK, ParseText(kReportTemplate));
    EXPECT_EQ(kReportItems, ItemsInList());
}

// One document and the exact list it must give. An empty items member means that the parse must
// add nothing.
struct TemplateCase {
    const char* name;
    const WCHAR* document;
    Items items;
};

// Each case compares the whole list, so a missing, extra or misplaced item fails it. Column 0 is
// expected throughout: the parser leaves the column unset.
TEST_F(TemplateParserTest, ItemsComeInDocumentOrder)
{
    const TemplateCase cases[] = {
        {"without a band every item stays",
         QV_TEXT("<r><t>T</t><e a=\"1\" b=\"2\">x</e></r>"),
         {{kText, QV_TEXT("t"), QV_TEXT("/r/t"), QV_TEXT("T"), 0},
          {kAttribute, QV_TEXT("a"), QV_TEXT("/r/e"), QV_TEXT("1"), 0},
          {kAttribute, QV_TEXT("b"), QV_TEXT("/r/e"), QV_TEXT("2"), 0},
          {kText, QV_TEXT("e"), QV_TEXT("/r/e"), QV_TEXT("x"), 0}}},
        {"the band's name and value in any case",
         QV_TEXT("<r><t>T</t><row __QVBAND=\"DeTaiL\"><a>1</a></row></r>"),
         {{kAttribute, QV_TEXT("__QVBAND"), QV_TEXT("/r/row"), QV_TEXT("DeTaiL"), 0},
          {kText, QV_TEXT("a"), QV_TEXT("/r/row/a"), QV_TEXT("1"), 0}}},
        {"a band of another value restarts nothing",
         QV_TEXT("<r><t>T</t><row __qvband=\"header\"><a>1</a></row></r>"),
         {{kText, QV_TEXT("t"), QV_TEXT("/r/t"), QV_TEXT("T"), 0},
          {kAttribute, QV_TEXT("__qvband"), QV_TEXT("/r/row"), QV_TEXT("header"), 0},
          {kText, QV_TEXT("a"), QV_TEXT("/r/row/a"), QV_TEXT("1"), 0}}},
        {"a second band is only an attribute",
         QV_TEXT("<r><t>T</t><row __qvband=\"detail\"><a>1</a></row><row __qvband=\"detail\"><b>2</b></row></r>"),
         {{kAttribute, QV_TEXT("__qvband"), QV_TEXT("/r/row"), QV_TEXT("detail"), 0},
          {kText, QV_TEXT("a"), QV_TEXT("/r/row/a"), QV_TEXT("1"), 0},
          {kAttribute, QV_TEXT("__qvband"), QV_TEXT("/r/row"), QV_TEXT("detail"), 0},
          {kText, QV_TEXT("b"), QV_TEXT("/r/row/b"), QV_TEXT("2"), 0}}},
        {"the band among other attributes drops the ones before it too",
         QV_TEXT("<r><row x=\"1\" __qvband=\"detail\" y=\"2\"/></r>"),
         {{kAttribute, QV_TEXT("x"), QV_TEXT("/r/row"), QV_TEXT("1"), 0},
          {kAttribute, QV_TEXT("__qvband"), QV_TEXT("/r/row"), QV_TEXT("detail"), 0},
          {kAttribute, QV_TEXT("y"), QV_TEXT("/r/row"), QV_TEXT("2"), 0}}},
        {"whitespace and empty elements without attributes make no item",
         QV_TEXT("<r>\n  <a/>\n  <b>  </b>\n\t<c></c>\n</r>"),
         {}},
        {"each chunk of a text is an item of its own",
         QV_TEXT("<r><a>x<![CDATA[y]]>z</a></r>"),
         {{kText, QV_TEXT("a"), QV_TEXT("/r/a"), QV_TEXT("x"), 0},
          {kText, QV_TEXT("a"), QV_TEXT("/r/a"), QV_TEXT("y"), 0},
          {kText, QV_TEXT("a"), QV_TEXT("/r/a"), QV_TEXT("z"), 0}}},
        {"text after a child's end tag goes with the child, started last",
         QV_TEXT("<r><a>x<b/>y</a></r>"),
         {{kText, QV_TEXT("a"), QV_TEXT("/r/a"), QV_TEXT("x"), 0},
          {kText, QV_TEXT("b"), QV_TEXT("/r/a/b"), QV_TEXT("y"), 0}}},
        {"an empty attribute value is kept",
         QV_TEXT("<r><a k=\"\"/></r>"),
         {{kAttribute, QV_TEXT("k"), QV_TEXT("/r/a"), QV_TEXT(""), 0}}},
    };
    for (const TemplateCase& each : cases) {
        // Names the failing case in the output, since all cases share the same assertions.
        SCOPED_TRACE(each.name);
        // A new parser each time: the restart happens once in a handler's life.
        ASSERT_TRUE(MakeTemplateParser());
        ASSERT_HR(S_OK, ParseText(each.document));
        // A mismatch here does not end the loop, so the remaining cases still run.
        EXPECT_EQ(each.items, ItemsInList());
        // The list belongs to the fixture and outlives each handler. Without this, the items of
        // one case would stand before those of the next, and a case that restarts nothing, such as
        // the header band, would then fail.
        ClearItems();
    }
}

// The first parse drops the title and leaves four items. The second meets a detail band as well,
// but with the same handler, so its two items are appended and six are expected.
TEST_F(TemplateParserTest, OnlyTheFirstBandOfTheHandlersLifeRestartsAcrossParses)
{
    ASSERT_TRUE(MakeTemplateParser());
    ASSERT_HR(S_OK, ParseText(kReportTemplate));
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<x><row __qvband=\"detail\"><b>2</b></row></x>")));
    Items expected = kReportItems;
    expected.push_back({kAttribute, QV_TEXT("__qvband"), QV_TEXT("/x/row"), QV_TEXT("detail"), 0});
    expected.push_back({kText, QV_TEXT("b"), QV_TEXT("/x/row/b"), QV_TEXT("2"), 0});
    EXPECT_EQ(expected, ItemsInList());

    // A new handler restarts again.
    ASSERT_TRUE(MakeTemplateParser());
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<y><row __qvband=\"detail\"/></y>")));
    // The new handler works on the same list, so its restart drops all six items left by the old
    // one. The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Items{{kAttribute, QV_TEXT("__qvband"), QV_TEXT("/y/row"), QV_TEXT("detail"), 0}}), ItemsInList());
}

TEST_F(TemplateParserTest, TheRestartFreesTheHostsEarlierItemsAsWell)
{
    // AddItem sets a name and a path but no value, so each host item takes three blocks of the
    // pool: the item and two texts.
    AddItem(kText, QV_TEXT("old"), QV_TEXT("/old"), 3);
    AddItem(kAttribute, QV_TEXT("older"), QV_TEXT("/old"), 4);
    ASSERT_TRUE(MakeTemplateParser());
    // Read after the host's items and the handler are made, so that only the parse changes the
    // count. The items that go take 2 * (1 + 2) = 6 blocks, and the band's item takes 1 + 3 = 4.
    const std::uint32_t before = QVCORE_TestLiveBlocks();
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><row __qvband=\"detail\"/></r>")));
    EXPECT_EQ((Items{{kAttribute, QV_TEXT("__qvband"), QV_TEXT("/r/row"), QV_TEXT("detail"), 0}}), ItemsInList());
    // Two items of two texts each went; one of three texts came, and the
    // path buffer.
    EXPECT_EQ(before - 6 + 4 + 1, QVCORE_TestLiveBlocks());
    EXPECT_EQ(0u, QVCORE_TestMisuses());
}

TEST_F(TemplateParserTest, TheRestartFreesOnlyTheHostsTextsThatAreNeitherNullNorEmpty)
{
    // A host item whose empty value is a text of the host's own, no block of
    // the pool, and an item without a value.
    static WCHAR hostsEmptyText[] = QV_TEXT("");
    AddItem(kText, QV_TEXT("old"), QV_TEXT("/old"), 3);
    // The list holds just the item added above, so ListFirst gives that one. The restart has to
    // take this item out before TearDown, because ClearItems passes every pszValue to
    // QVCORE_PoolFree, and this text is no block of the pool.
    static_cast<QVXML_SAXTEMPLATEITEM*>(QVCORE_ListFirst(list))->pszValue = hostsEmptyText;
    AddItem(kAttribute, QV_TEXT("older"), QV_TEXT("/old"), 4);
    ASSERT_TRUE(MakeTemplateParser());
    const std::uint32_t before = QVCORE_TestLiveBlocks();
    // From here on the counters cover the parse alone. The comparison with before relies on the
    // reset leaving the number of live blocks as it is.
    QVCORE_TestResetCounters();
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><row __qvband=\"detail\"/></r>")));
    EXPECT_EQ((Items{{kAttribute, QV_TEXT("__qvband"), QV_TEXT("/r/row"), QV_TEXT("detail"), 0}}), ItemsInList());
    EXPECT_EQ(0u, QVCORE_TestMisuses());
    // The second host item has a null value. The restart must skip it, not pass the null on to the
    // pool.
    EXPECT_EQ(0u, QVCORE_TestNullFrees());
    // The same sum as in the test above: the static text was never a block, so the first item
    // still accounts for three.
    EXPECT_EQ(before - 6 + 4 + 1, QVCORE_TestLiveBlocks());
}

// The end tag of r arrives while c is open, which stops the parse. The items of a and b were
// already in the list by then and stay there; c had neither attribute nor text to add one.
TEST_F(TemplateParserTest, AStoppedParseLeavesTheItemsMadeSoFar)
{
    ASSERT_TRUE(MakeTemplateParser());
    EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<r><a>1</a><b k=\"v\">2</b><c></r>")));
    EXPECT_EQ((Items{{kText, QV_TEXT("a"), QV_TEXT("/r/a"), QV_TEXT("1"), 0},
                     {kAttribute, QV_TEXT("k"), QV_TEXT("/r/b"), QV_TEXT("v"), 0},
                     {kText, QV_TEXT("b"), QV_TEXT("/r/b"), QV_TEXT("2"), 0}}),
              ItemsInList());
}

// The first document stops with r and a still open and makes no item. Were these elements kept,
// they would show up in the path of the next item, which must be exactly /s/b.
TEST_F(TemplateParserTest, TheNextParseAfterAStoppedOneStartsWithNoOpenElements)
{
    ASSERT_TRUE(MakeTemplateParser());
    EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<r><a></r>")));
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<s><b>1</b></s>")));
    EXPECT_EQ((Items{{kText, QV_TEXT("b"), QV_TEXT("/s/b"), QV_TEXT("1"), 0}}), ItemsInList());
}

TEST_F(TemplateParserTest, TheParserMakesNoRecordsAndLeavesOnlyTheHostsItems)
{
    IQV_XMLSAXHandler* const templateParser = MakeTemplateParser();
    ASSERT_TRUE(templateParser);
    const std::uint32_t before = QVCORE_TestLiveBlocks();
    ASSERT_HR(S_OK, ParseText(kReportTemplate));
    QVXML_SAXRECORD* record = nullptr;
    // S_FALSE means that there is no row to read: this handler's results go to the list only.
    EXPECT_HR(S_FALSE, templateParser->GetRow(&record));

    // A base handler takes the template parser's place, and the path buffer goes with the old one.
    // That is why the sum below has no extra block, unlike in the restart tests. The four items
    // take 4 * (1 + 3) = 16.
    ASSERT_HR(S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_BASE, nullptr));
    EXPECT_EQ(before + BlocksOfItems(), QVCORE_TestLiveBlocks());
}

// Each round allows one more allocation than the last, so the failure moves through the parse step
// by step until a round has enough and returns S_OK.
TEST_F(TemplateParserTest, AllocationFailuresEndTheParseAndLoseNothing)
{
    HRESULT result = E_FAIL;
    // The limit of 1000 keeps the loop finite should the parse never succeed. result starts as
    // E_FAIL so that the first round runs.
    for (int successes = 0; successes < 1000 && result != S_OK; ++successes) {
        SCOPED_TRACE("after " + std::to_string(successes) + " allocations");
        // Clearing at the start of a round, not at its end, keeps the last round's items for the
        // check after the loop.
        ClearItems();
        // Gives the restart a host item to free in every round, including those where an
        // allocation fails nearby.
        AddItem(kText, QV_TEXT("old"), QV_TEXT("/old"), 0);
        ASSERT_TRUE(MakeTemplateParser());
        result = ParseFailingAllocationsAfter(successes, kReportTemplate);
        // The host string's own calls may fail before the parse starts.
        EXPECT_TRUE(result == S_OK || result == E_OUTOFMEMORY || result == E_FAIL);
    }
    // Tells an end by success from an end by the limit.
    EXPECT_HR(S_OK, result);
    // The old item is not among these, so the restart also took place in the round that succeeded.
    EXPECT_EQ(kReportItems, ItemsInList());
    // The counters are not reset between rounds, so this covers the failed parses as well.
    EXPECT_EQ(0u, QVCORE_TestMisuses());
}

}  // namespace
