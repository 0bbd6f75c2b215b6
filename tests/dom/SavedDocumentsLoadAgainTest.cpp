// A saved document loads again as the same document: the document type's
// declarations, entity values and attribute defaults, and the characters a
// reload would read otherwise, each from an inline document loaded, saved,
// loaded again and compared tree for tree and declaration for declaration;
// and the node texts no well-formed markup carries as they are, which fail
// the save instead of writing markup the host did not write.
#include <filesystem>
#include <string>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>

#include "ConformanceCorpus.h"
#include "DocumentTest.h"
#include "Files.h"
#include "TemporaryFolder.h"
#include "qvhost/HostCollection.h"

// Puts documents through the host's load and save interfaces, with one file in a temporary folder
// between them. LoadedText takes an inline text in, Save writes it to a fixed path, and LoadedFile
// reads that path back, so a load depends on the save before it. Results are judged on the Xerces
// tree behind the object, on the declarations of the subset, or on the saved bytes. Two tables
// feed the larger tests, one of documents that must come back the same and one of edits that must
// make the save fail. The tests after them cover encodings, document type ids, XML 1.1 controls
// and CDATA sections.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::Utf8;
using qvx::test::corpus::SubsetDeclarations;

// Lists the declarations of the inline text itself, as the expected side of the round trip. The
// input source reads the caller's characters in place, and its length is in bytes: ten characters
// are 20 bytes with a two-byte WCHAR and 40 with a four-byte one.
std::vector<std::string> DeclarationsOfText(WideStringView text)
{
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size() * sizeof(WCHAR), "inline");
    // The texts carry no byte order mark and their XML declarations name no encoding, so the
    // source has to state it. Both names assume a little-endian machine.
    source.setEncoding(sizeof(WCHAR) == 2 ? QV_TEXT("UTF-16LE") : QV_TEXT("UTF-32LE"));
    return SubsetDeclarations(source);
}

class SavedDocumentsLoadAgainTest : public qvx::test::DocumentTest {
protected:
    // A document object over text, loaded as a host loads it.
    ComPtr<IQV_XMLDOMDocument> LoadedText(WideStringView text) const
    {
        ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        // EXPECT rather than ASSERT, because a fatal Google Test assertion needs a function that
        // returns void. A failed load is reported, and the object is still handed to the caller.
        EXPECT_HR(S_OK, made->LoadDocumentFromMemory(Text(text).Get()));
        EXPECT_EQ(0u, FatalProblems(made.Get()));
        return made;
    }

    // Reads back what the last Save wrote. Unlike LoadedText it does not look at the parse errors,
    // so a caller that cares asks FatalProblems itself.
    ComPtr<IQV_XMLDOMDocument> LoadedFile() const
    {
        ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        EXPECT_HR(S_OK, made->LoadDocument(Text(SavedPath().string<WCHAR>()).Get()));
        return made;
    }

    // Counts the items of the parse error collection as they come, with no filter by severity. The
    // interface is turned back into the host's own class to reach those items.
    static std::size_t FatalProblems(IQV_XMLDOMDocument* made)
    {
        ComPtr<IQV_HostCollection> errors;
        made->GetParseErrors(errors.Receive());
        return qvhost::HostCollection::FromInterface(errors.Get())->Items().size();
    }

    HRESULT Save(IQV_XMLDOMDocument* made, ULONG indent = 0, const WCHAR* encoding = QV_TEXT("UTF-8")) const
    {
        return made->SaveDocument(Text(SavedPath().string<WCHAR>()).Get(), Text(encoding).Get(), indent);
    }

    std::filesystem::path SavedPath() const { return folder.Path() / "saved.xml"; }

    qvx::test::TemporaryFolder folder;
};

// The text is an owned string rather than a pointer, because one case is put together at run time
// around LongName.
struct RoundTripCase {
    const char* name;
    WideString text;
};

