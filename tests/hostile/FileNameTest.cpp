// File names with spaces, "%", "#" and characters outside ASCII, through
// every entry that opens a file by name: a document's save and load, the SAX
// parser's file, the encoded writer and the trace log. Each name opens the
// file it says, with the ANSI code page 1252 for the names it holds and with
// 65001 (UTF-8) for any name. The loads and the SAX parser's file open any
// name; a name that the ANSI code page cannot hold exactly is refused by the
// writers, which keep to the ANSI name.
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "HostileTest.h"
#include "qvxerces/IQV_XMLSAXParser.h"
#include "qvxerces/IQV_XMLTrace.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::Utf8;

// Names that no layer may read as a URL, an escape or a fragment.
const WCHAR* const kAsciiNames[] = {
    // clang-format off
    QV_TEXT("with spaces.xml"), QV_TEXT("100%.xml"),   QV_TEXT("%20escaped.xml"), QV_TEXT("%.xml"),
    QV_TEXT("a#b.xml"),         QV_TEXT("#start.xml"), QV_TEXT("#%23 file.xml"),
    // clang-format on
};
// Names that the code page 1252 holds.
const WCHAR* const kWesternNames[] = {QV_TEXT("caf\u00E9 cr\u00E8me.xml"), QV_TEXT("\u20ACuro %.xml"),
                                      QV_TEXT("\u00FF#\u00C0.xml")};
// Names only UTF-8 holds: CJK, Greek, a character beyond the BMP.
// clang-format off
const WCHAR* const kOtherNames[] = {QV_TEXT("\u65E5\u672C #1.xml"), QV_TEXT("\u03B1\u03B2% \u03B3.xml"),
                                       QV_TEXT("\U0001F600 smile.xml")};
// clang-format on

class FileNameTest : public qvx::test::HostileDomTest {
protected:
    WideString PathOf(WideStringView name) const { return (Folder() / std::filesystem::path(name)).string<WCHAR>(); }

    // Every entry writes or reads the file of name, and each file it writes
    // is found on disk by that name.
    void ExpectEveryEntryOpens(const WideString& name)
    {
        const WideString path = PathOf(name);
        std::filesystem::remove(std::filesystem::path(path));

        auto saved = NewDocument();
        ASSERT_HR(S_OK, LoadText(saved, QV_TEXT("<r><a>named</a></r>")));
        EXPECT_HR(S_OK, Save(saved, path, QV_TEXT("UTF-8"), 0));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path)));

        auto loaded = NewDocument();
        EXPECT_HR(S_OK, LoadFileNamed(loaded, path));
        EXPECT_TRUE(Problems(loaded).empty());
        EXPECT_TRUE(DocumentElement(loaded));

        ComPtr<IQV_XMLSAXParser> parser;
        ASSERT_HR(S_OK, module->QV_CreateXMLSAXParser(parser.Receive()));
        IQV_XMLSAXHandler* import = nullptr;
        ASSERT_HR(S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &import));
        EXPECT_HR(S_OK, parser->ParseFile(MakeHostString(path).Get()));

        std::filesystem::remove(std::filesystem::path(path));
        EXPECT_HR(S_OK,
                  module->QV_StringToFileEncoded(MakeHostString(QV_TEXT("text")).Get(), MakeHostString(path).Get(),
                                                 MakeHostString(QV_TEXT("UTF-8")).Get()));
        EXPECT_EQ("\xEF\xBB\xBFtext", qvx::test::ReadFileBytes(std::filesystem::path(path)).value_or(""));

        std::filesystem::remove(std::filesystem::path(path));
        ComPtr<IQV_XMLTrace> trace;
        ASSERT_HR(S_OK, module->QV_CreateXMLTrace(trace.Receive()));
        EXPECT_HR(S_OK, trace->Open(QVXML_TRACE_ON, path.c_str()));
        trace.Reset();
        EXPECT_EQ(348u, qvx::test::ReadFileBytes(std::filesystem::path(path)).value_or("").size());
    }

    template <std::size_t Count>
    void ExpectEveryEntryOpensEach(const WCHAR* const (&names)[Count])
    {
        for (const WCHAR* name : names) {
            SCOPED_TRACE(Utf8(name));
            ExpectEveryEntryOpens(name);
        }
    }
};

TEST_F(FileNameTest, EveryEntryOpensNamesTheCodePageHolds)
{
    ExpectEveryEntryOpensEach(kAsciiNames);
    ExpectEveryEntryOpensEach(kWesternNames);
}

