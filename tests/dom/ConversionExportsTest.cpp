// The conversion exports: between the node interface and the class interface
// of one wrapper, after an exact test of the node type.
#include <string>
#include <vector>

#include "DocumentTest.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"

// Crosses two tables of export calls with one wrapper for each of nine node types, so that the
// refusals are checked as well as the conversion an export is meant for. A table row pairs a call
// with the node type number it accepts and the interface it gives or takes, and the fixture makes
// the wrappers from one document. A refused call must answer E_INVALIDARG and leave the out
// pointer as it was. The last two tests take up a CDATA section seen as text, null arguments, and
// wrappers whose document has gone.
XERCES_CPP_NAMESPACE_USE

namespace {

template <class Interface>
Interface** OutAs(IUnknown** out)
{
    // The cast changes the static type alone. The export writes its own interface pointer into the
    // caller's IUnknown slot, which lets rows with different out types share one function
    // signature.
    return reinterpret_cast<Interface**>(out);
}

// One export from the node interface.
struct FromNode {
    const char* label;
    // A plain function pointer, so the lambdas in the table must stay without captures.
    HRESULT (*convert)(IQV_XMLDOMNode* node, IUnknown** out);
    // Compared for equality with Node::type, so a row accepts one number and no related type.
    ULONG acceptedType;
    // The interface the test asks the same wrapper for, to learn which pointer the export should
    // have returned.
    const IID* gives;
};

// Five rows against nine nodes make 45 pairs, of which five succeed: types 1, 2, 3, 9 and 10 occur
// once each in the fixture.
const FromNode kFromNode[] = {
    {"QV_ConvertNodeToElement",
     [](IQV_XMLDOMNode* n, IUnknown** o) { return QV_ConvertNodeToElement(n, OutAs<IQV_XMLDOMElement>(o)); }, 1,
     &IID_IQV_XMLDOMElement},
    {"QV_ConvertNodeToAttr",
     [](IQV_XMLDOMNode* n, IUnknown** o) { return QV_ConvertNodeToAttr(n, OutAs<IQV_XMLDOMAttr>(o)); }, 2,
     &IID_IQV_XMLDOMAttr},
    {"QV_ConvertNodeToText",
     [](IQV_XMLDOMNode* n, IUnknown** o) { return QV_ConvertNodeToText(n, OutAs<IQV_XMLDOMText>(o)); }, 3,
     &IID_IQV_XMLDOMText},
    {"QV_ConvertNodeToDocument",
     [](IQV_XMLDOMNode* n, IUnknown** o) { return QV_ConvertNodeToDocument(n, OutAs<IQV_XMLDOMDocument>(o)); }, 9,
     &IID_IQV_XMLDOMDocument},
    {"QV_ConvertNodeToDocumentType",
     [](IQV_XMLDOMNode* n, IUnknown** o) { return QV_ConvertNodeToDocumentType(n, OutAs<IQV_XMLDOMDocumentType>(o)); },
     10, &IID_IQV_XMLDOMDocumentType},
};

// One export to the node interface, given the class interface it takes.
struct ToNode {
    const char* label;
    HRESULT (*convert)(IUnknown* given, IQV_XMLDOMNode** out);
    ULONG acceptedType;
    const IID* takes;
};

template <class Interface>
Interface* GivenAs(IUnknown* given)
{
    // Undoes the IUnknown typing of the table. It holds because the test obtains the pointer by
    // asking for the interface named in takes of the same row; a row whose takes and lambda
    // disagree would call through the wrong interface.
    return reinterpret_cast<Interface*>(given);
}

// The document and the fragment have no row here, so types 9 and 11 can turn up in this direction
// only as nodes to refuse or skip.
const ToNode kToNode[] = {
    {"QV_ConvertElementToNode",
     [](IUnknown* g, IQV_XMLDOMNode** o) { return QV_ConvertElementToNode(GivenAs<IQV_XMLDOMElement>(g), o); }, 1,
     &IID_IQV_XMLDOMElement},
    {"QV_ConvertAttrToNode",
     [](IUnknown* g, IQV_XMLDOMNode** o) { return QV_ConvertAttrToNode(GivenAs<IQV_XMLDOMAttr>(g), o); }, 2,
     &IID_IQV_XMLDOMAttr},
    {"QV_ConvertTextToNode",
     [](IUnknown* g, IQV_XMLDOMNode** o) { return QV_ConvertTextToNode(GivenAs<IQV_XMLDOMText>(g), o); }, 3,
     &IID_IQV_XMLDOMText},
    {"QV_ConvertCDATASectionToNode",
     [](IUnknown* g, IQV_XMLDOMNode** o) {
         return QV_ConvertCDATASectionToNode(GivenAs<IQV_XMLDOMCDATASection>(g), o);
     },
     4, &IID_IQV_XMLDOMCDATASection},
    {"QV_ConvertProcessingInstructionToNode",
     [](IUnknown* g, IQV_XMLDOMNode** o) {
         return QV_ConvertProcessingInstructionToNode(GivenAs<IQV_XMLDOMProcessingInstruction>(g), o);
     },
     7, &IID_IQV_XMLDOMProcessingInstruction},
    {"QV_ConvertCommentToNode",
     [](IUnknown* g, IQV_XMLDOMNode** o) { return QV_ConvertCommentToNode(GivenAs<IQV_XMLDOMComment>(g), o); }, 8,
     &IID_IQV_XMLDOMComment},
    {"QV_ConvertDocumentTypeToNode",
     [](IUnknown* g, IQV_XMLDOMNode** o) {
         return QV_ConvertDocumentTypeToNode(GivenAs<IQV_XMLDOMDocumentType>(g), o);
     },
     10, &IID_IQV_XMLDOMDocumentType},
};

class ConversionExportsTest : public qvx::test::DocumentTest {
protected:
    struct Node {
        const char* label;
        ULONG type;
        // Keeps the wrapper alive, but not the tree behind it, unless the wrapper is the document
        // itself.
        ComPtr<IQV_XMLDOMNode> node;
    };

