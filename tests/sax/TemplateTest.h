// The fixture of the template tests: a host pool and template list, as the
// host keeps them, beside the SAX parser of SaxTest; the template parser and
// the template import made in that pool; the items read back as values, and
// items written into the list as the host would.
//
//   TEST_F(TemplateTest, ...) {
//       AddItem(QVXML_SAXITEM_TEXT, QV_TEXT("a"), QV_TEXT("/r/a"), 0);
//       IQV_XMLSAXHandler* import = MakeTemplateImport(1);
//       EXPECT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a></r>")));
//       EXPECT_EQ((TemplateRecords{{QV_TEXT("1"), 0, 1, 0}}), TemplateRecordsOf(import));
//   }
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "SaxTest.h"
#include "qvcore/qvcore.h"

namespace qvx::test {

// A template item as values.
struct Item {
    std::uint16_t kind = 0;
    WideString name;
    WideString path;
    WideString value;
    std::int16_t column = 0;

    bool operator==(const Item&) const = default;
};
using Items = std::vector<Item>;
void PrintTo(const Item& item, std::ostream* out);

// A record of a template import as values, with its occurrence number.
struct TemplateRecord {
    std::optional<WideString> value;
    std::int32_t column = 0;
    std::uint32_t rowStart = 0;
    std::uint32_t occurrence = 0;

    bool operator==(const TemplateRecord&) const = default;
};
using TemplateRecords = std::vector<TemplateRecord>;
void PrintTo(const TemplateRecord& record, std::ostream* out);

class TemplateTest : public SaxTest {
protected:
    void SetUp() override;
    // The parser and its handler go first, then the host's items, list and
    // pool.
    void TearDown() override;

    // Handlers made by the parser in the host's pool, with the host's list.
    IQV_XMLSAXHandler* MakeTemplateParser();
    IQV_XMLSAXHandler* MakeTemplateImport(std::int16_t columns);

    // The host's list as values, in order.
    Items ItemsInList() const;
    // Frees the host's items and empties its list.
    void ClearItems();
    // An item made by the host at the end of its list.
    void AddItem(std::uint16_t kind, const WCHAR* name, const WCHAR* path, std::int16_t column);
    // Every record from the first that opens a row, as a host reads a table.
    static TemplateRecords TemplateRecordsOf(IQV_XMLSAXHandler* handler);
    // Parses text while QVCORE's allocations fail after successes more.
    HRESULT ParseFailingAllocationsAfter(int successes, WideStringView text);
    // The pool's blocks that the host's items and their texts take.
    std::uint32_t BlocksOfItems() const;

    QVCORE_POOL pool = nullptr;
    QVCORE_LIST list = nullptr;

private:
    IQV_XMLSAXHandler* MakeHandler(ULONG type);
};

}  // namespace qvx::test
