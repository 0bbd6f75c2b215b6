// The node wrapper base: links, identity, the method frame and guard, and the
// node slots, through the wrappers' interfaces as the host calls them.
#include <cstdint>

#include "DomTest.h"
#include "Slots.h"
#include "core/LiveObjects.h"
#include "dom/NodeLinks.h"

// Exercises what every node wrapper shares, using one small parsed tree. Tests reach a wrapper
// with Wrap, call it through its interface or by slot number, and compare the outcome with the
// Xerces tree and with the link that GetNodeWrapper reads from a node. That link makes repeated
// navigation give the same wrapper, and it is gone once the last reference is. Failures are
// checked through the error recorded on the wrapper that was called.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::CallSlot;
using qvx::test::HostStringPtr;
using qvx::test::TextOf;

class NodeWrapperTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        // The root has four children: three elements and a comment. Later tests rely on that count
        // and on the order.
        ASSERT_TRUE(document.Parse("<root a='1'><first>text</first><second/><third/><!--c--></root>"));
    }
};

TEST_F(NodeWrapperTest, TheLinkKeyIsTheNodesAddressInSixteenHexadecimalDigits)
{
    // The address is made up and never followed; only its digits matter. Six digits are padded
    // with ten zeros, and the second case fills all sixteen, so a key cut to 32 bits would show.
    const NodeLinkKey key(reinterpret_cast<const DOMNode*>(std::uintptr_t{0x1A2B3C}));
    EXPECT_U16_EQ(QV_TEXT("00000000001A2B3C"), key.text);
    const NodeLinkKey high(reinterpret_cast<const DOMNode*>(std::uintptr_t{0xFEDCBA9876543210}));
    EXPECT_U16_EQ(QV_TEXT("FEDCBA9876543210"), high.text);
}

TEST_F(NodeWrapperTest, NavigationGivesTheSameWrapperWhileTheHostHoldsIt)
{
    const auto root = Wrap(Root());
    ComPtr<IQV_XMLDOMNode> first;
    ComPtr<IQV_XMLDOMNode> again;
    ASSERT_HR(S_OK, root->GetFirstChild(first.Receive()));
    EXPECT_REF(first.Get(), 1u);
    // The second call finds the living wrapper through the node's link and adds a reference, so
    // the count is 2 and each holder releases its own.
    ASSERT_HR(S_OK, root->GetFirstChild(again.Receive()));
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_REF(first.Get(), 2u);

    // Once the host lets go, the link goes with the wrapper.
    first.Reset();
    again.Reset();
    EXPECT_EQ(GetNodeWrapper(Root()->getFirstChild()), nullptr);
    ASSERT_HR(S_OK, root->GetFirstChild(first.Receive()));
    // A count of 1 shows a newly made wrapper. Addresses are not compared, because the freed
    // memory may be used again.
    EXPECT_REF(first.Get(), 1u);
}