WideString LongName() { return WideString(4000, QV_TEXT('n')); }

// Many of these values change meaning if written back as the parser holds them. The value 100&#37;
// is held as 100 and a bare percent sign, and written bare in an entity value that sign would
// begin a parameter entity reference. A raw carriage return would be read as a line feed, and a
// raw tab in an attribute value as a space. The save has to turn such characters into references
// again.
const std::vector<RoundTripCase> kRoundTripCases = {
    {"a parameter entity keeps its %", QV_TEXT("<!DOCTYPE d [<!ENTITY % inc \"INCLUDE\">]><d/>")},
    {"a quote in an entity value", QV_TEXT("<!DOCTYPE d [<!ENTITY YN '\"Yes\"'>]><d>&YN;</d>")},
    {"a character reference in an entity value stays one",
     QV_TEXT("<!DOCTYPE d [<!ENTITY amp \"&#38;#38;\">]><d>&amp;</d>")},
    {"a declaration inside a parameter entity's value",
     QV_TEXT("<!DOCTYPE d [<!ENTITY % zz '&#60;!ENTITY tricky \"x\">'>%zz;]><d>&tricky;</d>")},
    {"a carriage return in an entity value", QV_TEXT("<!DOCTYPE d [<!ENTITY newl \"&#13;\">]><d>&newl;</d>")},
    {"a percent sign in an entity value", QV_TEXT("<!DOCTYPE d [<!ENTITY p \"100&#37;\">]><d>&p;</d>")},
    {"attribute defaults escaped as attribute values",
     QV_TEXT("<!DOCTYPE d [<!ATTLIST d bar CDATA \"&lt;&gt;&quot;&amp;\" tab CDATA \"a&#9;b&#10;c&#13;d\">]><d/>")},
    {"a very long entity name",
     QV_TEXT("<!DOCTYPE d [<!ENTITY ") + LongName() + QV_TEXT(" 'v'>]><d>&") + LongName() + QV_TEXT(";</d>")},
    {"an enumerated notation type",
     QV_TEXT("<!DOCTYPE d [<!NOTATION n SYSTEM 'n.exe'><!ATTLIST d x NOTATION (n) #IMPLIED y (a|b) 'b'>]><d/>")},
    {"external entities: an empty system literal, PUBLIC with its system literal, a quote in a system literal",
     // clang-format off
     QV_TEXT("<!DOCTYPE d [<!NOTATION n PUBLIC 'p'><!ENTITY es SYSTEM ''><!ENTITY ps PUBLIC 'p' 's.ent'>")
         QV_TEXT("<!ENTITY u SYSTEM 'a\"b' NDATA n>]><d/>")},
    // clang-format on
    {"comments and instructions of the subset as they were",
     QV_TEXT("<!DOCTYPE d [<!--c--><?pi data?><?empty?><!ELEMENT d (#PCDATA|e)*>\n<!-- two -->]><d/>")},
    {"line ends and controls of an XML 1.1 entity value and attribute default",
     // clang-format off
     QV_TEXT("<?xml version='1.1'?><!DOCTYPE d [<!ENTITY e 'a&#x85;b&#x2028;c'>")
         QV_TEXT("<!ATTLIST d a CDATA '&#x85;&#x7F;'>]><d>&e;</d>")},
    // clang-format on
    {"redeclarations, which the first declaration wins",
     // clang-format off
     QV_TEXT("<!DOCTYPE d [<!ENTITY e 'first'><!ENTITY e 'second'><!ATTLIST d a CDATA 'one' a CDATA 'two'>]>")
         QV_TEXT("<d>&e;</d>")},
    // clang-format on
    {"a carriage return in a text", QV_TEXT("<d>a&#13;b<e>&#13;</e></d>")},
    {"TAB, LF and CR in attribute values", QV_TEXT("<d a='x&#9;y&#10;z&#13;w'><e b='&#13;'/></d>")},
    {"line ends and controls of an XML 1.1 text",
     QV_TEXT("<?xml version='1.1'?><d a='&#x85;&#x1;'>a&#x85;b&#x2028;c&#x1;d&#x7F;</d>")},
};

