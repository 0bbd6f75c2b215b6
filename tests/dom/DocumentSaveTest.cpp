// The document saved: the text writer's output byte for byte, compact and
// indented under the options word, the encodings and byte-order marks of a
// save, the save into a host string with its temporary file, and the XML
// declaration's setter and getter.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>

#include "ChildProcess.h"
#include "DocumentTest.h"
#include "Files.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "core/LiveObjects.h"
#include "dom/CQV_XMLDOMDocument.h"
#include "qvplatform/faults.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

// Makes trees by parsing text, by CreateDocument or by direct Xerces calls, saves them and
// compares the bytes or text that come out. Loaded and Over put a Xerces tree under a document
// object, Save writes it to one file in a temporary folder, and SavedText reads that file back and
// cuts off its mark. Indent 0 selects the compact writer and 1 the indented one, and the options
// word in force at the save shapes both. SaveIntoStringTest points the temporary locations at
// folders of its own, so that it can see whether a file is left behind.
XERCES_CPP_NAMESPACE_USE

namespace {

using namespace std::string_literals;
using qvx::test::HexBytes;
using qvx::test::HostStringPtr;
using qvx::test::ReadFileBytes;
using qvx::test::Utf16LeBytes;

// A platform fault for the length of a scope.
class ScopedFault {
public:
    // successes is how many calls still go through before the fault strikes: 0 fails the first
    // one, 1 lets one pass and fails the next.
    ScopedFault(PlatformFault fault, int successes) noexcept { PlatformInjectFault(fault, successes); }
    // Also runs when an ASSERT leaves the scope early, so the fault cannot reach the next test.
    ~ScopedFault() { PlatformClearFaults(); }
    // A copy would clear the faults when it went, while the original scope still relied on them.
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};

// The UTF-8 byte-order mark, which a save under the name UTF-8 puts in front of everything else.
const std::string kUtf8Mark = "\xEF\xBB\xBF";
// Ends in a bare line feed in both writers, even though the indented one ends its other lines with
// carriage return and line feed.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";

class DocumentSaveTest : public qvx::test::DocumentTest {
protected:
    // A document object over the tree of text, parsed as a load keeps it:
    // entity references stay nodes, no validation, no namespaces.
    static ComPtr<IQV_XMLDOMDocument> Loaded(std::string_view text)
    {
        XercesDOMParser parser;
        parser.setValidationScheme(XercesDOMParser::Val_Never);
        parser.setCreateEntityReferenceNodes(true);
        // Some texts name external files such as r.dtd that do not exist; without this the parser
        // would try to read them.
        parser.setLoadExternalDTD(false);
        // The source only points at the bytes of text, so they have to stay alive until parse
        // returns.
        const MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "inline");
        parser.parse(source);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // The text is printed to show which input failed.
        EXPECT_EQ(0u, parser.getErrorCount()) << text;
        // The parser owns its document until it is adopted. Without this the tree would go with
        // the parser at the end of this function.
        return Over(parser.adoptDocument());
    }

    // A document object that owns tree from now on.
    static ComPtr<IQV_XMLDOMDocument> Over(DOMDocument* tree)
    {
        CQV_XMLDOMDocument* made = nullptr;
        EXPECT_HR(S_OK, CQV_XMLDOMDocument::Create(tree, &made));
        // Takes over the reference that Create returned, so the caller holds the only one.
        return ComPtr<IQV_XMLDOMDocument>(made);
    }

    HRESULT Save(IQV_XMLDOMDocument* made, ULONG indent, const WCHAR* encoding = QV_TEXT("UTF-8"))
    {
        // A null encoding has to arrive as a null pointer, since null and empty are separate cases
        // in the encoding tests.
        const HostStringPtr encodingText = encoding ? Text(encoding) : HostStringPtr();
        return made->SaveDocument(Text(SavedPath().string<WCHAR>()).Get(), encodingText.Get(), indent);
    }

    // The file a save wrote, all of it.
    std::string SavedBytes() const { return ReadFileBytes(SavedPath()).value_or("(no file)"); }

    // A UTF-8 save's text after its mark.
    std::string SavedText(IQV_XMLDOMDocument* made, ULONG indent)
    {
        EXPECT_HR(S_OK, Save(made, indent));
        const std::string bytes = SavedBytes();
        // If there is no file, the comparison fails on the first bytes of the "(no file)" text
        // from SavedBytes instead of passing by accident.
        EXPECT_EQ(HexBytes(kUtf8Mark), HexBytes(bytes.substr(0, 3)));
        // A file shorter than three bytes makes substr throw, so this helper is only for saves
        // that are expected to write something with a mark.
        return bytes.substr(3);
    }

    // One path for every save in a test, so each save replaces the file of the one before.
    std::filesystem::path SavedPath() const { return folder / "saved.xml"; }

    std::vector<std::string> NamesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    qvx::test::TemporaryFolder folder;
};

constexpr ULONG kDefault = QVXML_OPT_DEFAULT;

struct WriterCase {
    const char* name;
    const char* text;
    // Plain text content escapes all five characters by default; QVXML_OPT_CHARESCAPES leaves both
    // quotes alone there. Attribute values escape only the less-than sign, the ampersand and the
    // double quote under either setting. QVXML_OPT_NOESCAPES differs by writer: the compact one
    // still escapes attributes, the indented one still escapes text that has sibling nodes.
    ULONG options;
    // Expected for indent 0, without the byte-order mark. Only nodes at the top level end a line,
    // with a bare line feed.
    std::string compact;
    // Expected for indent 1, also without the mark. Children get their own lines with one tab per
    // level, but an element holding only text stays on one line, as item does in the worked
    // example. An entity reference starts at the margin whatever its depth.
    std::string indented;
};