TEST_F(NodeWrapperTest, NavigationAnswersEveryDirection)
{
    const auto second = Wrap(Element(QV_TEXT("second")));
    struct Case {
        const char* label;
        HRESULT (IQV_XMLDOMNode::*method)(IQV_XMLDOMNode**);
        DOMNode* expected;
    };
    const Case cases[] = {
        {"parent", &IQV_XMLDOMNode::GetParentNode, Root()},
        {"previous", &IQV_XMLDOMNode::GetPreviousSibling, Element(QV_TEXT("first"))},
        {"next", &IQV_XMLDOMNode::GetNextSibling, Element(QV_TEXT("third"))},
        {"first child of a leaf", &IQV_XMLDOMNode::GetFirstChild, nullptr},
        {"last child of a leaf", &IQV_XMLDOMNode::GetLastChild, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A non-null marker, so that the leaf cases prove null was written and not merely left
        // there.
        IQV_XMLDOMNode* result = reinterpret_cast<IQV_XMLDOMNode*>(std::uintptr_t{1});
        EXPECT_HR(S_OK, (second.Get()->*c.method)(&result));
        const ComPtr<IQV_XMLDOMNode> held(result);
        // Looked up after the call, because the neighbour has no wrapper until navigation makes
        // one.
        EXPECT_EQ(result, c.expected ? GetNodeWrapper(c.expected)->NodeInterface() : nullptr);
    }
    // Finding no child is not a failure: the two null answers leave nothing recorded.
    EXPECT_EQ(second->GetLastErrorCode(), 0u);
}

TEST_F(NodeWrapperTest, TextsAndTypesOfTheNodeKinds)
{
    const auto root = Wrap(Root());
    const auto attribute = Wrap(Root()->getAttributeNode(QV_TEXT("a")));
    HostStringPtr text;
    ASSERT_HR(S_OK, root->GetNodeName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), text);
    // An element has no value: an empty host string, not null.
    ASSERT_HR(S_OK, root->GetNodeValue(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), text);
    ASSERT_HR(S_OK, attribute->GetNodeValue(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("1"), text);
    for (auto method : {&IQV_XMLDOMNode::GetNamespaceURI, &IQV_XMLDOMNode::GetPrefix, &IQV_XMLDOMNode::GetLocalName}) {
        ASSERT_HR(S_OK, (root.Get()->*method)(text.Receive()));
        EXPECT_HOST_TEXT(QV_TEXT(""), text);
    }
    // The starting values 99 and 7 are not valid answers here, so a method that wrote nothing
    // would be caught. In the DOM, 1 is an element and 2 an attribute.
    ULONG type = 99;
    ASSERT_HR(S_OK, root->GetNodeType(&type));
    EXPECT_EQ(type, 1u);
    ASSERT_HR(S_OK, attribute->GetNodeType(&type));
    EXPECT_EQ(type, 2u);
    ULONG children = 7;
    ASSERT_HR(S_OK, root->HasChildNodes(&children));
    EXPECT_EQ(children, 1u);
}

TEST_F(NodeWrapperTest, AttributesAreAMapForElementsOnly)
{
    const auto root = Wrap(Root());
    ComPtr<IQV_XMLDOMNamedNodeMap> map;
    ASSERT_HR(S_OK, root->GetAttributes(map.Receive()));
    ASSERT_TRUE(map);
    ULONG length = 0;
    EXPECT_HR(S_OK, map->GetLength(&length));
    EXPECT_EQ(length, 1u);

    // Every node but an element gives null.
    const auto attribute = Wrap(Root()->getAttributeNode(QV_TEXT("a")));
    ComPtr<IQV_XMLDOMNamedNodeMap> none;
    // Having no map is still S_OK, not a recorded error.
    ASSERT_HR(S_OK, attribute->GetAttributes(none.Receive()));
    EXPECT_FALSE(none);
}

TEST_F(NodeWrapperTest, ANullOutIsRecordedAsAnInvalidPointer)
{
    const auto root = Wrap(Root());
    EXPECT_RECORDED(root.Get(), root->GetNodeName(nullptr), 2003, QV_TEXT("A SUPPLIED POINTER IS INVALID."));
    // The out of AppendChild may be null, as the editing test shows, so this failure comes from
    // the null child.
    EXPECT_RECORDED(root.Get(), root->AppendChild(nullptr, nullptr), 2003, QV_TEXT("A SUPPLIED POINTER IS INVALID."));
    EXPECT_RECORDED(root.Get(), root->IsSupported(nullptr, nullptr, nullptr), 2003,
                    QV_TEXT("A SUPPLIED POINTER IS INVALID."));
}

TEST_F(NodeWrapperTest, AppendingAnAncestorIsAHierarchyRequestError)
{
    const auto root = Wrap(Root());
    const auto first = Wrap(Element(QV_TEXT("first")));
    ComPtr<IQV_XMLDOMNode> appended;
    // The root is the parent of first, so the append would close a loop in the tree. 3 is the DOM
    // code for this error, and the text names the class that implements the slot, not the
    // element's.
    EXPECT_RECORDED(first.Get(), first->AppendChild(root.Get(), appended.Receive()), 3,
                    QV_TEXT("HIERARCHY REQUEST ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNode::AppendChild()."));
    EXPECT_FALSE(appended);
}

TEST_F(NodeWrapperTest, EditingMovesNodesAndHandsOutTheirWrappers)
{
    const auto root = Wrap(Root());
    const auto first = Wrap(Element(QV_TEXT("first")));
    const auto second = Wrap(Element(QV_TEXT("second")));
    ComPtr<IQV_XMLDOMNode> inserted;
    // The new node comes first and the reference node second. The children go from first, second,
    // third, comment to second, first, third, comment.
    ASSERT_HR(S_OK, root->InsertBefore(second.Get(), first.Get(), inserted.Receive()));
    EXPECT_EQ(inserted.Get(), second.Get());
    EXPECT_EQ(Root()->getFirstChild(), Element(QV_TEXT("second")));

    ComPtr<IQV_XMLDOMNode> removed;
    ASSERT_HR(S_OK, root->RemoveChild(first.Get(), removed.Receive()));
    EXPECT_EQ(removed.Get(), first.Get());
    // After the removal and this append the children are second, third, comment, first. The out is
    // optional here.
    EXPECT_HR(S_OK, root->AppendChild(first.Get(), nullptr));
    ComPtr<IQV_XMLDOMNode> replaced;
    // Again the new node is named first. First moves from the end into the place of second,
    // leaving first, third, comment, and the out receives the node that was displaced.
    ASSERT_HR(S_OK, root->ReplaceChild(first.Get(), second.Get(), replaced.Receive()));
    EXPECT_EQ(replaced.Get(), second.Get());
    EXPECT_HR(S_OK, root->Normalize());
}

TEST_F(NodeWrapperTest, CloneNodeMakesANewWrapperShallowOrDeep)
{
    const auto first = Wrap(Element(QV_TEXT("first")));
    ComPtr<IQV_XMLDOMNode> shallow;
    ComPtr<IQV_XMLDOMNode> deep;
    // 0 copies the element alone and 1 copies its text child too, which the two HasChildNodes
    // answers below tell apart.
    ASSERT_HR(S_OK, first->CloneNode(0, shallow.Receive()));
    ASSERT_HR(S_OK, first->CloneNode(1, deep.Receive()));
    ASSERT_TRUE(shallow && deep);
    EXPECT_NE(shallow.Get(), first.Get());
    ULONG children = 9;
    EXPECT_HR(S_OK, shallow->HasChildNodes(&children));
    EXPECT_EQ(children, 0u);
    EXPECT_HR(S_OK, deep->HasChildNodes(&children));
    EXPECT_EQ(children, 1u);
    // The original's link is untouched.
    EXPECT_EQ(GetNodeWrapper(Element(QV_TEXT("first")))->NodeInterface(), first.Get());
}

TEST_F(NodeWrapperTest, QueryInterfaceAnswersTheClassAndTheNodeInterfaceOnly)
{
    const auto node = Wrap(Root());
    const auto element = As<IQV_XMLDOMElement>(node.Get(), IID_IQV_XMLDOMElement);
    ASSERT_TRUE(element);
    const auto unknown = As<IUnknown>(node.Get(), IID_IUnknown);
    // The object has more than one table, so IUnknown must always lead to the same one for
    // identity comparisons to work. Here that is the element's table, and the pointers are
    // compared as plain addresses.
    EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(element.Get()));
    EXPECT_EQ(As<IQV_XMLDOMNode>(element.Get(), IID_IQV_XMLDOMNode).Get(), node.Get());
    for (const IID* other : {&IID_IQV_XMLDOMText, &IID_IQV_XMLDOMAttr, &IID_IQV_XMLDOMCharacterData,
                             &IID_IQV_XMLDOMNodeList, &IID_IQV_XMLDOMDocument}) {
        // Starts as its own address, which is not null, so the check proves that a refused query
        // clears the out.
        void* out = &out;
        EXPECT_HR(E_NOINTERFACE, node->QueryInterface(*other, &out));
        EXPECT_EQ(out, nullptr);
    }
    // With nowhere to write, the answer is E_POINTER instead of E_NOINTERFACE.
    EXPECT_HR(E_POINTER, node->QueryInterface(IID_IUnknown, nullptr));
}