TEST_F(SavedDocumentsLoadAgainTest, TreesAndDeclarationsComeBackTheSame)
{
    for (const ULONG indent : {0u, 1u}) {
        for (const RoundTripCase& each : kRoundTripCases) {
            SCOPED_TRACE(std::string(each.name) + (indent ? ", indented" : ", compact"));
            const ComPtr<IQV_XMLDOMDocument> first = LoadedText(each.text);
            // Fatal, because after a failed save the path could still hold the file of the case
            // before.
            ASSERT_HR(S_OK, Save(first.Get(), indent));
            const ComPtr<IQV_XMLDOMDocument> second = LoadedFile();
            EXPECT_EQ(0u, FatalProblems(second.Get()));
            // The indented writer adds whitespace texts of its own.
            if (indent == 0) {
                EXPECT_EQ("", qvx::test::corpus::TreeDifference(TreeOf(first.Get()), TreeOf(second.Get())));
            }
            EXPECT_EQ(DeclarationsOfText(each.text), SubsetDeclarations(SavedPath()));
            // The subset the reload keeps is the one that was saved.
            const DOMDocumentType* const type = TreeOf(first.Get())->getDoctype();
            // Null for cases without a document type, such as the carriage return in a text; there
            // is no subset to compare then.
            if (type) {
                EXPECT_EQ(Utf8(type->getInternalSubset()),
                          Utf8(TreeOf(second.Get())->getDoctype()->getInternalSubset()));
            }
        }
    }
}

// Texts the host set that no markup of the document's version carries as
// they are: the save fails as a failed write does, nothing recorded, and a
// save into a string fails with it.
struct RefusedCase {
    const char* name;
    // A plain function pointer, so the lambdas of the table can capture nothing and get the
    // document and its root element as arguments. A fatal assertion inside an edit leaves only the
    // function it stands in, and the test goes on.
    void (*edit)(IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root);
};

HostStringPtr HostText(WideStringView text) { return qvx::test::MakeHostString(text); }

// Creation and insertion must both succeed: the tree takes the text as it is, and the refusal
// under test is left to the save.
void AppendComment(IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root, WideStringView text)
{
    ComPtr<IQV_XMLDOMComment> comment;
    ASSERT_HR(S_OK, made.CreateComment(HostText(text).Get(), comment.Receive()));
    ASSERT_HR(S_OK, root.AppendChild(comment.Get(), nullptr));
}

void AppendInstruction(IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root, WideStringView target, WideStringView data)
{
    ComPtr<IQV_XMLDOMProcessingInstruction> instruction;
    ASSERT_HR(S_OK,
              made.CreateProcessingInstruction(HostText(target).Get(), HostText(data).Get(), instruction.Receive()));
    ASSERT_HR(S_OK, root.AppendChild(instruction.Get(), nullptr));
}

// The text goes in through the interface and not as parsed markup, because a parser would reject a
// character such as U+FFFE before there was a tree to save.
void AppendText(IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root, WideStringView text)
{
    ComPtr<IQV_XMLDOMText> node;
    ASSERT_HR(S_OK, made.CreateTextNode(HostText(text).Get(), node.Receive()));
    ASSERT_HR(S_OK, root.AppendChild(node.Get(), nullptr));
}