const WriterCase kWriterCases[] = {
    {"worked example", "<?xml version='1.0'?><root id='7'><item>hello</item><end/></root>", kDefault,
     kDeclaration + "<root id=\"7\"><item>hello</item><end/></root>\n",
     kDeclaration + "<root id=\"7\">\r\n\t<item>hello</item>\r\n\t<end/>\r\n</root>\r\n"},
    {"mixed content", "<?xml version='1.0'?><r><p>Hello <b>bold</b> world</p></r>", kDefault,
     kDeclaration + "<r><p>Hello <b>bold</b> world</p></r>\n",
     kDeclaration + "<r>\r\n\t<p>\r\n\t\tHello \r\n\t\t<b>bold</b>\r\n\t\t world\r\n\t</p>\r\n</r>\r\n"},
    {"mixed content without indentation", "<?xml version='1.0'?><r><p>Hello <b>bold</b> world</p></r>",
     kDefault | QVXML_OPT_NOINDENT, kDeclaration + "<r><p>Hello <b>bold</b> world</p></r>\n",
     kDeclaration + "<r>\r\n<p>\r\nHello <b>bold</b> world</p>\r\n</r>\r\n"},
    {"no declaration without a version", "<r><a/></r>", kDefault, "<r><a/></r>\n", "<r>\r\n\t<a/>\r\n</r>\r\n"},
    {"end tags for empty elements but br and input", "<r><a/><br/><BR/><input/><Input/></r>",
     kDefault | QVXML_OPT_ENDTAGEMPTY, "<r><a></a><br/><BR></BR><input/><Input></Input></r>\n",
     "<r>\r\n\t<a></a>\r\n\t<br/>\r\n\t<BR></BR>\r\n\t<input/>\r\n\t<Input></Input>\r\n</r>\r\n"},
    {"no indentation gives end tags in the indented writer only", "<r><a/><br/></r>", kDefault | QVXML_OPT_NOINDENT,
     "<r><a/><br/></r>\n", "<r>\r\n<a></a>\r\n<br/>\r\n</r>\r\n"},
    {"standard escapes", "<r a='&lt;&amp;&gt;&quot;&apos;'>&lt;&amp;&gt;&quot;&apos;</r>", kDefault,
     "<r a=\"&lt;&amp;>&quot;'\">&lt;&amp;&gt;&quot;&apos;</r>\n",
     "<r a=\"&lt;&amp;>&quot;'\">&lt;&amp;&gt;&quot;&apos;</r>\r\n"},
    {"character escapes", "<r a='&lt;&amp;&gt;&quot;'>&lt;&amp;&gt;&quot;&apos;</r>", kDefault | QVXML_OPT_CHARESCAPES,
     "<r a=\"&lt;&amp;>&quot;\">&lt;&amp;&gt;\"'</r>\n", "<r a=\"&lt;&amp;>&quot;\">&lt;&amp;&gt;\"'</r>\r\n"},
    {"no escapes: attributes still escaped when compact", "<r a='&lt;&quot;'>1&lt;2&amp;</r>",
     kDefault | QVXML_OPT_NOESCAPES, "<r a=\"&lt;&quot;\">1<2&</r>\n", "<r a=\"<\"\">1<2&</r>\r\n"},
    {"no escapes: mixed content still escaped when indented", "<r>1&lt;2<i/>&amp;</r>", kDefault | QVXML_OPT_NOESCAPES,
     "<r>1<2<i/>&</r>\n", "<r>\r\n\t1&lt;2\r\n\t<i/>\r\n\t&amp;\r\n</r>\r\n"},
    {"line ends inside text stay as they are", "<r>a\nb<c/></r>", kDefault, "<r>a\nb<c/></r>\n",
     "<r>\r\n\ta\nb\r\n\t<c/>\r\n</r>\r\n"},
    {"comment, instruction and CDATA are indented, references never",
     "<!DOCTYPE r [<!ENTITY e 'expanded'>]><!--top--><?pi data?><r><!--c--><?go?><![CDATA[<x>]]>&e;</r>", kDefault,
     "<!DOCTYPE r[<!ENTITY e \"expanded\">]>\n<!--top-->\n<?pi data?>\n<r><!--c--><?go?><![CDATA[<x>]]>&e;</r>\n",
     "<!DOCTYPE r[<!ENTITY e \"expanded\">]>\r\n<!--top-->\r\n<?pi data?>\r\n"
     "<r>\r\n\t<!--c-->\r\n\t<?go?>\r\n\t<![CDATA[<x>]]>\r\n&e;\r\n</r>\r\n"},
    {"system id", "<!DOCTYPE root SYSTEM 'r.dtd'><root/>", kDefault, "<!DOCTYPE root SYSTEM \"r.dtd\">\n<root/>\n",
     "<!DOCTYPE root SYSTEM \"r.dtd\">\r\n<root/>\r\n"},
    {"public and system id", "<!DOCTYPE root PUBLIC 'p' 's'><root/>", kDefault,
     "<!DOCTYPE root PUBLIC \"p\" \"s\">\n<root/>\n", "<!DOCTYPE root PUBLIC \"p\" \"s\">\r\n<root/>\r\n"},
    {"internal subset after the last id", "<!DOCTYPE root SYSTEM 'r.dtd' [<!ELEMENT root EMPTY>]><root/>", kDefault,
     "<!DOCTYPE root SYSTEM \"r.dtd\"[<!ELEMENT root EMPTY>]>\n<root/>\n",
     "<!DOCTYPE root SYSTEM \"r.dtd\"[<!ELEMENT root EMPTY>]>\r\n<root/>\r\n"},
};