// Names that a code page cannot hold exactly: what best fit would turn into
// "?" or a look-alike (which may name another file).
struct NamesOutsideACodePage {
    UINT codePage;
    std::vector<const WCHAR*> names;
};
const NamesOutsideACodePage kNamesOutside[] = {
    {1252, {QV_TEXT("\u65E5\u672C #1.xml"), QV_TEXT("\u03B1\u03B2% \u03B3.xml"), QV_TEXT("\U0001F600 smile.xml")}},
    {932, {QV_TEXT("caf\u00E9 cr\u00E8me.xml"), QV_TEXT("\u20ACuro %.xml"), QV_TEXT("\U0001F600 smile.xml")}},
};

void PrintTo(const NamesOutsideACodePage& names, std::ostream* out) { *out << "names outside " << names.codePage; }

class NameOutsideTheCodePageTest : public FileNameTest, public ::testing::WithParamInterface<NamesOutsideACodePage> {
protected:
    UINT CodePage() const override { return GetParam().codePage; }
};

// The loads and the SAX parser's file open a file by the host's wide name,
// whatever the ANSI code page holds.
TEST_P(NameOutsideTheCodePageTest, LoadsAndFileParsesOpenIt)
{
    for (const WCHAR* name : GetParam().names) {
        SCOPED_TRACE(Utf8(name));
        const WideString path = PathOf(name);
        ASSERT_TRUE(qvx::test::WriteFileBytes(std::filesystem::path(path), "<r><a>named</a></r>"));

        auto loaded = NewDocument();
        EXPECT_HR(S_OK, LoadFileNamed(loaded, path));
        EXPECT_TRUE(Problems(loaded).empty());
        EXPECT_TRUE(DocumentElement(loaded));

        ComPtr<IQV_XMLSAXParser> parser;
        ASSERT_HR(S_OK, module->QV_CreateXMLSAXParser(parser.Receive()));
        IQV_XMLSAXHandler* import = nullptr;
        ASSERT_HR(S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &import));
        EXPECT_HR(S_OK, parser->ParseFile(MakeHostString(path).Get()));
    }
}

// The writers keep to the ANSI name, exactly or not at all: each refuses the
// name and leaves the file as it was.
TEST_P(NameOutsideTheCodePageTest, WritersRefuseIt)
{
    if (GetParam().codePage != 1252)
        QVX_SKIP_ON_WINDOWS("the ANSI code page of QVX_ANSI_CODEPAGE");
    for (const WCHAR* name : GetParam().names) {
        SCOPED_TRACE(Utf8(name));
        const WideString path = PathOf(name);
        ASSERT_TRUE(qvx::test::WriteFileBytes(std::filesystem::path(path), "<old/>"));
        auto saved = NewDocument();
        ASSERT_HR(S_OK, LoadText(saved, QV_TEXT("<r/>")));
        EXPECT_HR(E_FAIL, Save(saved, path, nullptr, 0));

        EXPECT_HR(E_FAIL, module->QV_StringToFileEncoded(MakeHostString(QV_TEXT("text")).Get(),
                                                         MakeHostString(path).Get(), nullptr));
        ComPtr<IQV_XMLTrace> trace;
        ASSERT_HR(S_OK, module->QV_CreateXMLTrace(trace.Receive()));
        EXPECT_HR(E_FAIL, trace->Open(QVXML_TRACE_ON, path.c_str()));
        trace.Reset();
        EXPECT_TRUE(std::filesystem::is_empty(Folder() / "windows" / "temp"));
        EXPECT_EQ("<old/>", qvx::test::ReadFileBytes(std::filesystem::path(path)).value_or(""));
    }
    // Nothing else of those names was made.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        files += entry.path().string<WCHAR>().find(QV_TEXT(".xml")) != WideString::npos ? 1 : 0;
    EXPECT_EQ(GetParam().names.size(), files);
}

INSTANTIATE_TEST_SUITE_P(CodePages, NameOutsideTheCodePageTest, ::testing::ValuesIn(kNamesOutside),
                         [](const ::testing::TestParamInfo<NamesOutsideACodePage>& each) {
                             return "CodePage" + std::to_string(each.param.codePage);
                         });

class Utf8FileNameTest : public FileNameTest {
protected:
    UINT CodePage() const override { return 65001; }
};

TEST_F(Utf8FileNameTest, EveryEntryOpensEveryName)
{
    QVX_SKIP_ON_WINDOWS("the ANSI code page of QVX_ANSI_CODEPAGE");
    ExpectEveryEntryOpensEach(kAsciiNames);
    ExpectEveryEntryOpensEach(kWesternNames);
    ExpectEveryEntryOpensEach(kOtherNames);
}

}  // namespace
