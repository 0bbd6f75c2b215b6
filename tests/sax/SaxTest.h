// The fixture of the SAX tests: a loaded module with a SAX parser object, and
// helpers that parse texts and files, read the records back as values, and
// catch what the import writes to a trace log.
//
//   TEST_F(SaxTest, ...) {
//       IQV_XMLSAXHandler* import = MakeImport(2);
//       EXPECT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a></r>")));
//       EXPECT_EQ((Records{{QV_TEXT("1"), 0, 1}}), RecordsOf(import));
//   }
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qvx_test.h"
#include "qvxerces/IQV_XMLSAXParser.h"

namespace qvx::test {

// A record as values: the text (none for a null value), the column and the
// row-start mark.
struct Record {
    std::optional<WideString> value;
    std::int32_t column = 0;
    std::uint32_t rowStart = 0;

    bool operator==(const Record&) const = default;
};
using Records = std::vector<Record>;
void PrintTo(const Record& record, std::ostream* out);

// What a failed parse left: the parse-error object's fields.
struct ParseProblem {
    ULONG type = 0;
    WideString message;
    WideString systemId;
    ULONG line = 0;
    ULONG column = 0;
};

class SaxTest : public ModuleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A default import made by the parser, with the column count; the parser
    // owns it. pool null: the parser's own.
    IQV_XMLSAXHandler* MakeImport(std::int16_t columns, QVCORE_POOL pool = nullptr);

    HRESULT ParseText(WideStringView text);
    HRESULT ParseFileNamed(WideStringView name);
    HRESULT ParseFileAt(const std::filesystem::path& path);

    // Every record from the first that opens a row, read with GetRow and
    // GetNextRecord as a host reads a table.
    static Records RecordsOf(IQV_XMLSAXHandler* handler);

    // The parser's parse-error object; fails the test when there is none.
    ParseProblem Problem();

    // Opens a trace log in the folder, tracing on, and hands it to handler.
    void TraceInto(IQV_XMLSAXHandler* handler);
    // What the import wrote to the log after its banner.
    WideString TraceWritten();

    ComPtr<IQV_XMLSAXParser> parser;
    ComPtr<IQV_XMLTrace> trace;

private:
    std::filesystem::path m_traceFile;
    std::uintmax_t m_traceStart = 0;
};

}  // namespace qvx::test
