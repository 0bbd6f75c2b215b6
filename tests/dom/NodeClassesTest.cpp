// What every wrapper class of the character-data, declaration, reference,
// instruction and fragment nodes shares with the others: the class that
// CreateNodeWrapper picks for its node type, the interfaces QueryInterface
// answers, its class table's node slots, and the checks of its creator.
#include <cstdint>
#include <vector>

#include "DomTest.h"
#include "Slots.h"
#include "dom/CQV_XMLDOMCDATASection.h"
#include "dom/CQV_XMLDOMComment.h"
#include "dom/CQV_XMLDOMDocumentFragment.h"
#include "dom/CQV_XMLDOMDocumentType.h"
#include "dom/CQV_XMLDOMEntity.h"
#include "dom/CQV_XMLDOMEntityReference.h"
#include "dom/CQV_XMLDOMNotation.h"
#include "dom/CQV_XMLDOMProcessingInstruction.h"
#include "dom/CQV_XMLDOMText.h"

// Runs the same checks over a table of nodes, one for each kind, built afresh by Kinds() from a
// document that SetUp parses. Each entry carries the node, its type number and the interfaces its
// wrapper must answer, and the tests compare the wrappers with that. Wrappers are reached by three
// ways: through the fixture's Wrap, through each class's Create and through CreateNodeWrapper. A
// node has at most one linked wrapper, which lives as long as someone holds a reference, so the
// tests take care over who holds one.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::CallSlot;

// A node of every type but the element, attribute and document.
constexpr char kEveryKind[] =
    "<!DOCTYPE root [\n"
    "  <!NOTATION gif PUBLIC '-//QV//NOTATION GIF//EN' 'viewer'>\n"
    "  <!ENTITY greeting 'hello'>\n"
    "]>\n"
    "<root>text<![CDATA[raw]]>&greeting;<?target data?><!--note--></root>";

// Every interface identifier of the DOM.
const IID* const kDomInterfaces[] = {
    &IID_IQV_XMLDOMNode,
    &IID_IQV_XMLDOMCharacterData,
    &IID_IQV_XMLDOMText,
    &IID_IQV_XMLDOMCDATASection,
    &IID_IQV_XMLDOMComment,
    &IID_IQV_XMLDOMAttr,
    &IID_IQV_XMLDOMElement,
    &IID_IQV_XMLDOMDocument,
    &IID_IQV_XMLDOMDocumentFragment,
    &IID_IQV_XMLDOMDocumentType,
    &IID_IQV_XMLDOMEntity,
    &IID_IQV_XMLDOMEntityReference,
    &IID_IQV_XMLDOMNotation,
    &IID_IQV_XMLDOMProcessingInstruction,
    &IID_IQV_XMLDOMNodeList,
    &IID_IQV_XMLDOMNamedNodeMap,
    &IID_IQV_XMLDOMImplementation,
};

class NodeClassesTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        ASSERT_TRUE(document.Parse(kEveryKind));
    }

    // What is expected of one node: the DOM type number, the interface of its wrapper class and
    // that interface's bases.
    struct Kind {
        const char* label;
        DOMNode* node;
        ULONG type;
        const IID* own;
        // The interfaces the class interface derives from, the node's last.
        std::vector<const IID*> bases;
    };

    // The order of the entries matters, as the creator test picks nodes by index from 0 (text) to
    // 8 (notation). Each call also creates a new document fragment, so the fragments of two calls
    // are different nodes.
    std::vector<Kind> Kinds() const
    {
        // The indexes below follow the order of the root's content in kEveryKind, which has no
        // white space between its pieces.
        DOMNodeList* const children = Root()->getChildNodes();
        DOMDocumentType* const declaration = document->getDoctype();
        return {
            {"text", children->item(0), 3, &IID_IQV_XMLDOMText, {&IID_IQV_XMLDOMCharacterData, &IID_IQV_XMLDOMNode}},
            {"CDATA section",
             children->item(1),
             4,
             &IID_IQV_XMLDOMCDATASection,
             {&IID_IQV_XMLDOMText, &IID_IQV_XMLDOMCharacterData, &IID_IQV_XMLDOMNode}},
            {"entity reference", children->item(2), 5, &IID_IQV_XMLDOMEntityReference, {&IID_IQV_XMLDOMNode}},
            {"entity",
             declaration->getEntities()->getNamedItem(QV_TEXT("greeting")),
             6,
             &IID_IQV_XMLDOMEntity,
             {&IID_IQV_XMLDOMNode}},
            {"processing instruction",
             children->item(3),
             7,
             &IID_IQV_XMLDOMProcessingInstruction,
             {&IID_IQV_XMLDOMNode}},
            {"comment",
             children->item(4),
             8,
             &IID_IQV_XMLDOMComment,
             {&IID_IQV_XMLDOMCharacterData, &IID_IQV_XMLDOMNode}},
            {"document type", declaration, 10, &IID_IQV_XMLDOMDocumentType, {&IID_IQV_XMLDOMNode}},
            {"document fragment",
             document->createDocumentFragment(),
             11,
             &IID_IQV_XMLDOMDocumentFragment,
             {&IID_IQV_XMLDOMNode}},
            {"notation",
             declaration->getNotations()->getNamedItem(QV_TEXT("gif")),
             12,
             &IID_IQV_XMLDOMNotation,
             {&IID_IQV_XMLDOMNode}},
        };
    }
};

