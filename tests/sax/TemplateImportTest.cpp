// The template import: which records a data document gives by the host's
// template items, in which columns and rows, the empty records of skipped
// items, the attributes that come out of order, and the trace, with the
// stand-in host's texts ("Element %s", "Attribute %s/@%s", "(skipped)",
// "(empty)", "-- end of row --").
#include <string>

#include "TemplateTest.h"
#include "qvcore/qvcore_testing.h"

namespace {

using qvx::test::TemplateRecords;
using qvx::test::TemplateTest;

constexpr auto kText = QVXML_SAXITEM_TEXT;
constexpr auto kAttribute = QVXML_SAXITEM_ATTRIBUTE;

class TemplateImportTest : public TemplateTest {
protected:
    // name in column 0, the unit of age in column 1, age in column 2.
    void AddPeopleTemplate()
    {
        // The order of these calls is the order in which the import expects the items within a
        // row. The unit stands before the text of the same element because a start tag brings its
        // attributes before any text; the other way round, each unit would come early and have the
        // age skipped.
        AddItem(kText, QV_TEXT("name"), QV_TEXT("/data/row/name"), 0);
        AddItem(kAttribute, QV_TEXT("unit"), QV_TEXT("/data/row/age"), 1);
        AddItem(kText, QV_TEXT("age"), QV_TEXT("/data/row/age"), 2);
    }
};

// Three rows: Ann with age 30 in y; Bob with no age; Cy with age 5 in m.
// clang-format off
constexpr WCHAR kPeople[] = QV_TEXT("<data>")
                               QV_TEXT("<row><name>Ann</name><age unit=\"y\">30</age></row>")
                               QV_TEXT("<row><name>Bob</name></row>")
                               QV_TEXT("<row><name>Cy</name><age unit=\"m\">5</age></row>")
                               QV_TEXT("</data>");
// clang-format on

const TemplateRecords kPeopleRecords = {
    {QV_TEXT("Ann"), 0, 1, 0}, {QV_TEXT("y"), 1, 0, 1}, {QV_TEXT("30"), 2, 0, 0},
    {QV_TEXT("Bob"), 0, 1, 0}, {std::nullopt, 1, 0, 0}, {std::nullopt, 2, 0, 0},
    {QV_TEXT("Cy"), 0, 1, 0},  {QV_TEXT("m"), 1, 0, 2}, {QV_TEXT("5"), 2, 0, 0},
};

// Ann's row fills up by itself, Bob's is filled by skipping and Cy's follows a skipped row, so the
// three rows cover both ways a row can end. The count of 3 equals the number of items, which lets
// the text of age complete a row.
TEST_F(TemplateImportTest, ThreeRowsGiveNineRecordsAndTheirTrace)
{
    AddPeopleTemplate();
    IQV_XMLSAXHandler* import = MakeTemplateImport(3);
    TraceInto(import);
    ASSERT_HR(S_OK, ParseText(kPeople));
    // The last number of a record counts the occurrences of an attribute: 1 for Ann's unit and 2
    // for Cy's. The empty record in Bob's row has 0 and does not advance the count, and text
    // records stay at 0.
    EXPECT_EQ(kPeopleRecords, TemplateRecordsOf(import));
    // clang-format off
    EXPECT_U16_EQ(QV_TEXT("\r\n")
                  QV_TEXT("Element /data/row/name: Ann\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("Attribute /data/row/age/@unit: y\r\n")
                  QV_TEXT("Element /data/row/age: 30\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("-- end of row --\r\n")
                  QV_TEXT("Element /data/row/name: Bob\r\n")
                  QV_TEXT("\r\n")
                  // Bob's row is completed when the next name comes.
                  QV_TEXT("Attribute /data/row/age/@unit: (skipped)\r\n")
                  QV_TEXT("Element /data/row/age: (skipped)\r\n")
                  QV_TEXT("-- end of row --\r\n")
                  QV_TEXT("Element /data/row/name: Cy\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("Attribute /data/row/age/@unit: m\r\n")
                  QV_TEXT("Element /data/row/age: 5\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("-- end of row --\r\n"),
                  TraceWritten());
    // clang-format on
}

// The line feed and spaces after a matched end tag, as between name and age, could be the front of
// a further text in that column. Here a tag follows instead of text, so they must vanish without a
// record; otherwise each row would hold more than its three records and the row starts would
// shift.
TEST_F(TemplateImportTest, IndentationBetweenTheElementsChangesNothing)
{
    AddPeopleTemplate();
    IQV_XMLSAXHandler* import = MakeTemplateImport(3);
    // clang-format off
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<data>\n")
                              QV_TEXT("  <row>\n    <name>Ann</name>\n    <age unit=\"y\">30</age>\n  </row>\n")
                              QV_TEXT("  <row>\n    <name>Bob</name>\n  </row>\n")
                              QV_TEXT("  <row>\n    <name>Cy</name>\n    <age unit=\"m\">5</age>\n  </row>\n")
                              QV_TEXT("</data>\n")));
    // clang-format on
    EXPECT_EQ(kPeopleRecords, TemplateRecordsOf(import));
}

// When b arrives first, a is still expected, so an empty record for a opens the row and b
// completes it. The late a then goes into that empty record, which keeps column 0 and its row
// start and gets occurrence 1. A late text is not treated this way: it opens a new row. The trace
// keeps the order of events, so a shows up twice, first as skipped and then with its value.
TEST_F(TemplateImportTest, AnAttributeOutOfOrderFillsTheRecordMadeForIt)
{
    AddItem(kAttribute, QV_TEXT("a"), QV_TEXT("/e"), 0);
    AddItem(kAttribute, QV_TEXT("b"), QV_TEXT("/e"), 1);
    IQV_XMLSAXHandler* import = MakeTemplateImport(2);
    TraceInto(import);
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<e b=\"2\" a=\"1\"/>")));
    EXPECT_EQ((TemplateRecords{{QV_TEXT("1"), 0, 1, 1}, {QV_TEXT("2"), 1, 0, 1}}), TemplateRecordsOf(import));
    // The attribute record that completes the row writes no row end.
    // clang-format off
    EXPECT_U16_EQ(QV_TEXT("\r\n")
                  QV_TEXT("Attribute /e/@a: (skipped)\r\n")
                  QV_TEXT("Attribute /e/@b: 2\r\n")
                  QV_TEXT("Attribute /e/@a: 1\r\n"),
                  TraceWritten());
    // clang-format on
}