TEST_F(DocumentSaveTest, WritersFollowTheirRules)
{
    for (const WriterCase& each : kWriterCases) {
        SCOPED_TRACE(each.name);
        const auto made = Loaded(each.text);
        ASSERT_TRUE(made);
        // Both saves below run under these options. The tree is parsed afresh for each row, so no
        // row sees the options of another.
        ASSERT_HR(S_OK, made->SetDOMOptions(each.options));
        EXPECT_EQ(each.compact, SavedText(made.Get(), 0));
        // The second save works on the tree the first one has just written, so the compact writer
        // must not have changed it.
        EXPECT_EQ(each.indented, SavedText(made.Get(), 1));
    }
}

TEST_F(DocumentSaveTest, ElementWithOnlyAnEmptyTextIsWrittenAsChildless)
{
    const auto made = BuiltDocument(QV_TEXT("r"));
    // The declaration and the document type are taken away so that only the element is left to
    // compare.
    ASSERT_HR(S_OK, made->SetXMLDecl(nullptr, nullptr, nullptr));
    DOMDocument* const tree = TreeOf(made.Get());
    // removeChild hands the node back to the caller, who then has to release it.
    tree->removeChild(tree->getDoctype())->release();
    // Made through Xerces because parsing an element with nothing between its tags gives no text
    // node at all.
    tree->getDocumentElement()->appendChild(tree->createTextNode(QV_TEXT("")));
    // The compact writer takes the empty text for a child and writes both tags; only the indented
    // writer treats the element as childless.
    EXPECT_EQ("<r></r>\n", SavedText(made.Get(), 0));
    EXPECT_EQ("<r/>\r\n", SavedText(made.Get(), 1));

    // Among other children it writes nothing and ends no line.
    tree->getDocumentElement()->appendChild(tree->createElement(QV_TEXT("a")));
    EXPECT_EQ("<r>\r\n\t<a/>\r\n</r>\r\n", SavedText(made.Get(), 1));
}

TEST_F(DocumentSaveTest, EntityReferencesInAttributeValuesAreWrittenAsReferences)
{
    // A parse expands references in attribute values; a host can build them.
    const auto made = Loaded("<!DOCTYPE r [<!ENTITY e 'v'>]><r/>");
    DOMDocument* const tree = TreeOf(made.Get());
    DOMAttr* const attribute = tree->createAttribute(QV_TEXT("a"));
    // The value is made of three children: the text x<, a reference to e and the text y.
    attribute->appendChild(tree->createTextNode(QV_TEXT("x<")));
    attribute->appendChild(tree->createEntityReference(QV_TEXT("e")));
    attribute->appendChild(tree->createTextNode(QV_TEXT("y")));
    tree->getDocumentElement()->setAttributeNode(attribute);
    // Without a line end, because the two writers end this line differently.
    const std::string type = "<!DOCTYPE r[<!ENTITY e \"v\">]>";
    // The text parts are escaped, so x< becomes x&lt;, while the reference is written by name as
    // &e; and not as its value v.
    EXPECT_EQ(type + "\n<r a=\"x&lt;&e;y\"/>\n", SavedText(made.Get(), 0));
    EXPECT_EQ(type + "\r\n<r a=\"x&lt;&e;y\"/>\r\n", SavedText(made.Get(), 1));
}

TEST_F(DocumentSaveTest, DocumentTypeCustomDataFollowsTheSubset)
{
    // A public id without a system id: no text has it, a host can make it.
    const auto made = NewDocument();
    ASSERT_HR(S_OK, made->CreateDocument(nullptr, Text(QV_TEXT("r")).Get(), Text(QV_TEXT("r")).Get(),
                                         Text(QV_TEXT("p")).Get(), nullptr));
    ASSERT_HR(S_OK, made->SetXMLDecl(nullptr, nullptr, nullptr));
    ComPtr<IQV_XMLDOMDocumentType> type = Wrap<IQV_XMLDOMDocumentType>(TreeOf(made.Get())->getDoctype());
    ASSERT_TRUE(type);
    ASSERT_HR(S_OK, type->SetCustomData(Text(QV_TEXT("<!-- as given & kept -->")).Get()));
    EXPECT_EQ("<!DOCTYPE r PUBLIC \"p\" <!-- as given & kept -->>\n<r/>\n", SavedText(made.Get(), 0));
    EXPECT_EQ("<!DOCTYPE r PUBLIC \"p\" <!-- as given & kept -->>\r\n<r/>\r\n", SavedText(made.Get(), 1));

    // The custom data lives as long as its wrapper.
    type.Reset();
    EXPECT_EQ("<!DOCTYPE r PUBLIC \"p\">\n<r/>\n", SavedText(made.Get(), 0));
}

TEST_F(DocumentSaveTest, ASaveMakesNoWrapper)
{
    // Every node kind a save writes, and many of each, none with a wrapper.
    const std::string prolog = "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e 'v'>]><!--c--><?p d?>";
    std::string content;
    for (int copy = 0; copy < 50; ++copy)
        content += "<a x='1' y='&lt;'>t<b/><!--c--><?p d?><![CDATA[s]]>&e;</a>\n";
    const auto small = Loaded(prolog + "<r/>");
    const auto large = Loaded(prolog + "<r>" + content + "</r>");
    ASSERT_TRUE(small && large);

    // The module's allocations that a save of the small tree needs: a node
    // wrapper, like every live object, is one more.
    const auto fitsIn = [&](IQV_XMLDOMDocument* made, ULONG indent, int budget) {
        const ScopedFault fault(PlatformFault::Allocation, budget);
        return Save(made, indent) == S_OK && PlatformFaultRefusals(PlatformFault::Allocation) == 0;
    };
    for (const ULONG indent : {0u, 1u}) {
        SCOPED_TRACE(indent);
        int budget = 0;
        while (!fitsIn(small.Get(), indent, budget))
            ASSERT_LT(++budget, 1000) << "the small tree's save never succeeds";
        // The large tree's save needs no more, and no object is left.
        const ULONG live = LiveObjectCount();
        EXPECT_TRUE(fitsIn(large.Get(), indent, budget));
        EXPECT_EQ(live, LiveObjectCount());
    }
}