TEST_F(NodeWrapperTest, TheNodeSlotsOfTheClassTableReachTheOneImplementation)
{
    const auto node = Wrap(Root());
    const auto element = As<IQV_XMLDOMElement>(node.Get(), IID_IQV_XMLDOMElement);
    IQV_HostString* name = nullptr;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(element.Get(), 3, &name));  // GetNodeName
    const HostStringPtr held(name);
    EXPECT_HOST_TEXT(QV_TEXT("root"), held);
    // Stored through the element's table and read back through the node's: 42 arrives only if both
    // tables reach the same state.
    EXPECT_HR(S_OK, CallSlot<HRESULT>(element.Get(), 31, ULONG64{42}));  // SetUserData
    ULONG64 value = 0;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(node.Get(), 30, &value));  // GetUserData
    EXPECT_EQ(value, 42u);
    // Must precede the next check, which shows that E_NOTIMPL is returned without being recorded.
    EXPECT_HR(E_NOTIMPL, CallSlot<HRESULT>(element.Get(), 23));  // SetNodeName
    EXPECT_EQ(CallSlot<ULONG>(element.Get(), 28), 0u);           // GetLastErrorCode: nothing recorded
}

TEST_F(NodeWrapperTest, GetLastErrorStringGivesANewStringEachTimeAndTwoThousandTenForANullOut)
{
    const auto root = Wrap(Root());
    // A recorded failure returns E_UNEXPECTED; the particular code, 2003, has to be asked for
    // afterwards.
    EXPECT_HR(E_UNEXPECTED, root->GetNodeName(nullptr));
    HostStringPtr one;
    HostStringPtr two;
    // Reading the error does not clear it, so the second call gives the same code and text in a
    // separate string.
    EXPECT_EQ(root->GetLastErrorString(one.Receive()), 2003u);
    EXPECT_EQ(root->GetLastErrorString(two.Receive()), 2003u);
    EXPECT_NE(one.Get(), two.Get());
    EXPECT_EQ(TextOf(one), TextOf(two));

    EXPECT_EQ(root->GetLastErrorString(nullptr), 2010u);
    EXPECT_EQ(root->GetLastErrorCode(), 2000u);
}

