/*
 * Gives each test a parser from the loaded module and turns what the parser and its handlers hold
 * into plain values to compare. Texts and file names are wrapped in host strings for the length of
 * the parse call, and the HRESULT goes back unchecked so that a test may expect a failure. Records
 * come through the handler's own cursor, problems through the parser's error object. A trace must
 * be attached before the parse whose output is to be read.
 */
#include "SaxTest.h"

namespace qvx::test {

void PrintTo(const Record& record, std::ostream* out)
{
    *out << "{" << (record.value ? "\"" + Utf8(*record.value) + "\"" : std::string("null")) << ", column "
         << record.column << ", row start " << record.rowStart << "}";
}

void SaxTest::SetUp()
{
    ModuleTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so without this check
    // the next line could use a module that failed to load.
    if (HasFatalFailure())
        return;
    ASSERT_HR(S_OK, module->QV_CreateXMLSAXParser(parser.Receive()));
    ASSERT_TRUE(parser);
}

void SaxTest::TearDown()
{
    parser.Reset();
    trace.Reset();
    ModuleTest::TearDown();
}

IQV_XMLSAXHandler* SaxTest::MakeImport(std::int16_t columns, QVCORE_POOL pool)
{
    IQV_XMLSAXHandler* import = nullptr;
    EXPECT_HR(S_OK, parser->CreateHandler(pool, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &import));
    if (import) {
        EXPECT_HR(S_OK, import->SetColumnCount(columns));
    }
    return import;
}

HRESULT SaxTest::ParseText(WideStringView text)
{
    const HostStringPtr string = MakeHostString(text);
    return parser->ParseString(string.Get());
}

HRESULT SaxTest::ParseFileNamed(WideStringView name)
{
    const HostStringPtr string = MakeHostString(name);
    return parser->ParseFile(string.Get());
}

HRESULT SaxTest::ParseFileAt(const std::filesystem::path& path) { return ParseFileNamed(path.string<WCHAR>()); }

Records SaxTest::RecordsOf(IQV_XMLSAXHandler* handler)
{
    Records records;
    QVXML_SAXRECORD* record = nullptr;
    // Reading moves the cursor past the last record, so a second call with no parse in between
    // returns an empty list.
    if (handler->GetRow(&record) != S_OK)
        return records;
    do {
        Record& read = records.emplace_back();
        if (record->pszValue)
            read.value = WideString(record->pszValue);
        read.column = record->nColumn;
        read.rowStart = record->bRowStart;
        EXPECT_EQ(0u, record->nOccurrence);
        EXPECT_EQ(0u, record->reserved);
    } while (handler->GetNextRecord(&record) == S_OK);
    return records;
}

ParseProblem SaxTest::Problem()
{
    ParseProblem problem;
    ComPtr<IQV_XMLSAXError> error;
    EXPECT_HR(S_OK, parser->GetError(error.Receive()));
    if (!error)
        return problem;
    error->GetType(&problem.type);
    const XMLCh* text = nullptr;
    if (SUCCEEDED(error->GetMessage(&text)))
        problem.message = text;
    if (SUCCEEDED(error->GetSystemId(&text)))
        problem.systemId = text;
    error->GetLineNumber(&problem.line);
    error->GetColumnNumber(&problem.column);
    return problem;
}

void SaxTest::TraceInto(IQV_XMLSAXHandler* handler)
{
    ASSERT_HR(S_OK, module->QV_CreateXMLTrace(trace.Receive()));
    m_traceFile = TempPath("import.log");
    ASSERT_HR(S_OK, trace->Open(QVXML_TRACE_ON, m_traceFile.string<WCHAR>().c_str()));
    // The size right after Open marks the end of the banner; TraceWritten reads from here.
    m_traceStart = std::filesystem::file_size(m_traceFile);
    ASSERT_HR(S_OK, handler->SetTrace(trace.Get()));
}

WideString SaxTest::TraceWritten()
{
    const std::string bytes = ReadFileBytes(m_traceFile).value_or("");
    WideString text;
    // Two bytes make a unit, low byte first: 0x41 0x00 gives "A". An odd last byte is left out.
    for (std::size_t index = m_traceStart; index + 1 < bytes.size(); index += 2)
        text += static_cast<WCHAR>(static_cast<unsigned char>(bytes[index]) |
                                   (static_cast<unsigned char>(bytes[index + 1]) << 8));
    return text;
}

}  // namespace qvx::test