    void SetUp() override
    {
        DocumentTest::SetUp();
        made = BuiltDocument();
        ASSERT_TRUE(made);
        const auto element = DocumentElementOf(made.Get());
        // Must come before GetAttributeNode, which has no attribute to find otherwise.
        ASSERT_HR(S_OK, element->SetAttribute(Text(QV_TEXT("a")).Get(), Text(QV_TEXT("1")).Get()));
        ComPtr<IQV_XMLDOMAttr> attribute;
        ASSERT_HR(S_OK, element->GetAttributeNode(Text(QV_TEXT("a")).Get(), attribute.Receive()));
        ComPtr<IQV_XMLDOMText> text;
        // This node and those created below are not inserted anywhere. They still belong to the
        // document, which is enough for them to report their node type.
        ASSERT_HR(S_OK, made->CreateTextNode(Text(QV_TEXT("t")).Get(), text.Receive()));
        ComPtr<IQV_XMLDOMCDATASection> section;
        ASSERT_HR(S_OK, made->CreateCDATASection(Text(QV_TEXT("c")).Get(), section.Receive()));
        ComPtr<IQV_XMLDOMProcessingInstruction> instruction;
        ASSERT_HR(S_OK, made->CreateProcessingInstruction(Text(QV_TEXT("pi")).Get(), Text(QV_TEXT("")).Get(),
                                                          instruction.Receive()));
        ComPtr<IQV_XMLDOMComment> comment;
        ASSERT_HR(S_OK, made->CreateComment(Text(QV_TEXT("c")).Get(), comment.Receive()));
        ComPtr<IQV_XMLDOMDocumentType> type;
        ASSERT_HR(S_OK, made->GetDocumentType(type.Receive()));
        ComPtr<IQV_XMLDOMDocumentFragment> fragment;
        ASSERT_HR(S_OK, made->CreateDocumentFragment(fragment.Receive()));
        // The order matters: tests reach the element as nodes[0] and the CDATA section as
        // nodes[3].
        nodes = {
            {"element", 1, As<IQV_XMLDOMNode>(element.Get(), IID_IQV_XMLDOMNode)},
            {"attribute", 2, As<IQV_XMLDOMNode>(attribute.Get(), IID_IQV_XMLDOMNode)},
            {"text", 3, As<IQV_XMLDOMNode>(text.Get(), IID_IQV_XMLDOMNode)},
            {"CDATA section", 4, As<IQV_XMLDOMNode>(section.Get(), IID_IQV_XMLDOMNode)},
            {"processing instruction", 7, As<IQV_XMLDOMNode>(instruction.Get(), IID_IQV_XMLDOMNode)},
            {"comment", 8, As<IQV_XMLDOMNode>(comment.Get(), IID_IQV_XMLDOMNode)},
            {"document", 9, As<IQV_XMLDOMNode>(made.Get(), IID_IQV_XMLDOMNode)},
            {"document type", 10, As<IQV_XMLDOMNode>(type.Get(), IID_IQV_XMLDOMNode)},
            {"fragment", 11, As<IQV_XMLDOMNode>(fragment.Get(), IID_IQV_XMLDOMNode)},
        };
        // An interface that was not found would leave an empty pointer, and the tests would then
        // measure a null argument instead of a node type.
        for (const Node& each : nodes)
            ASSERT_TRUE(each.node) << each.label;
    }