// Compares identifiers by value, not by the address of the constant.
bool Listed(const IID& iid, const std::vector<const IID*>& list)
{
    for (const IID* each : list)
        if (IsEqualGUID(*each, iid))
            return true;
    return false;
}

TEST_F(NodeClassesTest, QueryInterfaceAnswersTheClassItsBasesAndNothingElse)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.label);
        ASSERT_NE(kind.node, nullptr);
        const auto node = Wrap(kind.node);
        ASSERT_TRUE(node);
        // Asked for as IUnknown only to have one pointer type for every class; the pointer is
        // still that of the class interface.
        const auto own = As<IUnknown>(node.Get(), *kind.own);
        ASSERT_TRUE(own);
        // IUnknown is the class interface.
        EXPECT_EQ(As<IUnknown>(node.Get(), IID_IUnknown).Get(), own.Get());
        // Each base must be answered and must lead back to the same object, so a chain such as
        // CDATA section, text, character data, node stays one identity.
        for (const IID* base : kind.bases) {
            const auto viaBase = As<IUnknown>(own.Get(), *base);
            ASSERT_TRUE(viaBase) << qvx::test::DescribeGuid(*base);
            // The same object: back to the same class interface.
            EXPECT_EQ(As<IUnknown>(viaBase.Get(), IID_IUnknown).Get(), own.Get());
        }
        EXPECT_EQ(As<IQV_XMLDOMNode>(own.Get(), IID_IQV_XMLDOMNode).Get(), node.Get());
        // Whatever is neither the class interface nor a base must be refused. For the text node
        // that skips 3 of the 17 identifiers and leaves 14, the CDATA section's among them, as a
        // text is no CDATA section.
        for (const IID* other : kDomInterfaces) {
            if (IsEqualGUID(*other, *kind.own) || Listed(*other, kind.bases))
                continue;
            EXPECT_NOT_SUPPORTS(node, *other);
        }
        // The missing out pointer is refused even for an interface that the wrapper does support.
        EXPECT_HR(E_POINTER, node->QueryInterface(*kind.own, nullptr));
        // Every answer's reference was given back: node and own hold the two.
        EXPECT_REF(node, 2u);
    }
}

// Calls the slots by number through the class interface's own table, not through IQV_XMLDOMNode,
// so a class whose table is out of step with the node's order fails here.
TEST_F(NodeClassesTest, TheNodeSlotsOfEveryClassTableReachTheNode)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.label);
        // The wrapper that Wrap returns is let go at the end of this statement; own alone keeps
        // the object alive for the calls below.
        const auto own = As<IUnknown>(Wrap(kind.node).Get(), *kind.own);
        ASSERT_TRUE(own);
        ULONG type = 0;
        EXPECT_HR(S_OK, CallSlot<HRESULT>(own.Get(), 5, &type));  // GetNodeType
        EXPECT_EQ(type, kind.type);
        // The type number serves as the value, so it differs from kind to kind: 3 for the text, 12
        // for the notation.
        EXPECT_HR(S_OK, CallSlot<HRESULT>(own.Get(), 31, ULONG64{kind.type}));  // SetUserData
        ULONG64 value = 0;
        EXPECT_HR(S_OK, CallSlot<HRESULT>(own.Get(), 30, &value));  // GetUserData
        EXPECT_EQ(value, kind.type);
        EXPECT_HR(E_NOTIMPL, CallSlot<HRESULT>(own.Get(), 23));  // SetNodeName
    }
}

TEST_F(NodeClassesTest, NavigationGivesTheWrapperOfTheNodesClassAndKeepsIt)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.label);
        const auto first = Wrap(kind.node);
        // Asked for while first is still held. Without that reference the first wrapper could be
        // gone and a new one made in its place.
        const auto second = Wrap(kind.node);
        EXPECT_EQ(first.Get(), second.Get());
        // GetNodeWrapper lends the linked wrapper without adding a reference, so the result is
        // used at once and not released.
        EXPECT_EQ(GetNodeWrapper(kind.node)->NodeInterface(), first.Get());
        EXPECT_EQ(GetNodeWrapper(kind.node)->GetDOMNode(), kind.node);
    }
}

