// The SAX parser object: its defaults and switches, the handlers it makes, the
// parse-error object of a failed parse, the four ways a host string's text
// reaches Xerces, and the parse of files.
#include <string>
#include <utility>
#include <vector>

#include "SaxTest.h"
#include "qvcore/qvcore.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::Records;
using qvx::test::SaxTest;
using qvx::test::WriteFileBytes;

using SAXParserTest = SaxTest;

// A host string that answers as the text it holds and records what the
// prefix test asks of it; Substring can be made to fail. It lives on the
// stack and ignores its reference count.
class SpyHostString final : public IQV_HostString {
public:
    explicit SpyHostString(WideStringView text) : m_string(MakeHostString(text)) {}

    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IQV_HostString) ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Compare(IQV_HostString* other, LONG* result) override { return m_string->Compare(other, result); }
    HRESULT GetText(const WCHAR** text) override { return m_string->GetText(text); }
    HRESULT GetLength(ULONG* length) override { return m_string->GetLength(length); }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Substring(ULONG first, ULONG last, IQV_HostString** result) override
    {
        substrings.emplace_back(first, last);
        if (failSubstring) {
            *result = nullptr;
            return E_OUTOFMEMORY;
        }
        return m_string->Substring(first, last, result);
    }

    std::vector<std::pair<ULONG, ULONG>> substrings;
    bool failSubstring = false;

private:
    HostStringPtr m_string;
};

// The units of a host string that hold bytes two by two, the first of each
// pair in the low half, as a host that puts a byte text into a string does.
WideString UnitsOfBytes(std::string bytes)
{
    if (bytes.size() % 2 != 0)
        bytes += ' ';
    WideString units;
    for (std::size_t index = 0; index < bytes.size(); index += 2)
        units += static_cast<WCHAR>(static_cast<unsigned char>(bytes[index]) |
                                    (static_cast<unsigned char>(bytes[index + 1]) << 8));
    return units;
}

WideString Swapped(WideStringView text)
{
    WideString swapped;
    for (const WCHAR unit : text)
        swapped += static_cast<WCHAR>((unit << 8) | (unit >> 8));
    return swapped;
}

constexpr WCHAR kUtf16LEPrefix[] = QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16LE\"");