    // One of two references the fixture holds on the document; the other is the type 9 entry in
    // nodes. Both must go before the tree does.
    ComPtr<IQV_XMLDOMDocument> made;
    std::vector<Node> nodes;
};

TEST_F(ConversionExportsTest, EachExportFromTheNodeInterfaceTakesItsOwnNodeTypeOnly)
{
    for (const FromNode& c : kFromNode) {
        for (const Node& each : nodes) {
            SCOPED_TRACE(std::string(c.label) + " of a " + each.label);
            IQV_XMLDOMNode* const node = each.node.Get();
            // Read afresh for each pair, so one pair's count does not depend on the pairs before
            // it.
            const ULONG before = qvx::test::CurrentRefCount(node);
            // Preset to a pointer that is not null, so that a refusal which cleared the out would
            // show as clearly as one that filled it.
            IUnknown* out = reinterpret_cast<IUnknown*>(node);
            if (each.type == c.acceptedType) {
                // The same pointer QueryInterface gives, with one more reference.
                ASSERT_HR(S_OK, c.convert(node, &out));
                // The pointer from As is a temporary and releases its reference at the end of this
                // statement, so the count below sees the export's reference alone.
                EXPECT_EQ(out, As<IUnknown>(node, *c.gives).Get());
                EXPECT_EQ(qvx::test::CurrentRefCount(node), before + 1);
                // The raw pointer releases nothing by itself. A failed conversion has already left
                // the test at the ASSERT, so the preset value is not released here by mistake.
                out->Release();
            } else {
                EXPECT_HR(E_INVALIDARG, c.convert(node, &out));
                EXPECT_EQ(out, reinterpret_cast<IUnknown*>(node)) << "the out was touched";
                EXPECT_EQ(qvx::test::CurrentRefCount(node), before);
            }
        }
    }
}

TEST_F(ConversionExportsTest, EachExportToTheNodeInterfaceTakesItsOwnNodeTypeOnly)
{
    for (const ToNode& c : kToNode) {
        for (const Node& each : nodes) {
            // Only the wrappers that have the interface the export takes.
            const auto given = As<IUnknown>(each.node.Get(), *c.takes);
            // Without this the export would be handed null and refuse it for that reason, which
            // says nothing about node types.
            if (!given)
                continue;
            SCOPED_TRACE(std::string(c.label) + " of a " + each.label);
            IQV_XMLDOMNode* out = nullptr;
            if (each.type == c.acceptedType) {
                ASSERT_HR(S_OK, c.convert(given.Get(), &out));
                // Takes over the reference the export handed out, so the block needs no release of
                // its own even when the check below fails.
                const ComPtr<IQV_XMLDOMNode> held(out);
                // The conversion leads back to the very wrapper it started from, not to a second
                // one for the same node.
                EXPECT_EQ(out, each.node.Get());
            } else {
                // A CDATA section has the text interface, and is no text here.
                EXPECT_HR(E_INVALIDARG, c.convert(given.Get(), &out));
                EXPECT_EQ(out, nullptr);
            }
        }
    }
}

TEST_F(ConversionExportsTest, TheTextConversionsRefuseACDATASection)
{
    const Node& section = nodes[3];
    // Guards the fixed index: if the fixture's list is reordered, the test stops here instead of
    // testing another node.
    ASSERT_EQ(section.type, 4u);
    ComPtr<IQV_XMLDOMText> text;
    EXPECT_HR(E_INVALIDARG, QV_ConvertNodeToText(section.node.Get(), text.Receive()));
    EXPECT_FALSE(text);
    // QueryInterface does give the text interface, so the refusal below comes from the node type,
    // 4 where 3 is wanted, and not from a missing interface.
    const auto asText = As<IQV_XMLDOMText>(section.node.Get(), IID_IQV_XMLDOMText);
    ASSERT_TRUE(asText);
    ComPtr<IQV_XMLDOMNode> node;
    EXPECT_HR(E_INVALIDARG, QV_ConvertTextToNode(asText.Get(), node.Receive()));
    EXPECT_FALSE(node);
}

TEST_F(ConversionExportsTest, NullPointersAndDetachedWrappersAreRefused)
{
    const Node& element = nodes[0];
    const auto asElement = As<IQV_XMLDOMElement>(element.node.Get(), IID_IQV_XMLDOMElement);
    ComPtr<IQV_XMLDOMElement> out;
    ComPtr<IQV_XMLDOMNode> back;
    EXPECT_HR(E_INVALIDARG, QV_ConvertNodeToElement(nullptr, out.Receive()));
    // The out pointer is checked as well as the input: the node here is a good one.
    EXPECT_HR(E_INVALIDARG, QV_ConvertNodeToElement(element.node.Get(), nullptr));
    EXPECT_HR(E_INVALIDARG, QV_ConvertElementToNode(nullptr, back.Receive()));
    EXPECT_HR(E_INVALIDARG, QV_ConvertElementToNode(asElement.Get(), nullptr));

    // A wrapper without its node reports type 0: the tree goes with the
    // document's last reference.
    made.Reset();
    // The list holds the other document reference, and while it remains the tree stays. Erasing it
    // leaves eight wrappers, none of which keeps the tree alive.
    std::erase_if(nodes, [](const Node& each) { return each.type == 9; });
    for (const FromNode& c : kFromNode) {
        for (const Node& each : nodes) {
            SCOPED_TRACE(std::string(c.label) + " of a " + each.label);
            IUnknown* refused = nullptr;
            // Type 0 equals no acceptedType in the table, so even the element is refused by its
            // own export.
            EXPECT_HR(E_INVALIDARG, c.convert(each.node.Get(), &refused));
            EXPECT_EQ(refused, nullptr);
        }
    }
    EXPECT_HR(E_INVALIDARG, QV_ConvertElementToNode(asElement.Get(), back.Receive()));
    // Both have gone through refused calls alone, so a pointer in either would be a result handed
    // out with an error.
    EXPECT_FALSE(out || back);
}

}  // namespace