struct ImportCase {
    const char* name;
    // The number of records that make a full row. It may differ from the number of template items,
    // which is two in each case.
    std::int16_t columns;
    const WCHAR* document;
    TemplateRecords records;
};

// Texts a (column 0) and b (column 1) of the elements /r/a and /r/b.
TEST_F(TemplateImportTest, MatchedTextsBecomeRecords)
{
    // Rows are filled by counting records, not columns. The cases that give column 0 a second
    // record therefore use a count of 4: x, tail and 1 then share one row, with row starts 1, 0,
    // 0. Where the count is 2, a skipped item counts too: in the case that begins with b, the
    // empty record and 1 fill the first row, and 2 and 3 the second.
    const ImportCase cases[] = {
        {"elements and attributes that match no item make nothing",
         2,
         QV_TEXT("<r><x k=\"v\">1</x><a2>2</a2><q><a>3</a></q></r>"),
         {}},
        {"an empty element, either way written, gives an empty record",
         2,
         QV_TEXT("<r><a/><b></b></r>"),
         {{std::nullopt, 0, 1, 0}, {std::nullopt, 1, 0, 0}}},
        {"whitespace alone is the element's text",
         2,
         QV_TEXT("<r><a>  </a><b>\n</b></r>"),
         {{QV_TEXT("  "), 0, 1, 0}, {QV_TEXT("\n"), 1, 0, 0}}},
        {"a text keeps its bare line feeds",
         2,
         QV_TEXT("<r><a>x\ny</a><b>z</b></r>"),
         {{QV_TEXT("x\ny"), 0, 1, 0}, {QV_TEXT("z"), 1, 0, 0}}},
        {"a text in chunks stays one record",
         2,
         QV_TEXT("<r><a>x<![CDATA[y]]>&amp;z</a><b>1</b></r>"),
         {{QV_TEXT("xy&z"), 0, 1, 0}, {QV_TEXT("1"), 1, 0, 0}}},
        {"text after the end tag starts another record in the column",
         4,
         QV_TEXT("<r><a>x</a>tail<b>1</b></r>"),
         {{QV_TEXT("x"), 0, 1, 0}, {QV_TEXT("tail"), 0, 0, 0}, {QV_TEXT("1"), 1, 0, 0}}},
        {"whitespace before a text after the end tag goes to its front",
         4,
         QV_TEXT("<r><a>x</a>  <![CDATA[tail]]><b>1</b></r>"),
         {{QV_TEXT("x"), 0, 1, 0}, {QV_TEXT("  tail"), 0, 0, 0}, {QV_TEXT("1"), 1, 0, 0}}},
        {"a comment between that whitespace and the text leaves the whitespace out",
         4,
         QV_TEXT("<r><a>x</a>  <!--c-->tail<b>1</b></r>"),
         {{QV_TEXT("x"), 0, 1, 0}, {QV_TEXT("tail"), 0, 0, 0}, {QV_TEXT("1"), 1, 0, 0}}},
        {"a comment inside the text starts another record",
         4,
         QV_TEXT("<r><a>x<!--c-->y</a></r>"),
         {{QV_TEXT("x"), 0, 1, 0}, {QV_TEXT("y"), 0, 0, 0}}},
        {"a row's first item again completes the row first",
         2,
         QV_TEXT("<r><a>1</a><a>2</a><b>3</b></r>"),
         {{QV_TEXT("1"), 0, 1, 0}, {std::nullopt, 1, 0, 0}, {QV_TEXT("2"), 0, 1, 0}, {QV_TEXT("3"), 1, 0, 0}}},
        {"an item that comes early skips the expected one",
         2,
         QV_TEXT("<r><b>1</b><a>2</a><b>3</b></r>"),
         {{std::nullopt, 0, 1, 0}, {QV_TEXT("1"), 1, 0, 0}, {QV_TEXT("2"), 0, 1, 0}, {QV_TEXT("3"), 1, 0, 0}}},
        {"a row missing its last items at the end stays short",
         2,
         QV_TEXT("<r><a>1</a><b>2</b><a>3</a></r>"),
         {{QV_TEXT("1"), 0, 1, 0}, {QV_TEXT("2"), 1, 0, 0}, {QV_TEXT("3"), 0, 1, 0}}},
        {"an empty element in a row at its count adds no record",
         0,
         QV_TEXT("<r><a>1</a><b/></r>"),
         {{QV_TEXT("1"), 0, 1, 0}}},
        {"the end tags of the matched element's ancestors add nothing", 2, QV_TEXT("<r><q><a/></q></r>"), {}},
    };
    // Each case gets a new handler, so no expected item, open row or record is carried over from
    // the case before.
    for (const ImportCase& each : cases) {
        SCOPED_TRACE(each.name);
        AddItem(kText, QV_TEXT("a"), QV_TEXT("/r/a"), 0);
        AddItem(kText, QV_TEXT("b"), QV_TEXT("/r/b"), 1);
        IQV_XMLSAXHandler* import = MakeTemplateImport(each.columns);
        ASSERT_TRUE(import);
        ASSERT_HR(S_OK, ParseText(each.document));
        EXPECT_EQ(each.records, TemplateRecordsOf(import));
        // The items are added anew at the top of the loop; left in the list, they would stand
        // there twice for the next case.
        ClearItems();
    }
}