TEST_F(SAXParserTest, ANewParserHasNoErrorAndParsesWithABaseHandler)
{
    EXPECT_REF(parser, 1u);
    EXPECT_SUPPORTS(parser, IID_IUnknown);
    EXPECT_SUPPORTS(parser, IID_IQV_XMLSAXParser);
    EXPECT_NOT_SUPPORTS(parser, IID_IQV_XMLSAXHandler);
    ComPtr<IQV_XMLSAXError> error;
    EXPECT_HR(E_FAIL, parser->GetError(error.Receive()));
    EXPECT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a></r>")));
    EXPECT_HR(E_FAIL, parser->GetError(error.Receive()));
    EXPECT_HR(S_OK, parser->SetUserData(0x1234'5678'9ABC'DEF0));
    EXPECT_HR(S_OK, ParseText(QV_TEXT("<r/>")));
}

TEST_F(SAXParserTest, TheParserItsHandlerAndItsErrorKeepTheModuleLoaded)
{
    MakeImport(1);
    EXPECT_HR(S_FALSE, module->DllCanUnloadNow());
    EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<r>")));
    ComPtr<IQV_XMLSAXError> error;
    ASSERT_HR(S_OK, parser->GetError(error.Receive()));
    parser.Reset();
    EXPECT_HR(S_FALSE, module->DllCanUnloadNow());
    // The error object outlives the parser with the host's reference.
    ULONG type = 0;
    EXPECT_HR(S_OK, error->GetType(&type));
    EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, type);
    error.Reset();
    EXPECT_HR(S_OK, module->DllCanUnloadNow());
}

TEST_F(SAXParserTest, CreateHandlerMakesEachTypeWithOrWithoutAPool)
{
    struct Case {
        ULONG type;
        bool hostPool;
        HRESULT result;
        bool imports;
    };
    const Case cases[] = {
        {QVXML_SAXHANDLER_BASE, false, S_OK, false},
        {QVXML_SAXHANDLER_BASE, true, S_OK, false},
        {QVXML_SAXHANDLER_DEFAULTIMPORT, false, S_OK, true},
        {QVXML_SAXHANDLER_DEFAULTIMPORT, true, S_OK, true},
        // Any other type is a base handler.
        {0, false, S_OK, false},
        {99, true, S_OK, false},
        // The template kinds need the host's pool; without a template list
        // they make nothing.
        {QVXML_SAXHANDLER_TEMPLATEPARSER, false, E_FAIL, false},
        {QVXML_SAXHANDLER_TEMPLATEIMPORT, false, E_FAIL, false},
        {QVXML_SAXHANDLER_TEMPLATEPARSER, true, S_OK, false},
        {QVXML_SAXHANDLER_TEMPLATEIMPORT, true, S_OK, false},
    };
    QVCORE_POOL pool = QVCORE_PoolCreate(0);
    ASSERT_TRUE(pool);
    auto* const untouched = reinterpret_cast<IQV_XMLSAXHandler*>(0x1);
    for (const Case& each : cases) {
        SCOPED_TRACE("type " + std::to_string(each.type) + (each.hostPool ? " with a pool" : " without a pool"));
        IQV_XMLSAXHandler* handler = untouched;
        EXPECT_HR(each.result, parser->CreateHandler(each.hostPool ? pool : nullptr, 0, each.type, &handler));
        if (FAILED(each.result)) {
            EXPECT_EQ(untouched, handler);
            // The parser is left without a handler and makes a base one.
            EXPECT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a></r>")));
            continue;
        }
        ASSERT_NE(untouched, handler);
        ASSERT_TRUE(handler);
        // Lent: the one reference is the parser's.
        EXPECT_REF(handler, 1u);
        EXPECT_SUPPORTS(handler, IID_IQV_XMLSAXHandler);
        EXPECT_NOT_SUPPORTS(handler, IID_IQV_XMLSAXParser);
        EXPECT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a></r>")));
        const Records expected = each.imports ? Records{{QV_TEXT("1"), 0, 1}} : Records{};
        EXPECT_EQ(expected, RecordsOf(handler));
    }
    EXPECT_HR(S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_BASE, nullptr));
    parser.Reset();
    QVCORE_PoolDestroy(pool);
}

TEST_F(SAXParserTest, HandlerCursorAndSettings)
{
    IQV_XMLSAXHandler* import = MakeImport(1);
    QVXML_SAXRECORD* record = reinterpret_cast<QVXML_SAXRECORD*>(0x1);
    // Before any parse there is nothing to read.
    EXPECT_HR(S_FALSE, import->GetRow(&record));
    EXPECT_EQ(reinterpret_cast<QVXML_SAXRECORD*>(0x1), record);
    EXPECT_HR(S_FALSE, import->GetNextRecord(&record));
    EXPECT_EQ(nullptr, record);
    EXPECT_HR(E_POINTER, import->GetRow(nullptr));

    EXPECT_HR(E_FAIL, import->SetColumnCount(-1));
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a><b>2</b><c>3</c></r>")));
    // The count stayed 1: every record opens a row.
    EXPECT_EQ((Records{{QV_TEXT("1"), 0, 1}, {QV_TEXT("2"), 0, 1}, {QV_TEXT("3"), 0, 1}}), RecordsOf(import));

    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a><b>2</b></r>")));
    // GetNextRecord without an out pointer still moves; past the end both
    // answer S_FALSE.
    EXPECT_HR(S_OK, import->GetNextRecord(nullptr));
    ASSERT_HR(S_OK, import->GetRow(&record));
    EXPECT_U16_EQ(QV_TEXT("2"), record->pszValue);
    EXPECT_HR(S_FALSE, import->GetNextRecord(nullptr));
    EXPECT_HR(S_FALSE, import->GetRow(&record));

    EXPECT_EQ(2u, import->AddRef());
    EXPECT_EQ(1u, import->Release());
    EXPECT_HR(S_OK, import->SetTemplateList(nullptr));
}

