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
constexpr char16_t kReportTemplate[] =
    u"<data>\n"
    u"  <title>Report</title>\n"
    u"  <row __qvband=\"detail\">\n"
    u"    <name>n</name>\n"
    u"    <age unit=\"years\">a</age>\n"
    u"  </row>\n"
    u"</data>\n";

const Items kReportItems = {
    {kAttribute, u"__qvband", u"/data/row", u"detail", 0},
    {kText, u"name", u"/data/row/name", u"n", 0},
    {kAttribute, u"unit", u"/data/row/age", u"years", 0},
    {kText, u"age", u"/data/row/age", u"a", 0},
};

TEST_F(TemplateParserTest, TheDetailBandDropsWhatCameBeforeIt)
{
    ASSERT_TRUE(MakeTemplateParser());
    ASSERT_HR(S_OK, ParseText(kReportTemplate));
    EXPECT_EQ(kReportItems, ItemsInList());
}

struct TemplateCase {
    const char* name;
    const char16_t* document;
    Items items;
};

TEST_F(TemplateParserTest, ItemsComeInDocumentOrder)
{
    const TemplateCase cases[] = {
        {"without a band every item stays", u"<r><t>T</t><e a=\"1\" b=\"2\">x</e></r>",
         {{kText, u"t", u"/r/t", u"T", 0},
          {kAttribute, u"a", u"/r/e", u"1", 0},
          {kAttribute, u"b", u"/r/e", u"2", 0},
          {kText, u"e", u"/r/e", u"x", 0}}},
        {"the band's name and value in any case", u"<r><t>T</t><row __QVBAND=\"DeTaiL\"><a>1</a></row></r>",
         {{kAttribute, u"__QVBAND", u"/r/row", u"DeTaiL", 0}, {kText, u"a", u"/r/row/a", u"1", 0}}},
        {"a band of another value restarts nothing", u"<r><t>T</t><row __qvband=\"header\"><a>1</a></row></r>",
         {{kText, u"t", u"/r/t", u"T", 0},
          {kAttribute, u"__qvband", u"/r/row", u"header", 0},
          {kText, u"a", u"/r/row/a", u"1", 0}}},
        {"a second band is only an attribute",
         u"<r><t>T</t><row __qvband=\"detail\"><a>1</a></row><row __qvband=\"detail\"><b>2</b></row></r>",
         {{kAttribute, u"__qvband", u"/r/row", u"detail", 0},
          {kText, u"a", u"/r/row/a", u"1", 0},
          {kAttribute, u"__qvband", u"/r/row", u"detail", 0},
          {kText, u"b", u"/r/row/b", u"2", 0}}},
        {"the band among other attributes drops the ones before it too",
         u"<r><row x=\"1\" __qvband=\"detail\" y=\"2\"/></r>",
         {{kAttribute, u"x", u"/r/row", u"1", 0},
          {kAttribute, u"__qvband", u"/r/row", u"detail", 0},
          {kAttribute, u"y", u"/r/row", u"2", 0}}},
        {"whitespace and empty elements without attributes make no item", u"<r>\n  <a/>\n  <b>  </b>\n\t<c></c>\n</r>",
         {}},
        {"each chunk of a text is an item of its own", u"<r><a>x<![CDATA[y]]>z</a></r>",
         {{kText, u"a", u"/r/a", u"x", 0}, {kText, u"a", u"/r/a", u"y", 0}, {kText, u"a", u"/r/a", u"z", 0}}},
        {"text after a child's end tag goes with the child, started last", u"<r><a>x<b/>y</a></r>",
         {{kText, u"a", u"/r/a", u"x", 0}, {kText, u"b", u"/r/a/b", u"y", 0}}},
        {"an empty attribute value is kept", u"<r><a k=\"\"/></r>", {{kAttribute, u"k", u"/r/a", u"", 0}}},
    };
    for (const TemplateCase& each : cases) {
        SCOPED_TRACE(each.name);
        // A new parser each time: the restart happens once in a handler's life.
        ASSERT_TRUE(MakeTemplateParser());
        ASSERT_HR(S_OK, ParseText(each.document));
        EXPECT_EQ(each.items, ItemsInList());
        ClearItems();
    }
}