TEST_F(DocumentSaveTest, SavingTwiceGivesTheSameBytesAndLeavesNoWrapper)
{
    const auto made = Loaded("<?xml version='1.0'?><!--c--><r a='1'><b>t</b>x<c/></r>");
    // Held from before the first save, so this wrapper exists while the tree is written.
    const ComPtr<IQV_XMLDOMElement> root = DocumentElementOf(made.Get());
    for (const ULONG indent : {0u, 1u}) {
        const std::string first = SavedText(made.Get(), indent);
        EXPECT_EQ(first, SavedText(made.Get(), indent));
    }
    // The document element's wrapper was used as it was.
    EXPECT_REF(root.Get(), 1u);
    // Neither the comment nor the b element had a wrapper before the saves, and neither may have
    // one afterwards.
    EXPECT_EQ(nullptr, GetNodeWrapper(TreeOf(made.Get())->getFirstChild()));
    EXPECT_EQ(nullptr, GetNodeWrapper(TreeOf(made.Get())->getDocumentElement()->getFirstChild()));
}

TEST_F(DocumentSaveTest, DeepTreesSave)
{
    // A writer that called itself once for each level would need a hundred thousand nested calls
    // for this tree.
    constexpr int kDepth = 100000;
    DOMDocument* const tree = Implementation()->createDocument();
    // Built from the bottom up, so that no insertion walks the ancestors.
    DOMElement* top = tree->createElement(QV_TEXT("e"));
    for (int level = 1; level < kDepth; ++level) {
        DOMElement* const parent = tree->createElement(QV_TEXT("e"));
        parent->appendChild(top);
        top = parent;
    }
    tree->appendChild(top);
    const auto made = Over(tree);
    ASSERT_HR(S_OK, made->SetXMLDecl(nullptr, nullptr, nullptr));

    std::string opening;
    std::string closing;
    // Starts at 1, so it adds 99,999 pairs of tags; the innermost element, written as <e/>, makes
    // up the full depth.
    for (int level = 1; level < kDepth; ++level) {
        opening += "<e>";
        closing += "</e>";
    }
    EXPECT_EQ(opening + "<e/>" + closing + "\n", SavedText(made.Get(), 0));

    // With tabs, the opening lines alone would need 0 + 1 + ... + 99,999 of them, nearly five
    // thousand million characters.
    ASSERT_HR(S_OK, made->SetDOMOptions(kDefault | QVXML_OPT_NOINDENT));
    std::string lines;
    for (int level = 1; level < kDepth; ++level)
        lines += "<e>\r\n";
    // The innermost element gets an end tag here because the indented writer does that when
    // indentation is off.
    lines += "<e></e>\r\n";
    for (int level = 1; level < kDepth; ++level)
        lines += "</e>\r\n";
    EXPECT_EQ(lines, SavedText(made.Get(), 1));
}

