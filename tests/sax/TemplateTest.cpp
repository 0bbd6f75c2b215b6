/*
 * Keeps one pool and one list per test and lets the handlers and the test's own helpers work on
 * both. SetUp makes the pool before the list, MakeHandler hands them to a new handler, and a parse
 * then changes or reads the list. ItemsInList and TemplateRecordsOf copy the results into plain
 * values for comparison. Walking the list moves its current position, so no two walks may be
 * nested.
 */
#include "TemplateTest.h"

#include "qvcore/qvcore_testing.h"

namespace qvx::test {

namespace {

// Makes a null text and an empty one compare equal in an Item. BlocksOfItems still tells them
// apart.
const WCHAR* OrEmpty(const WCHAR* text) { return text ? text : QV_TEXT(""); }

}  // namespace

// GoogleTest finds this by the type's namespace and uses it in failure messages.
void PrintTo(const Item& item, std::ostream* out)
{
    *out << "{" << (item.kind == QVXML_SAXITEM_TEXT ? "text" : "attribute") << " " << Utf8(item.name) << " at "
         << Utf8(item.path) << " = \"" << Utf8(item.value) << "\", column " << item.column << "}";
}

// A missing value prints as null without quotes, an empty one as a pair of quotes.
void PrintTo(const TemplateRecord& record, std::ostream* out)
{
    *out << "{" << (record.value ? "\"" + Utf8(*record.value) + "\"" : std::string("null")) << ", column "
         << record.column << ", row start " << record.rowStart << ", occurrence " << record.occurrence << "}";
}

void TemplateTest::SetUp()
{
    SaxTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure must be
    // checked here.
    if (HasFatalFailure())
        return;
    pool = QVCORE_PoolCreate(0);
    ASSERT_TRUE(pool);
    list = QVCORE_ListCreate(pool, 0);
    ASSERT_TRUE(list);
}

void TemplateTest::TearDown()
{
    parser.Reset();
    // TearDown also runs after a SetUp that stopped halfway, when the list or the pool may still
    // be null.
    if (list) {
        ClearItems();
        QVCORE_ListDestroy(list);
    }
    if (pool)
        QVCORE_PoolDestroy(pool);
    SaxTest::TearDown();
}

void TemplateTest::ClearItems()
{
    // Removing an element makes the following one current, so the loop goes on with ListCurrent;
    // ListNext would skip every second item.
    for (void* element = QVCORE_ListFirst(list); element; element = QVCORE_ListCurrent(list)) {
        auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(element);
        QVCORE_PoolFree(pool, item->pszName);
        QVCORE_PoolFree(pool, item->pszPath);
        QVCORE_PoolFree(pool, item->pszValue);
        // The texts go first, as their pointers are read from the item. The list holds only a
        // pointer to the item, so its entry is removed separately.
        QVCORE_PoolFree(pool, item);
        QVCORE_ListRemoveCurrent(list);
    }
}

IQV_XMLSAXHandler* TemplateTest::MakeHandler(ULONG type)
{
    IQV_XMLSAXHandler* handler = nullptr;
    EXPECT_HR(S_OK, parser->CreateHandler(pool, 0, type, &handler));
    // The expectation above does not stop the function, so a failed creation gives the caller
    // null.
    if (handler) {
        EXPECT_HR(S_OK, handler->SetTemplateList(list));
    }
    return handler;
}

IQV_XMLSAXHandler* TemplateTest::MakeTemplateParser() { return MakeHandler(QVXML_SAXHANDLER_TEMPLATEPARSER); }

IQV_XMLSAXHandler* TemplateTest::MakeTemplateImport(std::int16_t columns)
{
    IQV_XMLSAXHandler* import = MakeHandler(QVXML_SAXHANDLER_TEMPLATEIMPORT);
    if (import) {
        EXPECT_HR(S_OK, import->SetColumnCount(columns));
    }
    return import;
}

Items TemplateTest::ItemsInList() const
{
    Items items;
    for (void* element = QVCORE_ListFirst(list); element; element = QVCORE_ListNext(list)) {
        const auto* const item = static_cast<const QVXML_SAXTEMPLATEITEM*>(element);
        items.push_back(
            {item->nKind, OrEmpty(item->pszName), OrEmpty(item->pszPath), OrEmpty(item->pszValue), item->nColumn});
        EXPECT_EQ(0u, item->reserved);
    }
    return items;
}

// The value stays null, so such an item takes 1 + 2 = 3 blocks.
void TemplateTest::AddItem(std::uint16_t kind, const WCHAR* name, const WCHAR* path, std::int16_t column)
{
    auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(QVCORE_PoolAlloc(pool, sizeof(QVXML_SAXTEMPLATEITEM), 0));
    ASSERT_TRUE(item);
    *item = QVXML_SAXTEMPLATEITEM{};
    item->nKind = kind;
    item->nColumn = column;
    item->pszName = QVCORE_PoolDupValue(pool, name, 0);
    item->pszPath = QVCORE_PoolDupValue(pool, path, 0);
    QVCORE_ListAppend(list, item);
}

TemplateRecords TemplateTest::TemplateRecordsOf(IQV_XMLSAXHandler* handler)
{
    TemplateRecords records;
    QVXML_SAXRECORD* record = nullptr;
    if (handler->GetRow(&record) != S_OK)
        return records;
    do {
        TemplateRecord& read = records.emplace_back();
        // A null value leaves the optional empty, distinct from an empty text.
        if (record->pszValue)
            read.value = WideString(record->pszValue);
        read.column = record->nColumn;
        read.rowStart = record->bRowStart;
        read.occurrence = record->nOccurrence;
        EXPECT_EQ(0u, record->reserved);
    } while (handler->GetNextRecord(&record) == S_OK);
    return records;
}

HRESULT TemplateTest::ParseFailingAllocationsAfter(int successes, WideStringView text)
{
    // The string is built before the failures are switched on, so that its creation uses up none
    // of the allowed allocations.
    const HostStringPtr string = MakeHostString(text);
    QVCORE_TestFailAllocationsAfter(successes);
    const HRESULT result = parser->ParseString(string.Get());
    // Lifts the limit before the caller reads the list or frees anything.
    QVCORE_TestFailAllocationsAfter(-1);
    return result;
}

std::uint32_t TemplateTest::BlocksOfItems() const
{
    std::uint32_t blocks = 0;
    for (void* element = QVCORE_ListFirst(list); element; element = QVCORE_ListNext(list)) {
        const auto* const item = static_cast<const QVXML_SAXTEMPLATEITEM*>(element);
        blocks += 1 + (item->pszName ? 1 : 0) + (item->pszPath ? 1 : 0) + (item->pszValue ? 1 : 0);
    }
    return blocks;
}

}  // namespace qvx::test