TEST_F(SAXParserTest, SwitchesReachXercesAtTheNextParse)
{
    const WideString invalid = QV_TEXT("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r><a/></r>");
    // By default nothing is validated and namespaces are off.
    EXPECT_HR(S_OK, ParseText(invalid));
    EXPECT_HR(S_OK, ParseText(QV_TEXT("<p:a/>")));

    EXPECT_HR(S_OK, parser->SetValidationScheme(QVXML_SAXVALIDATE_ALWAYS));
    EXPECT_HR(E_FAIL, ParseText(invalid));
    EXPECT_HR(E_FAIL, parser->SetValidationScheme(3));
    EXPECT_HR(E_FAIL, ParseText(invalid));
    EXPECT_HR(S_OK, parser->SetValidationScheme(QVXML_SAXVALIDATE_NEVER));
    EXPECT_HR(S_OK, ParseText(invalid));

    EXPECT_HR(S_OK, parser->SetDoNamespaces(1));
    EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<p:a/>")));
    EXPECT_HR(S_OK, parser->SetDoSchema(1));
    EXPECT_HR(S_OK, parser->SetValidationSchemaFullChecking(1));
    EXPECT_HR(S_OK, ParseText(QV_TEXT("<p:a xmlns:p='urn:p'/>")));
}

TEST_F(SAXParserTest, AMalformedTextLeavesAParseErrorWithItsPosition)
{
    EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<r>\n  <a>\n</r>")));
    const auto problem = Problem();
    EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, problem.type);
    EXPECT_U16_EQ(QV_TEXT("QVSaxParser"), problem.systemId);
    EXPECT_EQ(3u, problem.line);
    EXPECT_LT(0u, problem.column);
    EXPECT_FALSE(problem.message.empty());
}

TEST_F(SAXParserTest, AFailureReplacesTheErrorAndASuccessKeepsIt)
{
    EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<r>")));
    ComPtr<IQV_XMLSAXError> first;
    ASSERT_HR(S_OK, parser->GetError(first.Receive()));
    EXPECT_HR(S_OK, ParseText(QV_TEXT("<r/>")));
    ComPtr<IQV_XMLSAXError> kept;
    ASSERT_HR(S_OK, parser->GetError(kept.Receive()));
    EXPECT_EQ(first.Get(), kept.Get());

    EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<r>\n\n<")));
    ComPtr<IQV_XMLSAXError> second;
    ASSERT_HR(S_OK, parser->GetError(second.Receive()));
    EXPECT_NE(first.Get(), second.Get());
    ULONG line = 0;
    EXPECT_HR(S_OK, second->GetLineNumber(&line));
    EXPECT_EQ(3u, line);
    EXPECT_HR(E_POINTER, parser->GetError(nullptr));
}

TEST_F(SAXParserTest, AWarningStopsTheParseOnlyWhenTheHandlerAsks)
{
    const WideString declaredTwice =
        QV_TEXT("<!DOCTYPE r [<!ATTLIST r a CDATA #IMPLIED><!ATTLIST r a CDATA #IMPLIED>]><r><a>1</a></r>");
    IQV_XMLSAXHandler* import = MakeImport(1);
    EXPECT_HR(S_OK, ParseText(declaredTwice));
    EXPECT_EQ((Records{{QV_TEXT("1"), 0, 1}}), RecordsOf(import));

    EXPECT_HR(S_OK, import->SetWarningAsError(1));
    EXPECT_HR(E_FAIL, ParseText(declaredTwice));
    const auto problem = Problem();
    EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, problem.type);
    EXPECT_NE(WideString::npos, problem.message.find(QV_TEXT("already been declared")))
        << qvx::test::Utf8(problem.message);
}