// The creator of Wrapper: its argument checks, its type check, and a new
// wrapper linked to a node of its type.
template <class Wrapper>
void ExpectCreatorChecks(DOMNode* matching, DOMNode* other)
{
    // A pointer that is not null and is never followed. It shows whether Create wrote to its out
    // argument.
    Wrapper* const untouched = reinterpret_cast<Wrapper*>(std::uintptr_t{8});
    Wrapper* out = untouched;
    // A null node is refused before the out argument is touched, so the marker is still there.
    EXPECT_HR(E_INVALIDARG, Wrapper::Create(nullptr, &out));
    EXPECT_EQ(out, untouched);
    EXPECT_HR(E_INVALIDARG, Wrapper::Create(matching, nullptr));
    // A node of the wrong type gets further than a null one: the out argument has been cleared by
    // the time the call is refused.
    EXPECT_HR(E_ACCESSDENIED, Wrapper::Create(other, &out));
    EXPECT_EQ(out, nullptr);

    ASSERT_HR(S_OK, Wrapper::Create(matching, &out));
    // The ComPtr takes over the reference that Create returned and adds none, which is why the
    // count is 1 below.
    ComPtr<Wrapper> made(out);
    ASSERT_TRUE(made);
    EXPECT_REF(made.Get(), 1u);
    EXPECT_EQ(made->GetDOMNode(), matching);
    EXPECT_EQ(GetNodeWrapper(matching), made.Get());
    // Gives up the last reference. The wrapper must unlink itself from the node as it goes, or the
    // node would keep a pointer to freed memory.
    made.Reset();
    EXPECT_EQ(GetNodeWrapper(matching), nullptr);
}

TEST_F(NodeClassesTest, EachCreatorTakesNodesOfItsOwnTypeOnly)
{
    // Built once, so that every index below names a node of the same set.
    const std::vector<Kind> kinds = Kinds();
    // Each creator is handed the next kind's node as the wrong one; the text
    // creator a CDATA section, which is a text to Xerces but not to it.
    const auto node = [&](std::size_t index) { return kinds[index].node; };
    {
        SCOPED_TRACE("text");
        ExpectCreatorChecks<CQV_XMLDOMText>(node(0), node(1));
    }
    {
        SCOPED_TRACE("CDATA section");
        // The other direction of the pair above: a plain text is refused as a CDATA section,
        // although the section's interface derives from the text's.
        ExpectCreatorChecks<CQV_XMLDOMCDATASection>(node(1), node(0));
    }
    {
        SCOPED_TRACE("entity reference");
        ExpectCreatorChecks<CQV_XMLDOMEntityReference>(node(2), node(3));
    }
    {
        SCOPED_TRACE("entity");
        ExpectCreatorChecks<CQV_XMLDOMEntity>(node(3), node(4));
    }
    {
        SCOPED_TRACE("processing instruction");
        ExpectCreatorChecks<CQV_XMLDOMProcessingInstruction>(node(4), node(5));
    }
    {
        SCOPED_TRACE("comment");
        // The wrong node is the text, which shares the character data interface with the comment
        // but not its type.
        ExpectCreatorChecks<CQV_XMLDOMComment>(node(5), node(0));
    }
    {
        SCOPED_TRACE("document type");
        // The root element stands in as the wrong node, a type that the table itself does not
        // have.
        ExpectCreatorChecks<CQV_XMLDOMDocumentType>(node(6), Root());
    }
    {
        SCOPED_TRACE("document fragment");
        ExpectCreatorChecks<CQV_XMLDOMDocumentFragment>(node(7), node(8));
    }
    {
        SCOPED_TRACE("notation");
        ExpectCreatorChecks<CQV_XMLDOMNotation>(node(8), node(3));
    }
}

TEST_F(NodeClassesTest, CreateNodeWrapperPicksTheClassOfTheNodesType)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.label);
        CQV_XMLDOMNode* made = nullptr;
        ASSERT_HR(S_OK, CreateNodeWrapper(kind.node, &made));
        ASSERT_NE(made, nullptr);
        // Takes over the reference that came with made, so the wrapper goes at the end of each
        // round.
        const ComPtr<IQV_XMLDOMNode> held(made->NodeInterface());
        // Answering the class interface is enough to tell most classes apart, but a CDATA
        // section's wrapper would also answer for a text.
        EXPECT_SUPPORTS(held, *kind.own);
    }
}

}  // namespace