// The text goes to the first item alone, in column 0. The second item is then expected but its
// path never comes again, and the end of the document does not fill up a row, so there is no empty
// record for column 1.
TEST_F(TemplateImportTest, TheFirstOfTwoTextItemsOfOnePathWins)
{
    AddItem(kText, QV_TEXT("first"), QV_TEXT("/r/a"), 0);
    AddItem(kText, QV_TEXT("second"), QV_TEXT("/r/a"), 1);
    IQV_XMLSAXHandler* import = MakeTemplateImport(2);
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a></r>")));
    EXPECT_EQ((TemplateRecords{{QV_TEXT("1"), 0, 1, 0}}), TemplateRecordsOf(import));
}

TEST_F(TemplateImportTest, WithoutItemsNothingMatchesAndOnlyTheDocumentsStartIsTraced)
{
    IQV_XMLSAXHandler* import = MakeTemplateImport(2);
    TraceInto(import);
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<data><row><name>Ann</name><age unit=\"y\">30</age></row></data>")));
    EXPECT_EQ(TemplateRecords{}, TemplateRecordsOf(import));
    // This has to be read before the next parse, because TraceWritten returns everything since the
    // banner and not just the part of the latest parse.
    EXPECT_U16_EQ(QV_TEXT("\r\n"), TraceWritten());

    // Nor without a list at all.
    ASSERT_HR(S_OK, import->SetTemplateList(nullptr));
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<data><row><name>Ann</name></row></data>")));
    EXPECT_EQ(TemplateRecords{}, TemplateRecordsOf(import));
    EXPECT_EQ(0u, QVCORE_TestMisuses());
}