// Ω is not in code page 1252, é is: the way through the ANSI code page shows.
TEST_F(SAXParserTest, EachWayOfAStringReachesXerces)
{
    QVX_SKIP_ON_WINDOWS("the best fit of WideCharToMultiByte (Windows maps more characters than the layer)");
    struct Case {
        const char* name;
        WideString text;
        const WCHAR* value;
    };
    const Case cases[] = {
        {"a mark: its own units, as UTF-16LE", QV_TEXT("\uFEFF<r><a>\u03A9\u00E9</a></r>"), QV_TEXT("\u03A9\u00E9")},
        // clang-format off
        {"a swapped mark: its own units, read as UTF-16BE", Swapped(QV_TEXT("\uFEFF<r><a>\u03A9\u00E9</a></r>")),
         QV_TEXT("\u03A9\u00E9")},
        // clang-format on
        {"a UTF-8 mark packed in its units: its own bytes", UnitsOfBytes("\xEF\xBB\xBF<r><a>\xC3\xA9</a></r>"),
         QV_TEXT("\u00E9")},
        {"the UTF-16LE declaration: its own units",
         QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><r><a>\u03A9\u00E9</a></r>"), QV_TEXT("\u03A9\u00E9")},
        {"the UTF-16BE declaration: a swapped copy",
         QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><r><a>\u03A9\u00E9</a></r>"), QV_TEXT("\u03A9\u00E9")},
        {"the UTF-8 declaration: its UTF-8 conversion",
         QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a>\u03A9\u00E9</a></r>"), QV_TEXT("\u03A9\u00E9")},
        {"another declaration: the ANSI code page",
         QV_TEXT("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><a>\u03A9\u00E9</a></r>"), QV_TEXT("?\u00E9")},
        {"a declaration in other quotes: the ANSI code page",
         QV_TEXT("<?xml version='1.0' encoding='windows-1252'?><r><a>\u03A9\u00E9</a></r>"), QV_TEXT("?\u00E9")},
        {"no declaration: the ANSI code page", QV_TEXT("<r><a>plain</a></r>"), QV_TEXT("plain")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        IQV_XMLSAXHandler* import = MakeImport(1);
        ASSERT_HR(S_OK, ParseText(each.text));
        EXPECT_EQ((Records{{each.value, 0, 1}}), RecordsOf(import));
    }
}

TEST_F(SAXParserTest, OnlyATextLongerThanADeclarationPrefixIsComparedWithIt)
{
    const WideString prefix = kUtf16LEPrefix;
    ASSERT_EQ(39u, prefix.size());
    // Exactly the UTF-16LE prefix: too short for it and for the UTF-16BE one
    // (of the same length); only the shorter UTF-8 prefix (36 characters) is
    // compared, and the text goes the ANSI way (where it is not well-formed).
    SpyHostString exact(prefix);
    EXPECT_HR(E_FAIL, parser->ParseString(&exact));
    EXPECT_EQ((std::vector<std::pair<ULONG, ULONG>>{{0, 35}}), exact.substrings);
    EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, Problem().type);

    // One character more: the first prefix is compared and matches.
    SpyHostString longer(prefix + QV_TEXT("?><r/>"));
    EXPECT_HR(S_OK, parser->ParseString(&longer));
    EXPECT_EQ((std::vector<std::pair<ULONG, ULONG>>{{0, 38}}), longer.substrings);
}

TEST_F(SAXParserTest, WithoutAWorkingPrefixTestNothingIsParsed)
{
    IQV_XMLSAXHandler* import = MakeImport(1);
    // Longer than every prefix, so that each is compared.
    const WideString document = QV_TEXT("<r><a>1</a><!-- long enough for the prefix test --></r>");

    SpyHostString failing(document);
    failing.failSubstring = true;
    EXPECT_HR(E_FAIL, parser->ParseString(&failing));

    factory.FailCreateStringAfter(0);
    EXPECT_HR(E_FAIL, ParseText(document));
    factory.FailCreateStringAfter(-1);

    UnregisterFactory();
    EXPECT_HR(E_FAIL, ParseText(document));
    EXPECT_EQ(Records{}, RecordsOf(import));
    ComPtr<IQV_XMLSAXError> error;
    EXPECT_HR(E_FAIL, parser->GetError(error.Receive()));
    // A text with a mark needs no prefix test.
    EXPECT_HR(S_OK, ParseText(QV_TEXT("\uFEFF") + document));
    EXPECT_EQ((Records{{QV_TEXT("1"), 0, 1}}), RecordsOf(import));
}

TEST_F(SAXParserTest, AHostStringWithoutTextFails)
{
    qvx::test::NullTextHostString noText;
    EXPECT_HR(E_FAIL, parser->ParseString(&noText));
    EXPECT_HR(E_FAIL, parser->ParseFile(&noText));
    EXPECT_HR(E_FAIL, parser->ParseString(nullptr));
    EXPECT_HR(E_FAIL, parser->ParseFile(nullptr));
    ComPtr<IQV_XMLSAXError> error;
    EXPECT_HR(E_FAIL, parser->GetError(error.Receive()));
}

TEST_F(SAXParserTest, AFileIsParsedByItsName)
{
    const auto path = TempPath("data file \xC3\xA9.xml");
    ASSERT_TRUE(WriteFileBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><a>\xCE\xA9</a><b/></r>\n"));
    IQV_XMLSAXHandler* import = MakeImport(2);
    EXPECT_HR(S_OK, ParseFileAt(path));
    EXPECT_EQ((Records{{QV_TEXT("\u03A9"), 0, 1}, {std::nullopt, 1, 0}}), RecordsOf(import));

    // A problem names the file as its system id.
    const auto broken = TempPath("broken.xml");
    ASSERT_TRUE(WriteFileBytes(broken, "<r>\n<a>\n"));
    EXPECT_HR(E_FAIL, ParseFileAt(broken));
    const auto problem = Problem();
    EXPECT_U16_EQ(broken.string<WCHAR>(), problem.systemId);
    EXPECT_EQ(3u, problem.line);
}

TEST_F(SAXParserTest, AFileThatCannotBeOpenedFailsTheParse)
{
    IQV_XMLSAXHandler* import = MakeImport(1);
    EXPECT_HR(E_FAIL, ParseFileAt(TempPath("missing.xml")));
    const auto missing = Problem();
    EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, missing.type);
    EXPECT_EQ(0u, missing.line);
    EXPECT_NE(WideString::npos, missing.message.find(QV_TEXT("missing.xml"))) << qvx::test::Utf8(missing.message);

    // Nor is a folder: it fails as a missing file does.
    EXPECT_HR(E_FAIL, ParseFileAt(Folder()));
    const auto refused = Problem();
    EXPECT_EQ(missing.type, refused.type);
    EXPECT_EQ(0u, refused.line);
    EXPECT_EQ(missing.message.substr(0, missing.message.find(QV_TEXT('\''))),
              refused.message.substr(0, refused.message.find(QV_TEXT('\''))));
    EXPECT_EQ(Records{}, RecordsOf(import));
}

TEST_F(SAXParserTest, AFileIsParsedByItsNameWhateverTheCodePageHolds)
{
    // Code page 1252 holds no Omega; best fit would make it "O".
    ASSERT_TRUE(WriteFileBytes(TempPath("O.xml"), "<r><a>decoy</a></r>"));
    const auto path = TempPath("\xCE\xA9.xml");
    ASSERT_TRUE(WriteFileBytes(path, "<r><a>1</a></r>"));
    IQV_XMLSAXHandler* import = MakeImport(1);
    EXPECT_HR(S_OK, ParseFileAt(path));
    EXPECT_EQ((Records{{QV_TEXT("1"), 0, 1}}), RecordsOf(import));
}

TEST_F(SAXParserTest, TheExportNeedsAnOutPointer) { EXPECT_HR(E_POINTER, module->QV_CreateXMLSAXParser(nullptr)); }

}  // namespace
