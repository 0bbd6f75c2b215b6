// Wrappers, lists and maps that outlive their tree: every one answers 2006
// and none reads freed memory, whether its node was in the tree or not.
#include <functional>
#include <memory>

#include "DomTest.h"
#include "core/LiveObjects.h"
#include "dom/CQV_XMLDOMNode.h"
#include "dom/CQV_XMLDOMTreeMark.h"

// Takes wrappers, lists and maps from a small parsed tree, destroys the tree by resetting the
// fixture's pointer, and then calls what is left. A detached object has to fail the call from its
// own state, with the code and message recorded on the object that was called. Raw Xerces pointers
// die with the tree, so whatever a test needs after the reset is wrapped before it. Some tests put
// a second tree beside the first, to show that losing one tree detaches its own wrappers and
// leaves those of the other working.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::InlineDocument;

constexpr WCHAR kGone[] = QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");

class TreeLifetimeTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        tree = std::make_unique<InlineDocument>();
        // The root has one attribute and three element children with no whitespace between them;
        // the child count and the first-child lookup in the tests depend on that.
        ASSERT_TRUE(tree->Parse("<root a='1'><kept/><removed/><child/></root>"));
    }
    // Usable only until a test resets the tree; after that it would go through a null pointer.
    DOMDocument* Tree() const { return tree->Document(); }

    std::unique_ptr<InlineDocument> tree;
};

TEST_F(TreeLifetimeTest, EveryKindOfNodeIsDetachedWhenItsTreeGoes)
{
    DOMElement* const root = Tree()->getDocumentElement();
    // Out of the tree but not released: Xerces keeps the memory of a removed node with its
    // document, so this node too goes when the document does.
    DOMNode* const removed = root->removeChild(root->getElementsByTagName(QV_TEXT("removed"))->item(0));
    struct Held {
        const char* label;
        ComPtr<IQV_XMLDOMNode> wrapper;
    };
    Held held[] = {
        {"in the tree", Wrap(root->getElementsByTagName(QV_TEXT("kept"))->item(0))},
        {"removed and kept", Wrap(removed)},
        {"a clone never inserted", Wrap(root->cloneNode(true))},
        {"created and never inserted", Wrap(Tree()->createElement(QV_TEXT("new")))},
        {"an attribute", Wrap(root->getAttributeNode(QV_TEXT("a")))},
        {"an attribute created and never set", Wrap(Tree()->createAttribute(QV_TEXT("b")))},
    };
    for (Held& each : held) {
        ASSERT_TRUE(each.wrapper) << each.label;
        // Set while the tree stands and read back after it is gone. User data has to outlast the
        // node, so that call still succeeds where the name and the first child are refused.
        each.wrapper->SetUserData(0x1234u);
    }

    tree.reset();

    for (Held& each : held) {
        SCOPED_TRACE(each.label);
        HostStringPtr name;
        EXPECT_RECORDED(each.wrapper.Get(), each.wrapper->GetNodeName(name.Receive()), 2006, kGone);
        ComPtr<IQV_XMLDOMNode> child;
        EXPECT_RECORDED(each.wrapper.Get(), each.wrapper->GetFirstChild(child.Receive()), 2006, kGone);
        ULONG64 value = 0;
        EXPECT_HR(S_OK, each.wrapper->GetUserData(&value));
        EXPECT_EQ(value, 0x1234u);
    }
}

TEST_F(TreeLifetimeTest, TheClassMethodsOfADetachedWrapperAnswerTwoThousandSix)
{
    // Not to be used after the reset: this raw pointer dangles from then on, while the wrappers
    // made from it can still be called.
    DOMElement* const root = Tree()->getDocumentElement();
    const auto element = Wrap<IQV_XMLDOMElement>(root);
    const auto attribute = Wrap<IQV_XMLDOMAttr>(root->getAttributeNode(QV_TEXT("a")));
    tree.reset();

    HostStringPtr text;
    EXPECT_RECORDED(element.Get(), element->GetTagName(text.Receive()), 2006, kGone);
    EXPECT_RECORDED(element.Get(), element->GetAttribute(Text(QV_TEXT("a")).Get(), text.Receive()), 2006, kGone);
    EXPECT_RECORDED(attribute.Get(), attribute->GetValue(text.Receive()), 2006, kGone);
    EXPECT_RECORDED(attribute.Get(), attribute->DoTextNodeCreation(), 2006, kGone);
    // The argument check comes before the attachment check.
    EXPECT_RECORDED(element.Get(), element->GetAttribute(nullptr, text.Receive()), 2003,
                    QV_TEXT("A SUPPLIED POINTER IS INVALID."));
}