// An object that is not one of the module's wrappers; its slots do nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class ForeignNode final : public IQV_XMLDOMNode {
public:
    // Refuses every interface, so a query can never identify this object as a wrapper.
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the object lives on the test's stack and must not delete
    // itself.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
// Each slot returns a zero value, which is S_OK for an HRESULT, and writes to no out.
#define QVX_FOREIGN_SLOT(slot, result, name, parameters, arguments) \
    result name parameters override { return result{}; }
    QVXML_DOMNODE_SLOTS(QVX_FOREIGN_SLOT)
#undef QVX_FOREIGN_SLOT
};
#pragma GCC diagnostic pop

TEST_F(NodeWrapperTest, AForeignNodeArgumentIsRefusedNotCast)
{
    const auto root = Wrap(Root());
    ForeignNode foreign;
    EXPECT_RECORDED(root.Get(), root->AppendChild(&foreign, nullptr), 2003, QV_TEXT("A SUPPLIED POINTER IS INVALID."));
    // Still the four parsed children, so the refusal came before any change to the tree.
    EXPECT_EQ(Root()->getChildNodes()->getLength(), 4u);
}

TEST_F(NodeWrapperTest, EveryWrapperCountsAsALiveObject)
{
    // Other objects may already be alive, so the test measures the difference and not an absolute
    // count.
    const ULONG before = LiveObjectCount();
    {
        const auto root = Wrap(Root());
        ComPtr<IQV_XMLDOMNodeList> children;
        ASSERT_HR(S_OK, root->GetChildNodes(children.Receive()));
        // One for the root's wrapper and one for the list. The four children add nothing, as no
        // item has been asked for.
        EXPECT_EQ(LiveObjectCount(), before + 2);
    }
    EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
