// Texts that are not whole UTF-16: unpaired surrogates in the contents that a
// host builds through the interfaces, then saved to files and into strings;
// and host strings whose bytes are broken UTF-16 or an odd number of bytes in
// a UTF-16 encoding, parsed by ParseString and LoadDocumentFromMemory. Each
// fails with its entry's result or works; none hangs or reads past a buffer.
#include <optional>
#include <string>

#include "HostileTest.h"
#include "SaxTest.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMText.h"

namespace {

using namespace std::string_literals;
using qvx::test::DocumentPtr;
using qvx::test::HexBytes;
using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::RunBounded;
using qvx::test::Utf8;

const WideString kUnpaired[] = {
    WideString(QV_TEXT("ab\xD800")),               // a high surrogate at the end
    WideString(QV_TEXT("a\xD800") QV_TEXT("bc")),  // a high surrogate followed by no low one
    WideString(QV_TEXT("a\xDC00") QV_TEXT("b")),   // a lone low surrogate
    WideString(QV_TEXT("\xDC00\xD800")),           // a pair in the wrong order
};

enum class Place { Text, Attribute, Comment, CDATASection };

struct Built {
    Place place;
    const char* name;
};
const Built kPlaces[] = {
    {Place::Text, "text"},
    {Place::Attribute, "attribute value"},
    {Place::Comment, "comment"},
    {Place::CDATASection, "CDATA section"},
};

class UnpairedSurrogateSaveTest : public qvx::test::HostileDomTest {
protected:
    // <r> with text placed in it, built through the interfaces.
    DocumentPtr Built(Place place, const WideString& text)
    {
        DocumentPtr document = NewDocument();
        EXPECT_HR(S_OK, LoadText(document, QV_TEXT("<r/>")));
        auto root = DocumentElement(document);
        const HostStringPtr value = MakeHostString(text);
        ComPtr<IQV_XMLDOMNode> appended;
        switch (place) {
        case Place::Text: {
            ComPtr<IQV_XMLDOMText> node;
            EXPECT_HR(S_OK, document->CreateTextNode(value.Get(), node.Receive()));
            EXPECT_HR(S_OK, root->AppendChild(node.Get(), appended.Receive()));
            break;
        }
        case Place::Attribute:
            EXPECT_HR(S_OK, root->SetAttribute(MakeHostString(QV_TEXT("a")).Get(), value.Get()));
            break;
        case Place::Comment: {
            ComPtr<IQV_XMLDOMComment> node;
            EXPECT_HR(S_OK, document->CreateComment(value.Get(), node.Receive()));
            EXPECT_HR(S_OK, root->AppendChild(node.Get(), appended.Receive()));
            break;
        }
        case Place::CDATASection: {
            ComPtr<IQV_XMLDOMCDATASection> node;
            EXPECT_HR(S_OK, document->CreateCDATASection(value.Get(), node.Receive()));
            EXPECT_HR(S_OK, root->AppendChild(node.Get(), appended.Receive()));
            break;
        }
        }
        return document;
    }
};

TEST_F(UnpairedSurrogateSaveTest, FilesOutsideUtf16FailAndUtf16KeepsTheUnits)
{
    const auto path = TempPath("saved.xml");
    for (const auto& [place, name] : kPlaces) {
        for (const WideString& text : kUnpaired) {
            SCOPED_TRACE(std::string(name) + " " + HexBytes(qvx::test::Utf16LeBytes(text)));
            const auto document = Built(place, text);
            for (const ULONG indent : {0u, 1u}) {
                // clang-format off
                for (const WCHAR* encoding : {static_cast<const WCHAR*>(nullptr), QV_TEXT("UTF-8"), QV_TEXT("windows-1252"),
                                                 QV_TEXT("ISO-8859-1"), QV_TEXT("UTF-32")}) {
                    SCOPED_TRACE(encoding ? Utf8(encoding) : "the tree's encoding");
                    RunBounded("the save", [&] {
                        EXPECT_HR(E_UNEXPECTED, Save(document, path.string<WCHAR>(), encoding, indent));
                    });
                }
                // clang-format on
                for (const WCHAR* encoding : {QV_TEXT("UTF-16LE"), QV_TEXT("UTF-16BE")}) {
                    SCOPED_TRACE(Utf8(encoding));
                    RunBounded("the save",
                               [&] { EXPECT_HR(S_OK, Save(document, path.string<WCHAR>(), encoding, indent)); });
                }
            }
        }
    }
}

TEST_F(UnpairedSurrogateSaveTest, StringsKeepTheUnits)
{
    for (const auto& [place, name] : kPlaces) {
        for (const WideString& text : kUnpaired) {
            SCOPED_TRACE(std::string(name) + " " + HexBytes(qvx::test::Utf16LeBytes(text)));
            const auto document = Built(place, text);
            for (const ULONG indent : {0u, 1u}) {
                WideString saved;
                RunBounded("the save", [&] { EXPECT_HR(S_OK, SaveIntoString(document, indent, saved)); });
                EXPECT_NE(WideString::npos, saved.find(text)) << Utf8(saved);
            }
        }
    }
}

TEST_F(UnpairedSurrogateSaveTest, NamesWithThemAreRefused)
{
    const auto document = Built(Place::Text, QV_TEXT("t"));
    for (const WideString& text : kUnpaired) {
        SCOPED_TRACE(HexBytes(qvx::test::Utf16LeBytes(text)));
        ComPtr<IQV_XMLDOMElement> element;
        EXPECT_HR(E_UNEXPECTED, document->CreateElement(MakeHostString(text).Get(), element.Receive()));
        EXPECT_EQ(5u, document->GetLastErrorCode());
        auto root = DocumentElement(document);
        EXPECT_HR(E_UNEXPECTED, root->SetAttribute(MakeHostString(text).Get(), MakeHostString(QV_TEXT("v")).Get()));
        EXPECT_EQ(5u, root->GetLastErrorCode());
    }
}

// Host strings whose bytes are not whole UTF-16, as ParseString hands them to
// Xerces: from the string's own units after a byte-order mark, or through
// the ANSI code page, where the characters U+00FF U+00FE and U+00FE U+00FF
// become the bytes of a UTF-16 mark followed by whatever comes after.
struct Broken {
    const char* name;
    WideString text;
    HRESULT expected = E_FAIL;
};

const Broken kBrokenTexts[] = {
    {"a mark, then a high surrogate at the end", WideString(QV_TEXT("\xFEFF<r>a\xD800"))},
    {"a mark, then a high surrogate inside", WideString(QV_TEXT("\xFEFF<r>a\xD800</r>"))},
    {"a mark, then a lone low surrogate", WideString(QV_TEXT("\xFEFF<r>\xDC00</r>"))},
    {"a mark and nothing else", WideString(QV_TEXT("\xFEFF"))},
    {"the bytes of a little-endian mark and three more", WideString(QV_TEXT("\u00FF\u00FE<r/"))},
    {"the bytes of a little-endian mark and one more", WideString(QV_TEXT("\u00FF\u00FE<"))},
    {"the bytes of a big-endian mark and three more", WideString(QV_TEXT("\u00FE\u00FF<r/"))},
    {"the bytes of a little-endian mark and an even count", WideString(QV_TEXT("\u00FF\u00FE<r/>"))},
    {"a declaration of UTF-16 over an odd count",
     WideString(QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/"))},
    // Whole documents after all: big-endian units behind their mark, a
    // UTF-16 declaration that Xerces overrides by the bytes it finds, and
    // the UTF-8 mark spelt by the bytes of two units.
    {"a swapped mark, then swapped units", WideString(QV_TEXT("\xFFFE\x3C00\x7200\x2F00\x3E00")), S_OK},
    {"a declaration of UTF-16 over single bytes",
     WideString(QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>")), S_OK},
    {"the UTF-8 mark's bytes in a unit", WideString(QV_TEXT("\xBBEF\x3CBF\x2F72\x003E")), S_OK},
};

class BrokenUtf16ParseTest : public qvx::test::SaxTest {};

TEST_F(BrokenUtf16ParseTest, ParseStringFailsWithAProblemOrReadsAWholeDocument)
{
    for (const Broken& each : kBrokenTexts) {
        SCOPED_TRACE(each.name);
        IQV_XMLSAXHandler* import = MakeImport(1);
        HRESULT result = S_OK;
        RunBounded(each.name, [&] { result = ParseText(each.text); });
        EXPECT_HR(each.expected, result);
        if (each.expected == S_OK)
            EXPECT_EQ((qvx::test::Records{{std::nullopt, 0, 1}}), RecordsOf(import));
        else
            EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, Problem().type);
    }
}

TEST_F(BrokenUtf16ParseTest, ParseStringThroughTheAnsiCodePageFailsOnUnpairedSurrogates)
{
    // No mark and no declaration: the text goes through the ANSI code page,
    // whose conversion would put '?' for an unpaired surrogate and answer a
    // document the host did not hand over.
    for (const WideString& unpaired : kUnpaired) {
        SCOPED_TRACE(Utf8(unpaired));
        MakeImport(1);
        EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<r>") + unpaired + QV_TEXT("</r>")));
        EXPECT_HR(E_FAIL, ParseText(QV_TEXT("<r a='") + unpaired + QV_TEXT("'/>")));
    }
    // The same text with its units whole is parsed.
    IQV_XMLSAXHandler* const import = MakeImport(1);
    EXPECT_HR(S_OK, ParseText(QV_TEXT("<t><r><a>ab</a></r></t>")));
    EXPECT_EQ((qvx::test::Records{{WideString(QV_TEXT("ab")), 0, 1}}), RecordsOf(import));
}

class BrokenUtf16LoadTest : public qvx::test::HostileDomTest {};

TEST_F(BrokenUtf16LoadTest, LoadDocumentFromMemoryReportsAFatalProblem)
{
    // The load reads the units as UTF-16LE whatever they say; only the
    // surrogates and what they hide are broken.
    const Broken cases[] = {
        {"a high surrogate at the end", WideString(QV_TEXT("<r>a\xD800"))},
        {"a high surrogate inside", WideString(QV_TEXT("<r>a\xD800</r>"))},
        {"a lone low surrogate", WideString(QV_TEXT("<r>\xDC00</r>"))},
        {"a pair in the wrong order in an attribute", WideString(QV_TEXT("<r a='\xDC00\xD800'/>"))},
        {"a declaration of UTF-8", WideString(QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xD800</r>"))},
    };
    for (const Broken& each : cases) {
        SCOPED_TRACE(each.name);
        auto document = NewDocument();
        HRESULT result = E_FAIL;
        RunBounded(each.name, [&] { result = LoadText(document, each.text); });
        EXPECT_HR(S_OK, result);
        EXPECT_EQ(1u, Problems(document).size());
    }
}

}  // namespace