const RefusedCase kRefusedCases[] = {
    {"a comment that would end early",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) {
         // Written unchanged between comment marks, this would load as a comment x, an element
         // named injected and a comment y.
         AppendComment(made, root, QV_TEXT("x--><injected/><!--y"));
     }},
    {"a comment ending in -",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) { AppendComment(made, root, QV_TEXT("x-")); }},
    {"instruction data that would end early",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) {
         AppendInstruction(made, root, QV_TEXT("t"), QV_TEXT("?><injected/><?t x"));
     }},
    {"an instruction named xml",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) {
         AppendInstruction(made, root, QV_TEXT("xml"), QV_TEXT("a"));
     }},
    {"an instruction named XmL",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) {
         // XML reserves this target in upper and lower case alike, so a mixed spelling must be
         // refused as well.
         AppendInstruction(made, root, QV_TEXT("XmL"), QV_TEXT(""));
     }},
    {"U+0001 in a text",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) { AppendText(made, root, QV_TEXT("a\u0001")); }},
    {"U+FFFE in a text",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) { AppendText(made, root, QV_TEXT("\uFFFE")); }},
    {"U+0001 in a comment",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) { AppendComment(made, root, QV_TEXT("\u0001")); }},
    {"U+FFFF in an attribute value",
     [](IQV_XMLDOMDocument&, IQV_XMLDOMNode& root) {
         ComPtr<IQV_XMLDOMElement> element;
         ASSERT_HR(S_OK, root.QueryInterface(IID_IQV_XMLDOMElement, reinterpret_cast<void**>(element.Receive())));
         ASSERT_HR(S_OK, element->SetAttribute(HostText(QV_TEXT("a")).Get(), HostText(QV_TEXT("\uFFFF")).Get()));
     }},
    {"a document whose element was removed",
     [](IQV_XMLDOMDocument& made, IQV_XMLDOMNode& root) { ASSERT_HR(S_OK, made.RemoveChild(&root, nullptr)); }},
};

// Two option sets, ten edits and two indents make 40 documents, and both ways of saving are tried
// on each. Turning escapes off must not change the outcome.
TEST_F(SavedDocumentsLoadAgainTest, TextsThatNoMarkupCarriesFailTheSave)
{
    for (const ULONG options : {ULONG{QVXML_OPT_DEFAULT}, ULONG{QVXML_OPT_DEFAULT | QVXML_OPT_NOESCAPES}}) {
        for (const RefusedCase& each : kRefusedCases) {
            for (const ULONG indent : {0u, 1u}) {
                SCOPED_TRACE(std::string(each.name) + (indent ? ", indented" : ", compact") +
                             (options & QVXML_OPT_NOESCAPES ? ", no escapes" : ""));
                // Loaded anew in the innermost loop, because the edit changes the tree for good.
                // The declared version matters: under 1.1 the U+0001 in a text could be written as
                // a reference.
                const ComPtr<IQV_XMLDOMDocument> made = LoadedText(QV_TEXT("<?xml version='1.0'?><r/>"));
                ASSERT_HR(S_OK, made->SetDOMOptions(options));
                const ComPtr<IQV_XMLDOMElement> root = DocumentElementOf(made.Get());
                ASSERT_TRUE(root);
                each.edit(*made.Get(), *root.Get());
                EXPECT_HR(E_FAIL, Save(made.Get(), indent));
                // Read before the save into a string, which records a code of its own.
                EXPECT_EQ(0u, made->GetLastErrorCode());
                HostStringPtr saved;
                EXPECT_HR(E_UNEXPECTED, made->SaveDocumentIntoString(indent, nullptr, saved.Receive()));
                EXPECT_EQ(static_cast<ULONG>(QVXML_ERR_TEMP_FILE), made->GetLastErrorCode());
            }
        }
    }
}