// With a count of 2, y is the second record and completes the first row, so B opens a new one. The
// row end line seen after a completing text is absent here. B's row stays short: no further name
// comes to have its unit skipped, so neither a record nor a skipped line follows.
TEST_F(TemplateImportTest, AnAttributeRecordThatCompletesARowWritesNoRowEnd)
{
    AddItem(kText, QV_TEXT("name"), QV_TEXT("/data/row/name"), 0);
    AddItem(kAttribute, QV_TEXT("unit"), QV_TEXT("/data/row/age"), 1);
    IQV_XMLSAXHandler* import = MakeTemplateImport(2);
    TraceInto(import);
    // clang-format off
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<data><row><name>A</name><age unit=\"y\"/></row>")
                              QV_TEXT("<row><name>B</name></row></data>")));
    // clang-format on
    EXPECT_EQ((TemplateRecords{{QV_TEXT("A"), 0, 1, 0}, {QV_TEXT("y"), 1, 0, 1}, {QV_TEXT("B"), 0, 1, 0}}),
              TemplateRecordsOf(import));
    // clang-format off
    EXPECT_U16_EQ(QV_TEXT("\r\n")
                  QV_TEXT("Element /data/row/name: A\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("Attribute /data/row/age/@unit: y\r\n")
                  QV_TEXT("Element /data/row/name: B\r\n")
                  QV_TEXT("\r\n"),
                  TraceWritten());
    // clang-format on
}

TEST_F(TemplateImportTest, ASecondParseExpectsTheFirstItemAgainAndCountsOccurrencesOn)
{
    AddPeopleTemplate();
    // A count of 1 under a template of three items makes every record open a row, so all row
    // starts below are 1 although the columns still run from 0 to 2.
    IQV_XMLSAXHandler* import = MakeTemplateImport(1);
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<data><row><name>A</name><age unit=\"y\">1</age></row></data>")));
    EXPECT_EQ((TemplateRecords{{QV_TEXT("A"), 0, 1, 0}, {QV_TEXT("y"), 1, 1, 1}, {QV_TEXT("1"), 2, 1, 0}}),
              TemplateRecordsOf(import));
    // name is expected again, so nothing is skipped before B.
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<data><row><name>B</name><age unit=\"m\">2</age></row></data>")));
    // The records of the first parse are gone, but the occurrence count of unit lives on in the
    // handler: y had 1, m has 2.
    EXPECT_EQ((TemplateRecords{{QV_TEXT("B"), 0, 1, 0}, {QV_TEXT("m"), 1, 1, 2}, {QV_TEXT("2"), 2, 1, 0}}),
              TemplateRecordsOf(import));
}

