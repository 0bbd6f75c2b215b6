// A document nested 100,000 levels deep, through every entry that takes it:
// both loads, a walk of every node through the wrappers and node lists, the
// release of the document while wrappers are held, saves (compact and
// indented, into a file and into a string), the default import, the template
// parser and the template import. None may overflow a host thread's stack.
#include <string>

#include "HostileTest.h"
#include "TemplateTest.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/QVXMLDocumentOptions.h"

namespace {

using qvx::test::DocumentPtr;
using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::Nested;
using qvx::test::RunBounded;

constexpr std::size_t kDepth = 100'000;

// Built once: the text is 700 KB and every test here reads it.
const WideString& Deep()
{
    static const WideString text = Nested(kDepth);
    return text;
}

class DeepNestingDomTest : public qvx::test::HostileDomTest {
protected:
    DocumentPtr LoadDeep()
    {
        DocumentPtr document = NewDocument();
        RunBounded("the load", [&] { EXPECT_HR(S_OK, LoadText(document, Deep())); });
        EXPECT_TRUE(Problems(document).empty());
        return document;
    }
};

// Every node of the tree, depth first, through first child, next sibling
// and parent: how many elements, the deepest level, and the text found at
// the bottom.
struct Walked {
    std::size_t elements = 0;
    std::size_t deepest = 0;
    WideString text;
};

Walked Walk(IQV_XMLDOMNode* top)
{
    Walked walked;
    ComPtr<IQV_XMLDOMNode> node(top);
    top->AddRef();
    std::size_t level = 0;
    while (node) {
        ULONG type = 0;
        EXPECT_HR(S_OK, node->GetNodeType(&type));
        if (type == 1) {
            ++walked.elements;
            walked.deepest = std::max(walked.deepest, level);
        } else if (type == 3) {
            HostStringPtr value;
            EXPECT_HR(S_OK, node->GetNodeValue(value.Receive()));
            walked.text += qvx::test::TextOf(value);
        }
        ComPtr<IQV_XMLDOMNode> next;
        if (node->GetFirstChild(next.Receive()) == S_OK && next) {
            ++level;
        } else {
            // Up until a node with a next sibling, stopping at the top (found
            // by its level: another interface of it may answer elsewhere).
            while (level > 0) {
                if (node->GetNextSibling(next.Receive()) == S_OK && next)
                    break;
                ComPtr<IQV_XMLDOMNode> parent;
                EXPECT_HR(S_OK, node->GetParentNode(parent.Receive()));
                node = std::move(parent);
                --level;
            }
        }
        node = std::move(next);
    }
    return walked;
}

TEST_F(DeepNestingDomTest, LoadsFromMemoryAndWalksThroughTheWrappers)
{
    auto document = LoadDeep();
    Walked walked;
    RunBounded("the walk", [&] { walked = Walk(document.Get()); });
    EXPECT_EQ(kDepth, walked.elements);
    EXPECT_EQ(kDepth, walked.deepest);
    EXPECT_EQ(QV_TEXT("bottom"), walked.text);
    RunBounded("the release", [&] { document.Reset(); });
}

TEST_F(DeepNestingDomTest, LoadsFromAFile)
{
    const auto path = TempPath("deep.xml");
    ASSERT_TRUE(qvx::test::WriteFileBytes(path, qvx::test::Utf8(Deep())));
    auto document = NewDocument();
    RunBounded("the load", [&] { EXPECT_HR(S_OK, LoadFile(document, path)); });
    EXPECT_TRUE(Problems(document).empty());
    RunBounded("the release", [&] { document.Reset(); });
}

TEST_F(DeepNestingDomTest, ListsReachTheBottom)
{
    auto document = LoadDeep();
    RunBounded("the lists", [&] {
        ComPtr<IQV_XMLDOMNodeList> elements;
        ASSERT_HR(S_OK, document->GetElementsByTagName(MakeHostString(QV_TEXT("d")).Get(), elements.Receive()));
        ULONG length = 0;
        EXPECT_HR(S_OK, elements->GetLength(&length));
        EXPECT_EQ(kDepth, length);
        ComPtr<IQV_XMLDOMNode> bottom;
        ASSERT_HR(S_OK, elements->Item(static_cast<ULONG>(kDepth - 1), bottom.Receive()));
        ComPtr<IQV_XMLDOMNodeList> children;
        ASSERT_HR(S_OK, bottom->GetChildNodes(children.Receive()));
        ComPtr<IQV_XMLDOMNode> text;
        ASSERT_HR(S_OK, children->Item(0, text.Receive()));
        HostStringPtr value;
        EXPECT_HR(S_OK, text->GetNodeValue(value.Receive()));
        EXPECT_HOST_TEXT(QV_TEXT("bottom"), value);
    });
}

TEST_F(DeepNestingDomTest, ReleasingTheDocumentDetachesTheHeldWrappers)
{
    auto document = LoadDeep();
    ComPtr<IQV_XMLDOMNodeList> elements;
    ASSERT_HR(S_OK, document->GetElementsByTagName(MakeHostString(QV_TEXT("d")).Get(), elements.Receive()));
    ComPtr<IQV_XMLDOMNode> bottom;
    ASSERT_HR(S_OK, elements->Item(static_cast<ULONG>(kDepth - 1), bottom.Receive()));
    RunBounded("the release", [&] { document.Reset(); });
    HostStringPtr name;
    EXPECT_HR(E_UNEXPECTED, bottom->GetNodeName(name.Receive()));
    EXPECT_EQ(2006u, bottom->GetLastErrorCode());
    ULONG length = 0;
    EXPECT_HR(E_UNEXPECTED, elements->GetLength(&length));
}

TEST_F(DeepNestingDomTest, SavesCompactIntoAString)
{
    // Through a file of its own: the same writer and output as a file's save.
    auto document = LoadDeep();
    WideString saved;
    RunBounded("the save", [&] { EXPECT_HR(S_OK, SaveIntoString(document, 0, saved)); });
    // The text has no declaration, so the save writes none.
    EXPECT_TRUE(saved == Deep() + QV_TEXT("\n")) << "saved " << saved.size() << " characters";
}

TEST_F(DeepNestingDomTest, SavesIndentedWithoutTabs)
{
    // A TAB per level on every line would make 10^10 of them; without
    // indentation the indented writer's output stays as deep as the tree.
    auto document = LoadDeep();
    ULONG options = 0;
    ASSERT_HR(S_OK, document->GetDOMOptions(&options));
    ASSERT_HR(S_OK, document->SetDOMOptions(options | QVXML_OPT_NOINDENT));
    WideString saved;
    RunBounded("the save", [&] { EXPECT_HR(S_OK, SaveIntoString(document, 1, saved)); });
    EXPECT_EQ(WideString::npos, saved.find(QV_TEXT('\t')));
    EXPECT_NE(WideString::npos, saved.find(QV_TEXT("<d>bottom</d>")));
}

TEST_F(DeepNestingDomTest, SavesIndentedWithTabsAtAThousandLevels)
{
    auto document = NewDocument();
    ASSERT_HR(S_OK, LoadText(document, Nested(1'000)));
    WideString saved;
    RunBounded("the save", [&] { EXPECT_HR(S_OK, SaveIntoString(document, 1, saved)); });
    EXPECT_NE(WideString::npos, saved.find(WideString(999, QV_TEXT('\t')) + QV_TEXT("<d>bottom</d>\r\n")));
}

TEST_F(DeepNestingDomTest, ADocumentDeeperThanXercesReleaseReachesIsReleased)
{
    // Xerces tells the released tree's nodes of their end by a recursion
    // that overflows the stack from about 175,000 levels.
    auto document = NewDocument();
    RunBounded("the load", [&] { EXPECT_HR(S_OK, LoadText(document, Nested(4 * kDepth))); });
    auto root = DocumentElement(document);
    ASSERT_TRUE(root);
    RunBounded("the release", [&] { document.Reset(); });
    HostStringPtr name;
    EXPECT_HR(E_UNEXPECTED, root->GetNodeName(name.Receive()));
}

TEST_F(DeepNestingDomTest, ABuiltDocumentDeeperThanXercesReleaseReachesIsReleased)
{
    // The tree that the document object owns, built through the interfaces.
    auto document = NewDocument();
    ASSERT_HR(S_OK, document->CreateDocument(nullptr, MakeHostString(QV_TEXT("r")).Get(),
                                             MakeHostString(QV_TEXT("r")).Get(), nullptr, nullptr));
    RunBounded("the build", [&] {
        ComPtr<IQV_XMLDOMNode> parent(DocumentElement(document).Detach());
        const HostStringPtr name = MakeHostString(QV_TEXT("d"));
        for (std::size_t level = 0; level < 2 * kDepth && parent; ++level) {
            ComPtr<IQV_XMLDOMElement> element;
            ASSERT_HR(S_OK, document->CreateElement(name.Get(), element.Receive()));
            ComPtr<IQV_XMLDOMNode> appended;
            ASSERT_HR(S_OK, parent->AppendChild(element.Get(), appended.Receive()));
            parent = std::move(appended);
        }
    });
    RunBounded("the release", [&] { document.Reset(); });
}

TEST_F(DeepNestingDomTest, DeepCopiesBeyondTheirBoundAreRefused)
{
    auto document = LoadDeep();
    auto root = DocumentElement(document);
    ASSERT_TRUE(root);
    RunBounded("the copies", [&] {
        ComPtr<IQV_XMLDOMNode> clone;
        EXPECT_HR(E_UNEXPECTED, root->CloneNode(1, clone.Receive()));
        EXPECT_FALSE(clone);
        EXPECT_EQ(9u, root->GetLastErrorCode());
        auto other = NewDocument();
        ASSERT_HR(S_OK, LoadText(other, QV_TEXT("<o/>")));
        ComPtr<IQV_XMLDOMNode> imported;
        EXPECT_HR(E_UNEXPECTED, other->ImportNode(root.Get(), 1, imported.Receive()));
        EXPECT_FALSE(imported);
        EXPECT_EQ(9u, other->GetLastErrorCode());
        // The element alone copies as ever.
        EXPECT_HR(S_OK, root->CloneNode(0, clone.Receive()));
        EXPECT_HR(S_OK, other->ImportNode(root.Get(), 0, imported.Receive()));
    });
}

TEST_F(DeepNestingDomTest, DeepCopiesWithinTheirBoundAreMade)
{
    // The deepest copy taken: 10,000 levels below the node copied, the text
    // at the bottom the last.
    auto document = NewDocument();
    ASSERT_HR(S_OK, LoadText(document, Nested(10'000)));
    auto root = DocumentElement(document);
    ASSERT_TRUE(root);
    RunBounded("the copies", [&] {
        ComPtr<IQV_XMLDOMNode> clone;
        EXPECT_HR(S_OK, root->CloneNode(1, clone.Receive()));
        auto other = NewDocument();
        ASSERT_HR(S_OK, LoadText(other, QV_TEXT("<o/>")));
        ComPtr<IQV_XMLDOMNode> imported;
        EXPECT_HR(S_OK, other->ImportNode(root.Get(), 1, imported.Receive()));
        ASSERT_TRUE(imported);
        EXPECT_EQ(10'000u, Walk(imported.Get()).elements);
    });
}

// An entity whose replacement nests depth elements, referenced once in the
// document element: with its reference kept, Xerces marks the reference's
// content read-only and copies it into the entity by recursion.
WideString DeepEntity(std::size_t depth)
{
    return QV_TEXT("<!DOCTYPE r [<!ENTITY e \"") + Nested(depth) + QV_TEXT("\">]><r>&e;</r>");
}

constexpr WCHAR kReferenceDepthProblem[] =
    QV_TEXT("The document's entity references nest more than 10000 levels, the most that one parse takes.");

class DeepEntityTest : public DeepNestingDomTest {
protected:
    // A document that keeps its entity references, loaded from text.
    DocumentPtr LoadKeepingReferences(const WideString& text)
    {
        DocumentPtr document = NewDocument();
        ULONG options = 0;
        EXPECT_HR(S_OK, document->GetDOMOptions(&options));
        EXPECT_HR(S_OK, document->SetDOMOptions(options & ~ULONG{QVXML_OPT_EXPANDENTITYREFS}));
        RunBounded("the load", [&] { EXPECT_HR(S_OK, LoadText(document, text)); });
        return document;
    }

    // What a host does with the entity afterwards: a new reference, copies of
    // the document type (cloned, and imported into a tree of its own), a copy
    // of the whole document, the release. Within the bound the entity's copies
    // are made.
    void CopyTheEntity(const DocumentPtr& document)
    {
        RunBounded("the copies", [&] {
            ComPtr<IQV_XMLDOMEntityReference> reference;
            EXPECT_HR(S_OK, document->CreateEntityReference(MakeHostString(QV_TEXT("e")).Get(), reference.Receive()));
            ComPtr<IQV_XMLDOMDocumentType> type;
            ASSERT_HR(S_OK, document->GetDocumentType(type.Receive()));
            ASSERT_TRUE(type);
            ComPtr<IQV_XMLDOMNode> clone;
            EXPECT_HR(S_OK, type->CloneNode(1, clone.Receive()));
            auto other = NewDocument();
            ASSERT_HR(S_OK, LoadText(other, QV_TEXT("<o/>")));
            ComPtr<IQV_XMLDOMNode> imported;
            EXPECT_HR(S_OK, other->ImportNode(type.Get(), 1, imported.Receive()));
            // The whole document nests r and the reference above the content:
            // past the bound of a deep copy either way.
            ComPtr<IQV_XMLDOMNode> whole;
            EXPECT_HR(E_UNEXPECTED, document->CloneNode(1, whole.Receive()));
            EXPECT_EQ(9u, document->GetLastErrorCode());
        });
        RunBounded("the release", [&] { DocumentPtr(document).Reset(); });
    }
};

TEST_F(DeepEntityTest, ReferenceContentPastTheCopyBoundStopsTheLoad)
{
    for (const std::size_t depth : {std::size_t{100'000}, std::size_t{200'000}}) {
        SCOPED_TRACE(depth);
        DocumentPtr document = LoadKeepingReferences(DeepEntity(depth));
        const std::vector<WideString> problems = Problems(document);
        ASSERT_EQ(1u, problems.size());
        EXPECT_U16_EQ(kReferenceDepthProblem, problems[0]);
        // What was built stays; the entity got no copy of the content.
        CopyTheEntity(document);
        RunBounded("the release", [&] { document.Reset(); });
    }
}

TEST_F(DeepEntityTest, ReferenceContentWithinTheBoundLoadsAndCopies)
{
    // The reference is one level, its content the other 9,999.
    DocumentPtr document = LoadKeepingReferences(DeepEntity(9'999));
    EXPECT_TRUE(Problems(document).empty());
    CopyTheEntity(document);
    RunBounded("the release", [&] { document.Reset(); });
}

TEST_F(DeepEntityTest, ExpandedReferencesTakeAnyDepth)
{
    DocumentPtr document = NewDocument();
    RunBounded("the load", [&] { EXPECT_HR(S_OK, LoadText(document, DeepEntity(kDepth))); });
    EXPECT_TRUE(Problems(document).empty());
    RunBounded("the release", [&] { document.Reset(); });
}

class DeepNestingSaxTest : public qvx::test::TemplateTest {};

TEST_F(DeepNestingSaxTest, TheDefaultImportTakesTheBottomText)
{
    IQV_XMLSAXHandler* import = MakeImport(1);
    RunBounded("the import", [&] { EXPECT_HR(S_OK, ParseText(Deep())); });
    EXPECT_EQ((qvx::test::Records{{QV_TEXT("bottom"), 0, 1}}), RecordsOf(import));
}

TEST_F(DeepNestingSaxTest, TheTemplateParserAndImportTakeTheBottomText)
{
    MakeTemplateParser();
    RunBounded("the template", [&] { EXPECT_HR(S_OK, ParseText(Deep())); });
    const auto items = ItemsInList();
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(2 * kDepth, items[0].path.size());
    IQV_XMLSAXHandler* import = MakeTemplateImport(1);
    RunBounded("the import", [&] { EXPECT_HR(S_OK, ParseText(Deep())); });
    EXPECT_EQ((qvx::test::TemplateRecords{{QV_TEXT("bottom"), 0, 1, 0}}), TemplateRecordsOf(import));
}

}  // namespace