// A detached wrapper as the child to insert: Xerces would get a null node.
TEST_F(TreeLifetimeTest, ADetachedNewChildIsRefusedAndNothingIsInserted)
{
    InlineDocument other;
    ASSERT_TRUE(other.Parse("<other/>"));
    const auto parent = Wrap(other->getDocumentElement());
    const auto detached = Wrap(Tree()->getDocumentElement()->getFirstChild());
    // A real child to insert before or to replace, so that the detached argument is the one thing
    // wrong with those calls.
    const auto existing = Wrap(other->getDocumentElement()->appendChild(other->createElement(QV_TEXT("existing"))));
    tree.reset();

    struct Insertion {
        const char* label;
        // Not a plain function pointer, since the lambdas capture the wrappers by reference.
        std::function<HRESULT(IQV_XMLDOMNode**)> call;
    };
    const Insertion insertions[] = {
        {"InsertBefore", [&](IQV_XMLDOMNode** out) { return parent->InsertBefore(detached.Get(), nullptr, out); }},
        {"InsertBefore a child",
         [&](IQV_XMLDOMNode** out) { return parent->InsertBefore(detached.Get(), existing.Get(), out); }},
        {"AppendChild", [&](IQV_XMLDOMNode** out) { return parent->AppendChild(detached.Get(), out); }},
        {"ReplaceChild",
         [&](IQV_XMLDOMNode** out) { return parent->ReplaceChild(detached.Get(), existing.Get(), out); }},
    };
    for (const Insertion& each : insertions) {
        SCOPED_TRACE(each.label);
        ComPtr<IQV_XMLDOMNode> result;
        // The error is recorded on the parent, whose method was called, and not on the detached
        // argument.
        EXPECT_RECORDED(parent.Get(), each.call(result.Receive()), 2006, kGone);
        EXPECT_FALSE(result);
        // Still 1, the child appended above: nothing came in, and the refused ReplaceChild took
        // nothing out.
        EXPECT_EQ(other->getDocumentElement()->getChildNodes()->getLength(), 1u);
    }
}