// A tree without a declaration saved in an encoding that a reader must be
// told (UTF-16 that states no byte order, a single-byte code page) gets the
// declaration that names it, so that the file loads again as what was saved
// and saves again the same; an encoding that a reader takes without being
// told (a marked one, UTF-8, US-ASCII) gets none, as before.
TEST_F(SavedDocumentsLoadAgainTest, UndeclaredTreesNameTheEncodingsAReaderMustBeTold)
{
    using namespace std::string_literals;
    struct Case {
        const WCHAR* encoding;
        const WCHAR* text;
        ULONG indent;
        std::string start;  // the saved file's first bytes
    };
    const std::string declaredUtf16 =
        qvx::test::Utf16LeBytes(QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\n<"));
    const Case cases[] = {
        {QV_TEXT("UTF-16"), QV_TEXT("<NAME This=\" \" a=\" \" targe=\" \"/>"), 3, declaredUtf16},
        {QV_TEXT("UTF-16"), QV_TEXT("<r>\u00E9<a/>&#10;</r>"), 0, declaredUtf16},
        {QV_TEXT("windows-1252"), QV_TEXT("<r a='\u20AC'>\u00E9</r>"), 0,
         "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"no\"?>\n<r a=\"\x80\">\xE9</r>\n"},
        {QV_TEXT("ISO-8859-1"), QV_TEXT("<r>\u00E9</r>"), 2,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n<r>\xE9</r>\r\n"},
        {QV_TEXT("UTF-8"), QV_TEXT("<r>\u00E9</r>"), 0, "\xEF\xBB\xBF<r>\xC3\xA9</r>\n"},
        {QV_TEXT("UTF-16BE"), QV_TEXT("<r/>"), 0, "\xFE\xFF\0<\0r\0/\0>\0\n"s},
        {QV_TEXT("US-ASCII"), QV_TEXT("<r>a</r>"), 0, "<r>a</r>\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(Utf8(each.encoding) + ", " + Utf8(each.text));
        const ComPtr<IQV_XMLDOMDocument> first = LoadedText(each.text);
        ASSERT_HR(S_OK, Save(first.Get(), each.indent, each.encoding));
        // An absent file reads as an empty string, so the comparison below fails instead of an
        // empty optional being read.
        const std::string saved = qvx::test::ReadFileBytes(SavedPath()).value_or("");
        EXPECT_EQ(qvx::test::HexBytes(each.start), qvx::test::HexBytes(saved.substr(0, each.start.size())));

        const ComPtr<IQV_XMLDOMDocument> second = LoadedFile();
        EXPECT_EQ(0u, FatalProblems(second.Get()));
        // The reload holds the declaration that was written; its element
        // is the one saved.
        if (each.indent == 0) {
            EXPECT_EQ("", qvx::test::corpus::TreeDifference(TreeOf(first.Get())->getDocumentElement(),
                                                            TreeOf(second.Get())->getDocumentElement()));
        }
        const std::filesystem::path again = folder.Path() / "saved-again.xml";
        ASSERT_HR(S_OK,
                  second->SaveDocument(Text(again.string<WCHAR>()).Get(), Text(each.encoding).Get(), each.indent));
        // Equal to the last byte, indented cases included: a second round may add neither another
        // declaration nor more whitespace.
        EXPECT_EQ(qvx::test::HexBytes(saved), qvx::test::HexBytes(qvx::test::ReadFileBytes(again).value_or("")));
    }
}

// An id is written in a quote it does not contain: a"b.dtd in single quotes, a'b.dtd in double
// ones. With both kinds in one id no delimiter is left, and the save fails. It also fails for the
// public id p"q, since XML does not allow a double quote in a public id.
TEST_F(SavedDocumentsLoadAgainTest, DocumentTypeIdsAreQuotedSoThatTheyReadBackWhole)
{
    struct Case {
        const WCHAR* publicId;
        const WCHAR* systemId;
        HRESULT saved;
        const char* written;
    };
    const Case cases[] = {
        {nullptr, QV_TEXT("a\"b.dtd"), S_OK, "<!DOCTYPE r SYSTEM 'a\"b.dtd'>"},
        {QV_TEXT("p"), QV_TEXT("a\"b.dtd"), S_OK, "<!DOCTYPE r PUBLIC \"p\" 'a\"b.dtd'>"},
        {nullptr, QV_TEXT("a'b.dtd"), S_OK, "<!DOCTYPE r SYSTEM \"a'b.dtd\">"},
        {nullptr, QV_TEXT("a\"'b.dtd"), E_FAIL, nullptr},
        {QV_TEXT("p\"q"), QV_TEXT("s.dtd"), E_FAIL, nullptr},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(Utf8(each.systemId));
        const ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        // An absent public id is passed as a real null. The temporary string of the other branch
        // lives until the whole call is over.
        ASSERT_HR(S_OK,
                  made->CreateDocument(nullptr, Text(QV_TEXT("r")).Get(), Text(QV_TEXT("r")).Get(),
                                       each.publicId ? Text(each.publicId).Get() : nullptr, Text(each.systemId).Get()));
        ASSERT_HR(each.saved, Save(made.Get()));
        if (each.written) {
            EXPECT_NE(std::string::npos, qvx::test::ReadFileBytes(SavedPath()).value_or("").find(each.written));
        }
    }
}

// XML 1.1 admits U+0001 only as a character reference, so with escapes switched off there is no
// form left to write it in.
TEST_F(SavedDocumentsLoadAgainTest, XML11ControlsWithoutEscapesFailTheSave)
{
    const ComPtr<IQV_XMLDOMDocument> made = LoadedText(QV_TEXT("<?xml version='1.1'?><r>a&#x1;</r>"));
    ASSERT_HR(S_OK, made->SetDOMOptions(QVXML_OPT_DEFAULT | QVXML_OPT_NOESCAPES));
    EXPECT_HR(E_FAIL, Save(made.Get()));
    // With escapes it is written as a reference.
    ASSERT_HR(S_OK, made->SetDOMOptions(QVXML_OPT_DEFAULT));
    // The same tree now saves, so the refusal came from the option and left the document usable.
    EXPECT_HR(S_OK, Save(made.Get()));
}

// The end mark of a section, two brackets and a greater-than sign, occurs twice in the data, and
// the output is split after the brackets both times. That makes three sections, the second and
// third starting with the greater-than sign. The two brackets that end the data need no split,
// because the reader takes the last two before the sign as the mark.
TEST_F(SavedDocumentsLoadAgainTest, CDATASectionsHoldingTheirEndAreWrittenAsAdjacentSections)
{
    const ComPtr<IQV_XMLDOMDocument> made = LoadedText(QV_TEXT("<?xml version='1.0'?><r/>"));
    ComPtr<IQV_XMLDOMCDATASection> section;
    ASSERT_HR(S_OK,
              made->CreateCDATASection(HostText(QV_TEXT("]]><injected/><![CDATA[ a]]>b]]")).Get(), section.Receive()));
    ASSERT_HR(S_OK, DocumentElementOf(made.Get())->AppendChild(section.Get(), nullptr));
    ASSERT_HR(S_OK, Save(made.Get()));
    EXPECT_NE(std::string::npos,
              qvx::test::ReadFileBytes(SavedPath())
                  .value_or("")
                  .find("<r><![CDATA[]]]]><![CDATA[><injected/><![CDATA[ a]]]]><![CDATA[>b]]]]></r>"));

    const ComPtr<IQV_XMLDOMDocument> again = LoadedFile();
    EXPECT_EQ(0u, FatalProblems(again.Get()));
    const DOMElement* const root = TreeOf(again.Get())->getDocumentElement();
    ASSERT_TRUE(root);
    WideString text;
    // Text or whitespace between the sections would show here as a child of another type. Joined
    // in order, the pieces must give back the data as it was set.
    for (const DOMNode* child = root->getFirstChild(); child; child = child->getNextSibling()) {
        EXPECT_EQ(DOMNode::CDATA_SECTION_NODE, child->getNodeType());
        text += child->getNodeValue();
    }
    EXPECT_U16_EQ(QV_TEXT("]]><injected/><![CDATA[ a]]>b]]"), text);
}

}  // namespace