TEST_F(TemplateParserTest, OnlyTheFirstBandOfTheHandlersLifeRestartsAcrossParses)
{
    ASSERT_TRUE(MakeTemplateParser());
    ASSERT_HR(S_OK, ParseText(kReportTemplate));
    ASSERT_HR(S_OK, ParseText(u"<x><row __qvband=\"detail\"><b>2</b></row></x>"));
    Items expected = kReportItems;
    expected.push_back({kAttribute, u"__qvband", u"/x/row", u"detail", 0});
    expected.push_back({kText, u"b", u"/x/row/b", u"2", 0});
    EXPECT_EQ(expected, ItemsInList());

    // A new handler restarts again.
    ASSERT_TRUE(MakeTemplateParser());
    ASSERT_HR(S_OK, ParseText(u"<y><row __qvband=\"detail\"/></y>"));
    EXPECT_EQ((Items{{kAttribute, u"__qvband", u"/y/row", u"detail", 0}}), ItemsInList());
}

TEST_F(TemplateParserTest, TheRestartFreesTheHostsEarlierItemsAsWell)
{
    AddItem(kText, u"old", u"/old", 3);
    AddItem(kAttribute, u"older", u"/old", 4);
    ASSERT_TRUE(MakeTemplateParser());
    const std::uint32_t before = QVCORE_TestLiveBlocks();
    ASSERT_HR(S_OK, ParseText(u"<r><row __qvband=\"detail\"/></r>"));
    EXPECT_EQ((Items{{kAttribute, u"__qvband", u"/r/row", u"detail", 0}}), ItemsInList());
    // Two items of two texts each went; one of three texts came, and the
    // path buffer.
    EXPECT_EQ(before - 6 + 4 + 1, QVCORE_TestLiveBlocks());
    EXPECT_EQ(0u, QVCORE_TestMisuses());
}

TEST_F(TemplateParserTest, AStoppedParseLeavesTheItemsMadeSoFar)
{
    ASSERT_TRUE(MakeTemplateParser());
    EXPECT_HR(E_FAIL, ParseText(u"<r><a>1</a><b k=\"v\">2</b><c></r>"));
    EXPECT_EQ((Items{{kText, u"a", u"/r/a", u"1", 0},
                     {kAttribute, u"k", u"/r/b", u"v", 0},
                     {kText, u"b", u"/r/b", u"2", 0}}),
              ItemsInList());
}

TEST_F(TemplateParserTest, TheNextParseAfterAStoppedOneStartsWithNoOpenElements)
{
    ASSERT_TRUE(MakeTemplateParser());
    EXPECT_HR(E_FAIL, ParseText(u"<r><a></r>"));
    ASSERT_HR(S_OK, ParseText(u"<s><b>1</b></s>"));
    EXPECT_EQ((Items{{kText, u"b", u"/s/b", u"1", 0}}), ItemsInList());
}

TEST_F(TemplateParserTest, TheParserMakesNoRecordsAndLeavesOnlyTheHostsItems)
{
    IQV_XMLSAXHandler* const templateParser = MakeTemplateParser();
    ASSERT_TRUE(templateParser);
    const std::uint32_t before = QVCORE_TestLiveBlocks();
    ASSERT_HR(S_OK, ParseText(kReportTemplate));
    QVXML_SAXRECORD* record = nullptr;
    EXPECT_HR(S_FALSE, templateParser->GetRow(&record));

    ASSERT_HR(S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_BASE, nullptr));
    EXPECT_EQ(before + BlocksOfItems(), QVCORE_TestLiveBlocks());
}

TEST_F(TemplateParserTest, AllocationFailuresEndTheParseAndLoseNothing)
{
    HRESULT result = E_FAIL;
    for (int successes = 0; successes < 1000 && result != S_OK; ++successes) {
        SCOPED_TRACE("after " + std::to_string(successes) + " allocations");
        ClearItems();
        AddItem(kText, u"old", u"/old", 0);
        ASSERT_TRUE(MakeTemplateParser());
        result = ParseFailingAllocationsAfter(successes, kReportTemplate);
        // The host string's own calls may fail before the parse starts.
        EXPECT_TRUE(result == S_OK || result == E_OUTOFMEMORY || result == E_FAIL);
    }
    EXPECT_HR(S_OK, result);
    EXPECT_EQ(kReportItems, ItemsInList());
    EXPECT_EQ(0u, QVCORE_TestMisuses());
}

}  // namespace