TEST_F(DocumentSaveTest, EncodingsAndTheirMarks)
{
    const auto made = Loaded("<?xml version='1.0'?><r>\xC3\xA9</r>");
    struct Case {
        const WCHAR* encoding;
        std::string bytes;
    };
    const Case cases[] = {
        // clang-format off
        {QV_TEXT("UTF-16LE"), "\xFF\xFE"s + Utf16LeBytes(QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?>\n")
                                                 QV_TEXT("<r>\u00E9</r>\n"))},
        // clang-format on
        {QV_TEXT("utf-8"),
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n<r>\xC3\xA9</r>\n"},
        {QV_TEXT("ISO-8859-1"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n<r>\xE9</r>\n"},
        // One character is no name: the tree has none, so UTF-8.
        {QV_TEXT("X"), kUtf8Mark + kDeclaration + "<r>\xC3\xA9</r>\n"},
        {nullptr, kUtf8Mark + kDeclaration + "<r>\xC3\xA9</r>\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.encoding ? qvx::test::Utf8(each.encoding) : "null");
        EXPECT_HR(S_OK, Save(made.Get(), 0, each.encoding));
        EXPECT_EQ(HexBytes(each.bytes), HexBytes(SavedBytes()));
    }
}

TEST_F(DocumentSaveTest, TheTreesOwnEncodingIsUsedWhenNoneIsGiven)
{
    const auto made = Loaded("<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>");
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n<r>\xE9</r>\n";
    // Null, an empty name and a one-character name all count as not given. The cast gives the list
    // a single element type.
    for (const WCHAR* encoding : {static_cast<const WCHAR*>(nullptr), QV_TEXT(""), QV_TEXT("X")}) {
        EXPECT_HR(S_OK, Save(made.Get(), 0, encoding));
        EXPECT_EQ(HexBytes(latin1), HexBytes(SavedBytes()));
    }
}

TEST_F(DocumentSaveTest, EncodingNamesOfFiftyBytesOrMoreAreCut)
{
    QVX_SKIP_ON_WINDOWS(
        "a name that only ICU's transcoder takes (UTF-8 with hyphens); Xerces' Windows transcoder knows fewer");
    // Xerces ignores hyphens in names: the first 49 bytes name UTF-8, what
    // follows never reaches it.
    const auto made = Loaded("<r/>");
    const WideString first49 = QV_TEXT("UTF-8") + WideString(44, QV_TEXT('-'));
    for (const WideString& encoding : {first49, first49 + QV_TEXT("X"), first49 + WideString(4000, QV_TEXT('Z'))}) {
        EXPECT_HR(S_OK, Save(made.Get(), 0, encoding.c_str()));
        EXPECT_EQ("<r/>\n", SavedBytes());
    }
    EXPECT_HR(E_UNEXPECTED, Save(made.Get(), 0, WideString(4000, QV_TEXT('Z')).c_str()));
}

TEST_F(DocumentSaveTest, FailedSaves)
{
    const auto made = Loaded("<r>\xE4\xB8\x80</r>");
    // Xerces knows no such encoding, or the encoding cannot hold a character:
    // the old file stays as it was, with nothing beside it.
    ASSERT_TRUE(qvx::test::WriteFileBytes(SavedPath(), "old"));
    for (const WCHAR* encoding : {QV_TEXT("no-such-encoding"), QV_TEXT("ISO-8859-1")}) {
        SCOPED_TRACE(qvx::test::Utf8(encoding));
        EXPECT_HR(E_UNEXPECTED, Save(made.Get(), 0, encoding));
        EXPECT_EQ("old", SavedBytes());
        EXPECT_EQ(std::vector<std::string>{"saved.xml"}, NamesInFolder());
    }

    // A missing folder: E_FAIL with nothing recorded.
    ASSERT_HR(S_OK, made->SetDOMOptions(kDefault));
    const ULONG before = made->GetLastErrorCode();
    EXPECT_HR(E_FAIL, made->SaveDocument(Text((folder / "none" / "x.xml").string<WCHAR>()).Get(), nullptr, 0));
    EXPECT_EQ(before, made->GetLastErrorCode());
    EXPECT_FALSE(std::filesystem::exists(folder / "none"));

    // A name the ANSI code page cannot hold exactly, and a stream that
    // cannot be opened after the test.
    EXPECT_HR(E_FAIL,
              made->SaveDocument(Text((folder / "a").string<WCHAR>() + QV_TEXT("\u4E2D.xml")).Get(), nullptr, 0));
    EXPECT_FALSE(std::filesystem::exists(folder / "a?.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / QV_TEXT("a\u4E2D.xml")));
    if (qvx::test::kSystemCallFaults) {
        ScopedFault fault(PlatformFault::FileOpen, 1);
        EXPECT_HR(E_FAIL, Save(made.Get(), 0));
    }
}

#ifndef _WIN32
TEST_F(DocumentSaveTest, ASaveStoppedByAFileSizeLimitLeavesTheOldFile)
{
    // Long enough to pass the limit, and the write then fails with EFBIG,
    // as on a full disk.
    DOMDocument* const tree = Implementation()->createDocument();
    DOMElement* const root = tree->createElement(QV_TEXT("r"));
    tree->appendChild(root);
    root->appendChild(tree->createTextNode(WideString(200000, QV_TEXT('x')).c_str()));
    const auto made = Over(tree);
    ASSERT_TRUE(qvx::test::WriteFileBytes(SavedPath(), "old"));
    qvx::test::ChildLimits limits;
    limits.fileSizeLimit = 65536;
    EXPECT_EQ(0, qvx::test::InChildProcess([&] { return Save(made.Get(), 0) == E_FAIL ? 0 : 1; }, limits));
    EXPECT_EQ("old", SavedBytes());
    EXPECT_EQ(std::vector<std::string>{"saved.xml"}, NamesInFolder());
}

TEST_F(DocumentSaveTest, ASaveKeepsThePermissionBitsAndFollowsASymbolicLink)
{
    const auto made = Loaded("<r/>");
    ASSERT_TRUE(qvx::test::WriteFileBytes(SavedPath(), "old"));
    ASSERT_EQ(0, ::chmod(SavedPath().c_str(), 0640));
    const auto link = folder / "link.xml";
    std::filesystem::create_symlink("saved.xml", link);
    EXPECT_HR(S_OK, made->SaveDocument(Text(link.string<WCHAR>()).Get(), Text(QV_TEXT("UTF-8")).Get(), 0));
    EXPECT_EQ(kUtf8Mark + "<r/>\n", SavedBytes());
    EXPECT_EQ(0640, qvx::test::FileMode(SavedPath()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ((std::vector<std::string>{"link.xml", "saved.xml"}), NamesInFolder());
}
#endif

TEST_F(DocumentSaveTest, ASaveWritesInPlaceWhereNoFileCanBeMadeBesideIt)
{
    QVX_SKIP_ON_WINDOWS("a temporary-file fault injected into the layer");
    const auto made = Loaded("<r/>");
    ASSERT_TRUE(qvx::test::WriteFileBytes(SavedPath(), "old"));
    const ScopedFault fault(PlatformFault::TemporaryFile, 0);
    EXPECT_HR(S_OK, Save(made.Get(), 0));
    EXPECT_EQ(kUtf8Mark + "<r/>\n", SavedBytes());
    EXPECT_EQ(std::vector<std::string>{"saved.xml"}, NamesInFolder());
}

TEST_F(DocumentSaveTest, AFailedWriteIsAFailedSave)
{
    const auto full = qvx::test::FindFullFile(folder.Path());
    if (!full)
        GTEST_SKIP() << "no file without room here: no /dev/full, or on Windows no QVX_FILE_SIZE_LIMIT";
    // A document that does not fit.
    const auto made = Loaded("<r>" + std::string(full->failsAt, 'x') + "</r>");
    EXPECT_HR(E_FAIL, made->SaveDocument(Text(full->path.string<WCHAR>()).Get(), nullptr, 0));
}

TEST_F(DocumentSaveTest, UnpairedSurrogatesFailOutsideUtf16)
{
    const auto made = BuiltDocument(QV_TEXT("r"));
    DOMDocument* const tree = TreeOf(made.Get());
    DOMElement* const root = tree->getDocumentElement();
    // D800 is the first half of a surrogate pair, and no second half follows it.
    const WideString lone = QV_TEXT("a\xD800");
    // The bad text is put in turn into a text node, an attribute value and a comment, as each of
    // them must be checked.
    for (const int place : {0, 1, 2}) {
        SCOPED_TRACE(place);
        // Clears what the previous round left, so that only one place holds the bad text.
        while (root->getFirstChild())
            root->removeChild(root->getFirstChild())->release();
        root->removeAttribute(QV_TEXT("a"));
        if (place == 0)
            root->appendChild(tree->createTextNode(lone.c_str()));
        else if (place == 1)
            root->setAttribute(QV_TEXT("a"), lone.c_str());
        else
            root->appendChild(tree->createComment(lone.c_str()));
        for (const ULONG indent : {0u, 1u}) {
            EXPECT_HR(E_UNEXPECTED, Save(made.Get(), indent));
            // UTF-16LE can carry the lone unit unchanged, while UTF-8 has no valid form for it.
            EXPECT_HR(S_OK, Save(made.Get(), indent, QV_TEXT("UTF-16LE")));
        }
    }
}

TEST_F(DocumentSaveTest, SaveChecksItsArgumentsFirst)
{
    const auto empty = NewDocument();
    // This document also lacks a tree, so recording 2003 shows that the path is checked first.
    EXPECT_RECORDED(empty.Get(), empty->SaveDocument(nullptr, nullptr, 0), 2003, qvx::test::kInvalidPointer);
    EXPECT_RECORDED(empty.Get(), Save(empty.Get(), 0), 2006, qvx::test::kNoXercesObject);
    // The missing tree has to be noticed before the file is opened; otherwise an empty file would
    // remain.
    EXPECT_FALSE(std::filesystem::exists(SavedPath()));
}

class SaveIntoStringTest : public DocumentSaveTest {
protected:
    void SetUp() override
    {
        DocumentSaveTest::SetUp();
        // The temp folder inside the Windows directory is the first choice for the temporary file,
        // so it has to exist for the ordinary case.
        std::filesystem::create_directory(windows.Path() / "temp");
        // The first variable names the Windows directory, the second the system's temporary folder
        // that is used when the first has no temp.
        environment.Set("QVX_WINDOWS_DIR", windows.Path().string()).Set("TMPDIR", temporary.Path().string());
    }

    // Looks in both places where the temporary file could have been made. is_empty throws for a
    // missing folder, so this cannot be used once temp has been removed.
    bool NoFileLeft() const
    {
        return std::filesystem::is_empty(windows.Path() / "temp") && std::filesystem::is_empty(temporary.Path());
    }

    qvx::test::TemporaryFolder windows;
    qvx::test::TemporaryFolder temporary;
    // Declared after the two folders and so destroyed before them; the settings never outlive the
    // folders they name.
    qvx::test::ScopedEnvironment environment;
};

TEST_F(SaveIntoStringTest, GivesTheUtf16TextWithoutItsMarkAndLeavesNoFile)
{
    const auto made = Loaded("<?xml version='1.0'?><r><a>\xC3\xA9</a></r>");
    for (const ULONG indent : {0u, 1u}) {
        HostStringPtr text;
        ASSERT_HR(S_OK, made->SaveDocumentIntoString(indent, nullptr, text.Receive()));
        const WideString expected =
            indent
                ? QV_TEXT(
                      "<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?>\n<r>\r\n\t<a>\u00E9</a>\r\n</r>\r\n")
                : QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?>\n<r><a>\u00E9</a></r>\n");
        EXPECT_U16_EQ(expected, qvx::test::TextOf(text));
        EXPECT_TRUE(NoFileLeft());
    }
    // Without the Windows directory's temp folder, the system's is used.
    std::filesystem::remove(windows.Path() / "temp");
    HostStringPtr text;
    ASSERT_HR(S_OK, made->SaveDocumentIntoString(0, nullptr, text.Receive()));
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

TEST_F(SaveIntoStringTest, FailuresLeaveNoFile)
{
    QVX_SKIP_ON_WINDOWS("a file fault injected into the layer");
    const auto made = Loaded("<r/>");
    HostStringPtr text;
    // The temporary file is made, then the save cannot open it.
    {
        ScopedFault fault(PlatformFault::FileOpen, 1);
        // The host sees E_UNEXPECTED, and the recorded code 2004 tells it that the temporary file
        // was the trouble.
        EXPECT_HR(E_UNEXPECTED, made->SaveDocumentIntoString(0, nullptr, text.Receive()));
        EXPECT_EQ(2004u, made->GetLastErrorCode());
    }
    EXPECT_FALSE(text);
    EXPECT_TRUE(NoFileLeft());
    // No temporary file can be made anywhere.
    {
        // No open succeeds at all, so falling back to the other folder cannot help.
        ScopedFault fault(PlatformFault::FileOpen, 0);
        EXPECT_HR(E_UNEXPECTED, made->SaveDocumentIntoString(0, nullptr, text.Receive()));
        EXPECT_EQ(2004u, made->GetLastErrorCode());
    }
    EXPECT_TRUE(NoFileLeft());
}

TEST_F(SaveIntoStringTest, RecordsTheMissingTreeFactoryAndOutPointer)
{
    const auto empty = NewDocument();
    // Both the tree and the out pointer are missing, and 2006 is recorded, so the tree is asked
    // for first.
    EXPECT_HR(E_UNEXPECTED, empty->SaveDocumentIntoString(0, nullptr, nullptr));
    EXPECT_EQ(2006u, empty->GetLastErrorCode());
    const auto made = Loaded("<r/>");
    EXPECT_HR(E_UNEXPECTED, made->SaveDocumentIntoString(0, nullptr, nullptr));
    EXPECT_EQ(2003u, made->GetLastErrorCode());
    // Taken away only after the document is loaded; without a factory no host string can be made
    // for the result, which is recorded as 2011.
    QV_SetObjectFactory(nullptr);
    IQV_HostString* text = nullptr;
    EXPECT_HR(E_UNEXPECTED, made->SaveDocumentIntoString(0, nullptr, &text));
    EXPECT_EQ(2011u, made->GetLastErrorCode());
    EXPECT_EQ(nullptr, text);
    EXPECT_TRUE(NoFileLeft());
}

TEST_F(SaveIntoStringTest, RecordsItsOwnFailuresUnderNoFunctionName)
{
    QVX_SKIP_ON_WINDOWS("a file fault injected into the layer");
    const auto made = Loaded("<r/>");
    HostStringPtr text;
    // No factory: the record is read once one is back.
    QV_SetObjectFactory(nullptr);
    EXPECT_HR(E_UNEXPECTED, made->SaveDocumentIntoString(0, nullptr, text.Receive()));
    ASSERT_HR(S_OK, QV_SetObjectFactory(&factory));
    EXPECT_EQ(2011u, made->GetLastErrorCode());
    EXPECT_U16_EQ(QV_TEXT("NO INTERFACE POINTER TO A QUORVANE OBJECT FACTORY."), LastMessage(made.Get()));
    // No temporary file.
    {
        ScopedFault fault(PlatformFault::TemporaryFile, 0);
        EXPECT_HR(E_UNEXPECTED, made->SaveDocumentIntoString(0, nullptr, text.Receive()));
    }
    EXPECT_U16_EQ(QV_TEXT("TEMPORARY FILE CREATION FAILURE."), LastMessage(made.Get()));
    // The host cannot make the path's string, then the result's.
    for (const int successes : {0, 2}) {
        SCOPED_TRACE(successes);
        factory.FailCreateStringAfter(successes);
        EXPECT_HR(E_UNEXPECTED, made->SaveDocumentIntoString(0, nullptr, text.Receive()));
        factory.FailCreateStringAfter(-1);
        EXPECT_U16_EQ(QV_TEXT("FAILED TO CREATE STRING."), LastMessage(made.Get()));
    }
    EXPECT_TRUE(NoFileLeft());
}

// The declaration as GetXMLDecl gives it; "(null)" for a part not given.
struct Declaration {
    WideString version, encoding, standalone;
    // Compares all three parts, so one EXPECT_EQ checks the whole declaration.
    bool operator==(const Declaration&) const = default;
};

// Keeps a part that was not given apart from one that is an empty string.
WideString TextOrNull(const HostStringPtr& text) { return text ? qvx::test::TextOf(text) : QV_TEXT("(null)"); }

Declaration DeclarationOf(IQV_XMLDOMDocument* made)
{
    HostStringPtr version, encoding, standalone;
    // All three parts are asked for in one call, because standalone is only given when the version
    // is asked for too.
    EXPECT_HR(S_OK, made->GetXMLDecl(version.Receive(), encoding.Receive(), standalone.Receive()));
    return {TextOrNull(version), TextOrNull(encoding), TextOrNull(standalone)};
}

// GoogleTest finds this by the argument's namespace and prints readable text when a comparison
// fails, so it has to stay in the namespace of Declaration.
void PrintTo(const Declaration& declaration, std::ostream* out)
{
    *out << qvx::test::Utf8(declaration.version) << " " << qvx::test::Utf8(declaration.encoding) << " "
         << qvx::test::Utf8(declaration.standalone);
}

TEST_F(DocumentSaveTest, SetAndGetTheDeclaration)
{
    const auto made = BuiltDocument();
    ASSERT_HR(S_OK,
              made->SetXMLDecl(Text(QV_TEXT("1.0")).Get(), Text(QV_TEXT("UTF-8")).Get(), Text(QV_TEXT("yes")).Get()));
    EXPECT_EQ((Declaration{QV_TEXT("1.0"), QV_TEXT("UTF-8"), QV_TEXT("yes")}), DeclarationOf(made.Get()));
    ASSERT_HR(S_OK, made->SetXMLDecl(Text(QV_TEXT("1.1")).Get(), nullptr, Text(QV_TEXT("NO")).Get()));
    EXPECT_EQ((Declaration{QV_TEXT("1.1"), QV_TEXT("UTF-8"), QV_TEXT("no")}), DeclarationOf(made.Get()));
    ASSERT_HR(S_OK, made->SetXMLDecl(Text(QV_TEXT("1.0")).Get(), nullptr, Text(QV_TEXT("YES")).Get()));
    EXPECT_EQ(QV_TEXT("yes"), DeclarationOf(made.Get()).standalone);

    // Standalone comes only with a version pointer.
    HostStringPtr standalone;
    EXPECT_HR(S_OK, made->GetXMLDecl(nullptr, nullptr, standalone.Receive()));
    EXPECT_FALSE(standalone);

    // All three null clear it; the save then writes no declaration.
    ASSERT_HR(S_OK, made->SetXMLDecl(nullptr, nullptr, nullptr));
    EXPECT_EQ((Declaration{QV_TEXT("(null)"), QV_TEXT("(null)"), QV_TEXT("(null)")}), DeclarationOf(made.Get()));
    EXPECT_EQ("<!DOCTYPE root>\n<root/>\n", SavedText(made.Get(), 0));
}

TEST_F(DocumentSaveTest, DeclarationRefusals)
{
    const auto made = BuiltDocument();
    ASSERT_HR(S_OK, made->SetXMLDecl(Text(QV_TEXT("1.0")).Get(), Text(QV_TEXT("UTF-8")).Get(), nullptr));
    const Declaration before = DeclarationOf(made.Get());

    EXPECT_HR(QVXML_E_DECL_NO_VERSION, made->SetXMLDecl(nullptr, Text(QV_TEXT("UTF-16")).Get(), nullptr));
    EXPECT_EQ(9u, made->GetLastErrorCode());
    EXPECT_NE(WideString::npos, LastMessage(made.Get()).find(QV_TEXT("Well-formed declaration expecting version")));
    // A one-character version counts as none.
    EXPECT_HR(QVXML_E_DECL_NO_VERSION, made->SetXMLDecl(Text(QV_TEXT("1")).Get(), nullptr, Text(QV_TEXT("yes")).Get()));
    EXPECT_EQ(before, DeclarationOf(made.Get()));

    // The version and encoding of the same call stay set.
    EXPECT_HR(QVXML_E_DECL_STANDALONE, made->SetXMLDecl(Text(QV_TEXT("1.1")).Get(), Text(QV_TEXT("ISO-8859-1")).Get(),
                                                        Text(QV_TEXT("maybe")).Get()));
    EXPECT_EQ(9u, made->GetLastErrorCode());
    EXPECT_NE(WideString::npos, LastMessage(made.Get()).find(QV_TEXT("standalone accepts only yes or no")));
    EXPECT_EQ((Declaration{QV_TEXT("1.1"), QV_TEXT("ISO-8859-1"), QV_TEXT("no")}), DeclarationOf(made.Get()));

    EXPECT_HR(QVXML_E_DECL_DOM_EXCEPTION, made->SetXMLDecl(Text(QV_TEXT("2.0")).Get(), nullptr, nullptr));
    EXPECT_EQ(9u, made->GetLastErrorCode());
    // Xerces' refusal comes with its own message as the extra text.
    WideString refusal;
    try {
        TreeOf(made.Get())->setXmlVersion(QV_TEXT("2.0"));
    } catch (const DOMException& exception) {
        refusal = exception.getMessage();
    }
    ASSERT_FALSE(refusal.empty());
    // clang-format off
    EXPECT_U16_EQ(QV_TEXT("THE REQUESTED OPERATION IS NOT SUPPORTED. EXCEPTION OCCURRED IN FUNCTION: ")
                  QV_TEXT("CQV_XMLDOMDocument::SetXMLDecl. EXTRA INFORMATION: ") + refusal + QV_TEXT("."),
                  LastMessage(made.Get()));
    // clang-format on

    const auto empty = NewDocument();
    EXPECT_HR(QVXML_E_NO_DOCUMENT, empty->SetXMLDecl(nullptr, nullptr, nullptr));
    EXPECT_EQ(2006u, empty->GetLastErrorCode());
    IQV_HostString* version = reinterpret_cast<IQV_HostString*>(std::uintptr_t{1});
    EXPECT_HR(E_UNEXPECTED, empty->GetXMLDecl(&version, nullptr, nullptr));
    EXPECT_EQ(nullptr, version);
    EXPECT_EQ(2006u, empty->GetLastErrorCode());
}

// A host's factory that throws instead of answering.
class ThrowingFactory final : public IQV_ObjectFactory {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateString(const WCHAR*, IQV_HostString**) override { throw std::runtime_error("host failure"); }
    HRESULT CreateCollection(IQV_HostCollection**) override { throw std::runtime_error("host failure"); }
};

TEST_F(DocumentSaveTest, GetDeclarationRecordsOnlyTheModulesOwnFailures)
{
    // Its own failures are recorded as raised, under no function name.
    const auto empty = NewDocument();
    EXPECT_RECORDED(empty.Get(), empty->GetXMLDecl(nullptr, nullptr, nullptr), 2006, qvx::test::kNoXercesObject);
    const auto made = BuiltDocument();
    ASSERT_HR(S_OK, made->SetXMLDecl(Text(QV_TEXT("1.0")).Get(), nullptr, nullptr));
    factory.FailCreateStringAfter(0);
    HostStringPtr version;
    EXPECT_HR(E_UNEXPECTED, made->GetXMLDecl(version.Receive(), nullptr, nullptr));
    factory.FailCreateStringAfter(-1);
    EXPECT_U16_EQ(QV_TEXT("FAILED TO CREATE STRING."), LastMessage(made.Get()));

    // Anything else is only kept from leaving the module: nothing recorded.
    ThrowingFactory throwing;
    ASSERT_HR(S_OK, QV_SetObjectFactory(&throwing));
    EXPECT_HR(E_UNEXPECTED, made->GetXMLDecl(version.Receive(), nullptr, nullptr));
    ASSERT_HR(S_OK, QV_SetObjectFactory(&factory));
    EXPECT_FALSE(version);
    EXPECT_EQ(2002u, made->GetLastErrorCode());
    EXPECT_U16_EQ(QV_TEXT("FAILED TO CREATE STRING."), LastMessage(made.Get()));
}

}  // namespace