// Appended to itself, a node would be its own child, and every walk of the
// tree would go round it for ever.
TEST_F(TreeLifetimeTest, ANodeIsRefusedAsItsOwnChildAndTheTreeStaysWhole)
{
    DOMElement* const root = Tree()->getDocumentElement();
    const auto kept = Wrap(root->getElementsByTagName(QV_TEXT("kept"))->item(0));
    const auto rootWrapper = Wrap(root);
    ComPtr<IQV_XMLDOMNode> result;
    EXPECT_HR(E_UNEXPECTED, kept->AppendChild(kept.Get(), result.Receive()));
    // The recorded code is the DOM's own and not 2006, because the wrapper is attached and it is
    // the request that is wrong.
    EXPECT_EQ(kept->GetLastErrorCode(), static_cast<ULONG>(DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_FALSE(result);
    EXPECT_HR(E_UNEXPECTED, rootWrapper->AppendChild(rootWrapper.Get(), nullptr));
    EXPECT_FALSE(root->getElementsByTagName(QV_TEXT("kept"))->item(0)->hasChildNodes());
    // The three children as parsed. A refusal that came only after the node had been unlinked
    // would show in this count or in the parent checked next.
    EXPECT_EQ(root->getChildNodes()->getLength(), 3u);
    EXPECT_EQ(root->getParentNode(), Tree());

    // A fragment inserted under its own child would move that child into itself.
    DOMNode* const fragment = Tree()->createDocumentFragment();
    DOMNode* const held = fragment->appendChild(Tree()->createElement(QV_TEXT("held")));
    const auto fragmentWrapper = Wrap(fragment);
    const auto heldWrapper = Wrap(held);
    EXPECT_HR(E_UNEXPECTED, heldWrapper->InsertBefore(fragmentWrapper.Get(), nullptr, nullptr));
    EXPECT_HR(E_UNEXPECTED, heldWrapper->AppendChild(fragmentWrapper.Get(), nullptr));
    // The code is checked once, after the second call; the first call is judged by its result
    // alone.
    EXPECT_EQ(heldWrapper->GetLastErrorCode(), static_cast<ULONG>(DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_EQ(held->getParentNode(), fragment);
    EXPECT_FALSE(held->hasChildNodes());
}

TEST_F(TreeLifetimeTest, ListsAndMapsOfAFreedTreeAnswerTwoThousandSix)
{
    const auto root = Wrap<IQV_XMLDOMElement>(Tree()->getDocumentElement());
    ComPtr<IQV_XMLDOMNodeList> children;
    ComPtr<IQV_XMLDOMNodeList> search;
    ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
    ASSERT_HR(S_OK, root->GetChildNodes(children.Receive()));
    ASSERT_HR(S_OK, root->GetElementsByTagName(Text(QV_TEXT("*")).Get(), search.Receive()));
    ASSERT_HR(S_OK, root->GetAttributes(attributes.Receive()));
    tree.reset();

    ULONG length = 0;
    ComPtr<IQV_XMLDOMNode> node;
    // The root wrapper is still held here, but that does not keep the tree: the two lists and the
    // map each have to notice the loss themselves.
    EXPECT_RECORDED(children.Get(), children->Item(0, node.Receive()), 2006, kGone);
    EXPECT_RECORDED(search.Get(), search->GetLength(&length), 2006, kGone);
    EXPECT_RECORDED(attributes.Get(), attributes->GetLength(&length), 2006, kGone);
    EXPECT_RECORDED(attributes.Get(), attributes->GetNamedItem(Text(QV_TEXT("a")).Get(), node.Receive()), 2006, kGone);
}

TEST_F(TreeLifetimeTest, AWrapperReleasedBeforeItsTreeLeavesNothingBehind)
{
    // Counted after SetUp and before the first wrapper, so whatever the fixture itself holds is
    // part of the baseline.
    const ULONG before = LiveObjectCount();
    {
        // The inner block releases the wrapper and the list while the tree is still alive, the
        // opposite order to the other tests.
        const auto root = Wrap(Tree()->getDocumentElement());
        ComPtr<IQV_XMLDOMNodeList> children;
        ASSERT_HR(S_OK, root->GetChildNodes(children.Receive()));
    }
    EXPECT_EQ(LiveObjectCount(), before);
    tree.reset();
    // Freeing the tree afterwards must not count down again for objects that have already gone.
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST_F(TreeLifetimeTest, WrappersOfOneTreeOutliveAnother)
{
    InlineDocument other;
    ASSERT_TRUE(other.Parse("<other/>"));
    const auto mine = Wrap(Tree()->getDocumentElement());
    const auto theirs = Wrap(other->getDocumentElement());
    tree.reset();
    HostStringPtr name;
    EXPECT_HR(E_UNEXPECTED, mine->GetNodeName(name.Receive()));
    ASSERT_HR(S_OK, theirs->GetNodeName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("other"), name);
}

// A wrapper made while another tree's mark is named still joins its own
// tree, so it is detached when its tree goes and not when the named one does.
TEST_F(TreeLifetimeTest, AWrapperMadeWhileAnotherTreeIsKnownJoinsItsOwnTree)
{
    // Held by pointer so that this tree can be destroyed in the middle of the test, before the
    // fixture's own.
    auto other = std::make_unique<InlineDocument>();
    ASSERT_TRUE(other->Parse("<other><inner/></other>"));
    const auto mine = Wrap(Tree()->getDocumentElement());
    ComPtr<IQV_XMLDOMNode> theirs;
    {
        // Names the tree of mine until the block closes. The node wrapped under it belongs to the
        // other tree, so the named mark must not simply be taken over.
        const CQV_XMLDOMTreeMark::KnownTree known(CQV_XMLDOMNode::FromArgument(mine.Get())->TreeMembership());
        theirs = Wrap((*other)->getDocumentElement()->getFirstChild());
    }
    ASSERT_TRUE(theirs);

    // Had theirs joined the named tree, this would not detach it, and the next call would go to a
    // freed node.
    other.reset();
    HostStringPtr name;
    EXPECT_RECORDED(theirs.Get(), theirs->GetNodeName(name.Receive()), 2006, kGone);
    ASSERT_HR(S_OK, mine->GetNodeName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), name);
}

}  // namespace
