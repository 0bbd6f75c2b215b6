// The default import: which texts become records, in which column and row,
// and what it writes to the trace, with the stand-in host's texts
// ("Element %s", "(empty)", "-- end of row --").
#include <string>

#include "SaxTest.h"
#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"

namespace {

using qvx::test::Records;
using qvx::test::SaxTest;

using DefaultImportTest = SaxTest;

// Two rows of two columns, on separate lines with two spaces of indentation:
// a holds 1 and b is empty; then a holds x, a line feed and y, and b two
// spaces.
constexpr WCHAR kTwoRows[] =
    // clang-format off
    QV_TEXT("<rows>\n")
    QV_TEXT("  <row>\n")
    QV_TEXT("    <a>1</a>\n")
    QV_TEXT("    <b/>\n")
    QV_TEXT("  </row>\n")
    QV_TEXT("  <row>\n")
    QV_TEXT("    <a>x\ny</a>\n")
    QV_TEXT("    <b>  </b>\n")
    QV_TEXT("  </row>\n")
    QV_TEXT("</rows>\n");
// clang-format on

TEST_F(DefaultImportTest, TwoRowsGiveFourRecordsAndTheirTrace)
{
    // Two columns match the two leaves of each row element in kTwoRows. The import counts records,
    // not row elements: the row closes after the second record because the count is reached, and
    // the container elements yield no records.
    IQV_XMLSAXHandler* import = MakeImport(2);
    // The trace is attached before the parse because its lines are written while the document is
    // being read, not when the records are fetched afterwards.
    TraceInto(import);
    ASSERT_HR(S_OK, ParseText(kTwoRows));

    // The host's walk: GetRow, GetNextRecord, GetRow, GetNextRecord, GetRow.
    QVXML_SAXRECORD* record = nullptr;
    // The first GetRow gives the record at the head of the list, since that one opens a row. Later
    // calls search forward from the current record for one with bRowStart set.
    ASSERT_HR(S_OK, import->GetRow(&record));
    EXPECT_U16_EQ(QV_TEXT("1"), record->pszValue);
    EXPECT_EQ(0, record->nColumn);
    EXPECT_EQ(1u, record->bRowStart);
    ASSERT_HR(S_OK, import->GetNextRecord(&record));
    // An empty element gives a record with a null pszValue, not an empty string, so a reader has
    // to test the pointer before using the value.
    EXPECT_EQ(nullptr, record->pszValue);
    EXPECT_EQ(1, record->nColumn);
    EXPECT_EQ(0u, record->bRowStart);
    // The current record is b of the first row, which opens no row, so GetRow moves on to the next
    // record that does: a of the second row.
    ASSERT_HR(S_OK, import->GetRow(&record));
    EXPECT_U16_EQ(QV_TEXT("x\r\ny"), record->pszValue);
    EXPECT_EQ(0, record->nColumn);
    EXPECT_EQ(1u, record->bRowStart);
    ASSERT_HR(S_OK, import->GetNextRecord(&record));
    // The two spaces inside the second b are whitespace only, so this record has a null value just
    // like the self-closing b of the first row.
    EXPECT_EQ(nullptr, record->pszValue);
    EXPECT_EQ(1, record->nColumn);
    EXPECT_EQ(0u, record->bRowStart);
    // The current record is the last one and no row start follows it, so the walk ends with
    // S_FALSE, which is a success code. A loop testing only for failure would not stop here.
    EXPECT_HR(S_FALSE, import->GetRow(&record));

    // The value keeps CR LF; the trace keeps the bare line feed.
    // clang-format off
    EXPECT_U16_EQ(QV_TEXT("Element a: 1\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("Element b: (empty)\r\n")
                  QV_TEXT("-- end of row --\r\n")
                  QV_TEXT("Element a: x\ny\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("Element b: (empty)\r\n")
                  QV_TEXT("-- end of row --\r\n"),
                  TraceWritten());
    // clang-format on
}

// One document with the records expected from it. Each record is listed as value, column and row
// start flag, and std::nullopt stands for a null value.
struct ImportCase {
    const char* name;
    std::int16_t columns;
    const WCHAR* document;
    Records records;
};

TEST_F(DefaultImportTest, TextsBecomeRecordsAsTheyComeInTheDocument)
{
    // Whitespace is held back until it is clear what follows. Text after it takes it as a prefix,
    // the end of a leaf turns it into an empty record, and a child's start or a container's end
    // drops it. The schema cases show that the qualified name decides, in any case, and not the
    // namespace: xsd:SCHEMA bound to urn:x is skipped, while x:schema bound to the real schema
    // namespace is data.
    const ImportCase cases[] = {
        {"containers make no records, a leaf holding only whitespace an empty one",
         2,
         QV_TEXT("<r>\n <c>\n  <d>v</d>\n </c>\n <e>\n </e>\n</r>"),
         {{QV_TEXT("v"), 0, 1}, {std::nullopt, 1, 0}}},
        {"a self-closing element and an empty pair give the same record",
         2,
         QV_TEXT("<r><a/><b></b></r>"),
         {{std::nullopt, 0, 1}, {std::nullopt, 1, 0}}},
        {"chunks in a row (CDATA, character and entity references) stay one record",
         2,
         QV_TEXT("<r><a>one<![CDATA[two]]>&#51;&amp;x</a></r>"),
         {{QV_TEXT("onetwo3&x"), 0, 1}}},
        {"whitespace just before the text goes to its front",
         2,
         QV_TEXT("<r><a> <![CDATA[x]]></a></r>"),
         {{QV_TEXT(" x"), 0, 1}}},
        {"a comment between chunks starts a new record",
         2,
         QV_TEXT("<r><a>one<!--c-->two</a></r>"),
         {{QV_TEXT("one"), 0, 1}, {QV_TEXT("two"), 1, 0}}},
        {"a processing instruction between chunks starts a new record",
         2,
         QV_TEXT("<r><a>one<?pi data?>two</a></r>"),
         {{QV_TEXT("one"), 0, 1}, {QV_TEXT("two"), 1, 0}}},
        {"whitespace between chunks starts a new record, at its front",
         2,
         QV_TEXT("<r><a>one<![CDATA[ ]]>two</a></r>"),
         {{QV_TEXT("one"), 0, 1}, {QV_TEXT(" two"), 1, 0}}},
        {"a leaf holding only tabs is an empty record",
         2,
         QV_TEXT("<r><a>\t\t</a><b>x</b></r>"),
         {{std::nullopt, 0, 1}, {QV_TEXT("x"), 1, 0}}},
        {"a tab between chunks starts a new record, at its front",
         2,
         QV_TEXT("<r><a>one<![CDATA[\t]]>two</a></r>"),
         {{QV_TEXT("one"), 0, 1}, {QV_TEXT("\ttwo"), 1, 0}}},
        {"a leaf holding only a carriage return (a character reference) is an empty record",
         2,
         QV_TEXT("<r><a>&#13;</a><b>x</b></r>"),
         {{std::nullopt, 0, 1}, {QV_TEXT("x"), 1, 0}}},
        {"text after a child's end tag is a record of its own",
         3,
         QV_TEXT("<r><p>a<b>x</b>c</p></r>"),
         {{QV_TEXT("a"), 0, 1}, {QV_TEXT("x"), 1, 0}, {QV_TEXT("c"), 2, 0}}},
        {"a line feed in a value arrives as CR LF",
         1,
         QV_TEXT("<r><a>\nx\n\ny\n</a></r>"),
         {{QV_TEXT("\r\nx\r\n\r\ny\r\n"), 0, 1}}},
        {"an inline schema under xs:schema is skipped",
         1,
         // clang-format off
         QV_TEXT("<r><xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'><xs:annotation>")
         QV_TEXT("<xs:documentation>doc</xs:documentation></xs:annotation></xs:element><xs:element name='b'/>")
         QV_TEXT("</xs:schema><a>1</a></r>"),
         // clang-format on
         {{QV_TEXT("1"), 0, 1}}},
        {"an inline schema under xsd:schema in any case is skipped",
         1,
         // clang-format off
         QV_TEXT("<r><XSD:Schema xmlns:XSD='http://www.w3.org/2001/XMLSchema'><XSD:element name='a'/><x>inside</x>")
         QV_TEXT("</XSD:Schema><a>1</a><xsd:SCHEMA xmlns:xsd='urn:x'><xsd:element/></xsd:SCHEMA><b>2</b></r>"),
         // clang-format on
         {{QV_TEXT("1"), 0, 1}, {QV_TEXT("2"), 0, 1}}},
        {"a schema under another prefix is data",
         2,
         QV_TEXT(
             "<r><x:schema xmlns:x='http://www.w3.org/2001/XMLSchema'><x:element>e</x:element><x:a/></x:schema></r>"),
         {{QV_TEXT("e"), 0, 1}, {std::nullopt, 1, 0}}},
        {"column count 0: only the first record opens a row",
         0,
         QV_TEXT("<r><a>1</a><b>2</b><c>3</c></r>"),
         {{QV_TEXT("1"), 0, 1}, {QV_TEXT("2"), 1, 0}, {QV_TEXT("3"), 2, 0}}},
        {"column count 1: every record opens a row",
         1,
         QV_TEXT("<r><a>1</a><b>2</b><c/></r>"),
         {{QV_TEXT("1"), 0, 1}, {QV_TEXT("2"), 0, 1}, {std::nullopt, 0, 1}}},
        {"a split text carries the counter past the count, and the row stays open",
         1,
         QV_TEXT("<r><a>one<!--c-->two</a><b>3</b></r>"),
         {{QV_TEXT("one"), 0, 1}, {QV_TEXT("two"), 1, 0}, {QV_TEXT("3"), 2, 0}}},
    };
    for (const ImportCase& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case needs its own import, because the column counter outlives a parse and a row
        // left open by one case would shift the columns of the next.
        IQV_XMLSAXHandler* import = MakeImport(each.columns);
        ASSERT_TRUE(import);
        ASSERT_HR(S_OK, ParseText(each.document));
        EXPECT_EQ(each.records, RecordsOf(import));
    }
}

TEST_F(DefaultImportTest, ColumnCountOneNeverMovesTheRowByItself)
{
    IQV_XMLSAXHandler* import = MakeImport(1);
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a><b>2</b></r>")));
    QVXML_SAXRECORD* first = nullptr;
    QVXML_SAXRECORD* again = nullptr;
    ASSERT_HR(S_OK, import->GetRow(&first));
    ASSERT_HR(S_OK, import->GetRow(&again));
    // GetRow does not step past the current record. With one column the current record is itself a
    // row start, so asking again returns the same pointer, and only GetNextRecord makes progress.
    EXPECT_EQ(first, again);
    QVXML_SAXRECORD* next = nullptr;
    ASSERT_HR(S_OK, import->GetNextRecord(&next));
    EXPECT_U16_EQ(QV_TEXT("2"), next->pszValue);
    ASSERT_HR(S_OK, import->GetRow(&again));
    EXPECT_EQ(next, again);
}

TEST_F(DefaultImportTest, ASecondParseStartsANewListAndKeepsTheCounter)
{
    IQV_XMLSAXHandler* import = MakeImport(2);
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a><b>2</b><c>3</c></r>")));
    // With two columns, 1 and 2 fill a row and 3 opens another in column 0. The parse ends with
    // the counter at 1.
    EXPECT_EQ((Records{{QV_TEXT("1"), 0, 1}, {QV_TEXT("2"), 1, 0}, {QV_TEXT("3"), 0, 1}}), RecordsOf(import));

    // The row left open by the first parse goes on: x closes it, and only y
    // opens a row, so GetRow skips x.
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><x>x</x><y>y</y></r>")));
    EXPECT_EQ((Records{{QV_TEXT("y"), 0, 1}}), RecordsOf(import));
}

TEST_F(DefaultImportTest, TraceNamesTheElementStartedLast)
{
    // Three columns, so that a, x and c together fill exactly one row and the end of row line
    // appears once.
    IQV_XMLSAXHandler* import = MakeImport(3);
    TraceInto(import);
    // The name is not restored when b ends, so c is traced under b although it belongs to p. The
    // empty line comes from an element's end after text: a has none, because b starts before p
    // ends. Nothing inside xs:schema reaches the trace.
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><p>a<b>x</b>c</p><xs:schema><q>s</q></xs:schema></r>")));
    // clang-format off
    EXPECT_U16_EQ(QV_TEXT("Element p: a\r\n")
                  QV_TEXT("Element b: x\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("Element b: c\r\n")
                  QV_TEXT("\r\n")
                  QV_TEXT("-- end of row --\r\n"),
                  TraceWritten());
    // clang-format on
}

TEST_F(DefaultImportTest, TraceCutsLongNamesAndWritesTextChunkByChunk)
{
    IQV_XMLSAXHandler* import = MakeImport(2);
    TraceInto(import);
    // The name is 300 characters long, one n and 299 x, so the 256 kept in the trace leave 44 cut
    // off.
    const WideString name = QV_TEXT("n") + WideString(299, QV_TEXT('x'));
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><") + name + QV_TEXT(">one<![CDATA[two]]></") + name + QV_TEXT("></r>")));
    // The second chunk follows on a line of its own without the element prefix, although both
    // chunks form one record. That single record does not fill two columns, so no end of row line
    // is written.
    EXPECT_U16_EQ(QV_TEXT("Element ") + name.substr(0, 256) + QV_TEXT(": one\r\ntwo\r\n\r\n"), TraceWritten());
}

TEST_F(DefaultImportTest, NoTraceIsWrittenOnceTheTraceIsTakenAway)
{
    IQV_XMLSAXHandler* import = MakeImport(1);
    TraceInto(import);
    ASSERT_HR(S_OK, import->SetTrace(nullptr));
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a></r>")));
    // Only the trace stops; the records are still built as usual.
    EXPECT_U16_EQ(QV_TEXT(""), TraceWritten());
    EXPECT_EQ((Records{{QV_TEXT("1"), 0, 1}}), RecordsOf(import));
}

TEST_F(DefaultImportTest, RecordsLiveInTheHostsPoolUntilTheHandlerGoes)
{
    QVCORE_POOL pool = QVCORE_PoolCreate(0);
    ASSERT_TRUE(pool);
    ASSERT_TRUE(MakeImport(1, pool));
    // Counted after the import is made, so that the difference below covers only what the parse
    // allocates.
    const std::uint32_t before = QVCORE_TestLiveBlocks();
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a><b/></r>")));
    // Two records and one value.
    EXPECT_EQ(before + 3, QVCORE_TestLiveBlocks());

    // A new handler frees the old one's records.
    ASSERT_HR(S_OK, parser->CreateHandler(pool, 0, QVXML_SAXHANDLER_BASE, nullptr));
    EXPECT_EQ(before, QVCORE_TestLiveBlocks());
    // The parser goes before the pool, since its handler was created on that pool and must not
    // outlive it.
    parser.Reset();
    QVCORE_PoolDestroy(pool);
}

TEST_F(DefaultImportTest, RecordsWithoutAValueAreFreedWithoutAskingThePoolToFreeNull)
{
    ASSERT_TRUE(MakeImport(2));
    // The counters start from zero here, so the checks at the end cover both parses and the
    // replacement of the handler.
    QVCORE_TestResetCounters();
    // The second parse clears the first one's records, empty values included;
    // so does the handler's end.
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a/><b>1</b></r>")));
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a/><b>2</b></r>")));
    // Making another import ends the first one, which frees the second parse's records, among them
    // the one for a without a value.
    ASSERT_TRUE(MakeImport(2));
    EXPECT_EQ(0u, QVCORE_TestNullFrees());
    EXPECT_EQ(0u, QVCORE_TestMisuses());
}

}  // namespace