// The limits apply to the trace alone: both items still match by their long names and give their
// records. The path has 301 characters with its slash, of which 256 are written, the slash and 255
// letters; the attribute's name is cut from 200 to 128.
TEST_F(TemplateImportTest, TheTraceCutsLongPathsAndNames)
{
    const WideString element(300, QV_TEXT('e'));
    const WideString attribute(200, QV_TEXT('k'));
    const WideString path = QV_TEXT("/") + element;
    AddItem(kAttribute, attribute.c_str(), path.c_str(), 0);
    AddItem(kText, element.c_str(), path.c_str(), 1);
    IQV_XMLSAXHandler* import = MakeTemplateImport(2);
    TraceInto(import);
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<") + element + QV_TEXT(" ") + attribute + QV_TEXT("=\"v\">t</") + element +
                              QV_TEXT(">")));
    EXPECT_EQ((TemplateRecords{{QV_TEXT("v"), 0, 1, 1}, {QV_TEXT("t"), 1, 0, 0}}), TemplateRecordsOf(import));
    const WideString tracedPath = path.substr(0, 256);
    // clang-format off
    EXPECT_U16_EQ(QV_TEXT("\r\n")
                  QV_TEXT("Attribute ") + tracedPath + QV_TEXT("/@") + attribute.substr(0, 128) + QV_TEXT(": v\r\n")
                  QV_TEXT("Element ") + tracedPath + QV_TEXT(": t\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("-- end of row --\r\n"),
                  TraceWritten());
    // clang-format on
}

// Each round lets one more allocation succeed than the round before, so the failure moves step by
// step through the whole parse. All rounds share one handler, which means that every parse also
// starts from whatever the failed one left behind.
TEST_F(TemplateImportTest, AllocationFailuresEndTheParseAndLoseNothing)
{
    AddPeopleTemplate();
    IQV_XMLSAXHandler* import = MakeTemplateImport(3);
    TraceInto(import);
    HRESULT result = E_FAIL;
    for (int successes = 0; successes < 1000 && result != S_OK; ++successes) {
        SCOPED_TRACE("after " + std::to_string(successes) + " allocations");
        result = ParseFailingAllocationsAfter(successes, kPeople);
        // Which of the two failure codes comes back may depend on the place of the failed
        // allocation, so either is accepted.
        EXPECT_TRUE(result == S_OK || result == E_OUTOFMEMORY || result == E_FAIL);
    }
    // The loop also ends at its limit of 1000 rounds; this tells that end from a parse that got
    // through.
    EXPECT_HR(S_OK, result);
    EXPECT_EQ(0u, QVCORE_TestMisuses());
}

// The end tag of data arrives while row and name are still open, so the parse stops at the path
// /data/row/name. If that path were kept, the next document's name would be looked up as
// /data/row/name/data/row/name and match nothing. The unit has occurrence 1 because the broken
// document never reached one.
TEST_F(TemplateImportTest, AParseStoppedInsideElementsLeavesTheNextOneWhole)
{
    AddPeopleTemplate();
    IQV_XMLSAXHandler* import = MakeTemplateImport(3);
    EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<data><row><name></data>")));
    // The elements left open are not the next document's.
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<data><row><name>Bob</name><age unit=\"m\">5</age></row></data>")));
    EXPECT_EQ((TemplateRecords{{QV_TEXT("Bob"), 0, 1, 0}, {QV_TEXT("m"), 1, 0, 1}, {QV_TEXT("5"), 2, 0, 0}}),
              TemplateRecordsOf(import));
}

TEST_F(TemplateImportTest, ReleasingTheHandlerLeavesOnlyTheHostsItemsInThePool)
{
    AddPeopleTemplate();
    IQV_XMLSAXHandler* import = MakeTemplateImport(3);
    TraceInto(import);
    // Taken after the items, the handler and the trace are in place, so that the difference later
    // on comes from the parse. The document has spaces after a matched end tag and a last row left
    // short, which makes the handler go away with unfinished work.
    const std::uint32_t before = QVCORE_TestLiveBlocks();
    // clang-format off
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<data><row><name>Ann</name>  <age unit=\"y\">30</age></row>")
                              QV_TEXT("<row><name>Bob</name></row></data>")));
    // clang-format on
    EXPECT_LT(before, QVCORE_TestLiveBlocks());

    // Making another handler is what drops the import: the parser held the only reference, so the
    // import pointer must not be used after this call. The new handler is not needed, hence the
    // null out pointer.
    ASSERT_HR(S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_BASE, nullptr));
    EXPECT_EQ(before, QVCORE_TestLiveBlocks());
    EXPECT_EQ(0u, QVCORE_TestMisuses());
}

}  // namespace
