// Edits through the wrappers that Xerces would take wrongly: a node inserted
// into itself, node arguments whose nodes are gone, child lists whose nodes
// Xerces frees and reuses, and edits of the read-only maps of a document
// type. Each is refused before anything changes, or lists only what is there.
#include "HostileTest.h"
#include <functional>

#include "qvxerces/IQV_XMLDOMAttr.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/IQV_XMLDOMText.h"
#include "qvxerces/QVXMLErrors.h"

namespace qvx::test {

namespace {

constexpr ULONG kHierarchyRequest = 3;
constexpr ULONG kNotFound = 8;
constexpr ULONG kNoModificationAllowed = 7;

class TreeEditTest : public HostileDomTest {
protected:
    void SetUp() override
    {
        HostileDomTest::SetUp();
        if (HasFatalFailure())
            return;
        document = NewDocument();
        ASSERT_TRUE(document);
        ASSERT_HR(S_OK, LoadText(document, QV_TEXT("<r a=\"1\"><c>t</c><d/></r>")));
        root = DocumentElement(document);
        ASSERT_TRUE(root);
    }
    void TearDown() override
    {
        root.Reset();
        document.Reset();
        HostileDomTest::TearDown();
    }

    WideString Saved()
    {
        WideString text;
        EXPECT_HR(S_OK, SaveIntoString(document, 0, text));
        return text;
    }

    template <class Interface>
    ComPtr<IQV_XMLDOMNode> NodeOf(const ComPtr<Interface>& wrapper)
    {
        ComPtr<IQV_XMLDOMNode> node;
        if (wrapper)
            wrapper->QueryInterface(IID_IQV_XMLDOMNode, reinterpret_cast<void**>(node.Receive()));
        return node;
    }

    ComPtr<IQV_XMLDOMNode> FirstChildOf(IQV_XMLDOMNode* node)
    {
        ComPtr<IQV_XMLDOMNode> child;
        EXPECT_HR(S_OK, node->GetFirstChild(child.Receive()));
        return child;
    }

    ComPtr<IQV_XMLDOMText> NewText(WideStringView data)
    {
        ComPtr<IQV_XMLDOMText> text;
        EXPECT_HR(S_OK, document->CreateTextNode(MakeHostString(data).Get(), text.Receive()));
        return text;
    }

    // A wrapper whose node is gone: its tree went with its document object.
    ComPtr<IQV_XMLDOMNode> DetachedNode()
    {
        DocumentPtr other = NewDocument();
        EXPECT_HR(S_OK, LoadText(other, QV_TEXT("<gone/>")));
        ComPtr<IQV_XMLDOMNode> node = NodeOf(DocumentElement(other));
        other.Reset();
        return node;
    }

    static ULONG LengthOf(IQV_XMLDOMNodeList* list)
    {
        ULONG length = 0;
        EXPECT_HR(S_OK, list->GetLength(&length));
        return length;
    }

    DocumentPtr document;
    ComPtr<IQV_XMLDOMElement> root;
};

}  // namespace

TEST_F(TreeEditTest, ANodeInsertedIntoItselfIsRefusedAsAnAncestorIs)
{
    const WideString before = Saved();
    const ComPtr<IQV_XMLDOMNode> c = FirstChildOf(NodeOf(root).Get());
    ASSERT_TRUE(c);
    const ComPtr<IQV_XMLDOMNode> t = FirstChildOf(c.Get());
    ComPtr<IQV_XMLDOMDocumentFragment> fragment;
    ASSERT_HR(S_OK, document->CreateDocumentFragment(fragment.Receive()));
    const ComPtr<IQV_XMLDOMNode> loose = NodeOf(fragment);

    struct Case {
        const char* label;
        IQV_XMLDOMNode* node;
        std::function<HRESULT(IQV_XMLDOMNode*)> insert;
    };
    const ComPtr<IQV_XMLDOMNode> rootNode = NodeOf(root);
    const Case cases[] = {
        {"AppendChild, document element", rootNode.Get(), [](IQV_XMLDOMNode* n) { return n->AppendChild(n, nullptr); }},
        {"AppendChild, inner element", c.Get(), [](IQV_XMLDOMNode* n) { return n->AppendChild(n, nullptr); }},
        {"AppendChild, fragment", loose.Get(), [](IQV_XMLDOMNode* n) { return n->AppendChild(n, nullptr); }},
        {"InsertBefore, no reference", rootNode.Get(),
         [](IQV_XMLDOMNode* n) { return n->InsertBefore(n, nullptr, nullptr); }},
        {"InsertBefore, before its child", c.Get(),
         [&](IQV_XMLDOMNode* n) { return n->InsertBefore(n, t.Get(), nullptr); }},
        {"ReplaceChild of its child", c.Get(), [&](IQV_XMLDOMNode* n) { return n->ReplaceChild(n, t.Get(), nullptr); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        RunBounded(each.label, [&] { EXPECT_HR(E_UNEXPECTED, each.insert(each.node)); });
        EXPECT_EQ(kHierarchyRequest, each.node->GetLastErrorCode());
        ComPtr<IQV_XMLDOMNode> parent;
        EXPECT_HR(S_OK, each.node->GetParentNode(parent.Receive()));
        EXPECT_NE(each.node, parent.Get());
    }
    EXPECT_U16_EQ(before, Saved());
}

TEST_F(TreeEditTest, AnElementsOwnAttributeAppendedAfterwardsIsRefusedAndEnds)
{
    const ComPtr<IQV_XMLDOMNode> rootNode = NodeOf(root);
    EXPECT_HR(E_UNEXPECTED, rootNode->AppendChild(rootNode.Get(), nullptr));
    ComPtr<IQV_XMLDOMAttr> attribute;
    ASSERT_HR(S_OK, root->GetAttributeNode(MakeHostString(QV_TEXT("a")).Get(), attribute.Receive()));
    RunBounded("append the attribute",
               [&] { EXPECT_HR(E_UNEXPECTED, rootNode->AppendChild(NodeOf(attribute).Get(), nullptr)); });
    EXPECT_EQ(kHierarchyRequest, rootNode->GetLastErrorCode());
}

TEST_F(TreeEditTest, ADetachedReferenceOrOldChildIsRefusedBeforeAnythingMoves)
{
    const WideString before = Saved();
    const ComPtr<IQV_XMLDOMNode> gone = DetachedNode();
    ASSERT_TRUE(gone);
    const ComPtr<IQV_XMLDOMNode> rootNode = NodeOf(root);
    const ComPtr<IQV_XMLDOMNode> fresh = NodeOf(NewText(QV_TEXT("new")));

    struct Case {
        const char* label;
        std::function<HRESULT()> edit;
    };
    const Case cases[] = {
        {"InsertBefore, detached reference", [&] { return rootNode->InsertBefore(fresh.Get(), gone.Get(), nullptr); }},
        {"ReplaceChild, detached old child", [&] { return rootNode->ReplaceChild(fresh.Get(), gone.Get(), nullptr); }},
        {"RemoveChild, detached old child", [&] { return rootNode->RemoveChild(gone.Get(), nullptr); }},
        {"AppendChild, detached new child", [&] { return rootNode->AppendChild(gone.Get(), nullptr); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_HR(E_UNEXPECTED, each.edit());
        EXPECT_EQ(static_cast<ULONG>(QVXML_ERR_NO_XERCES_OBJECT), rootNode->GetLastErrorCode());
        ComPtr<IQV_XMLDOMNode> parent;
        EXPECT_HR(S_OK, fresh->GetParentNode(parent.Receive()));
        EXPECT_FALSE(parent);
    }
    EXPECT_U16_EQ(before, Saved());
    // A null reference keeps its meaning: at the end.
    EXPECT_HR(S_OK, rootNode->InsertBefore(fresh.Get(), nullptr, nullptr));
    // A live node that is not a child is still Xerces' not-found.
    const ComPtr<IQV_XMLDOMNode> other = NodeOf(NewText(QV_TEXT("other")));
    EXPECT_HR(E_UNEXPECTED, rootNode->ReplaceChild(other.Get(), NodeOf(NewText(QV_TEXT("x"))).Get(), nullptr));
    EXPECT_EQ(kNotFound, rootNode->GetLastErrorCode());
}

TEST_F(TreeEditTest, AChildListNeverHandsOutANodeThatXercesFreed)
{
    const ComPtr<IQV_XMLDOMNode> d = NodeOf(DocumentElement(document));
    const HostStringPtr name = MakeHostString(QV_TEXT("a"));
    const HostStringPtr empty = MakeHostString(QV_TEXT(""));

    struct Case {
        const char* label;
        std::function<void(IQV_XMLDOMAttr*)> freeTheText;
    };
    const Case cases[] = {
        {"SetValue", [&](IQV_XMLDOMAttr* attribute) { EXPECT_HR(S_OK, attribute->SetValue(empty.Get())); }},
        {"SetAttribute", [&](IQV_XMLDOMAttr*) { EXPECT_HR(S_OK, root->SetAttribute(name.Get(), empty.Get())); }},
        {"SetNodeValue", [&](IQV_XMLDOMAttr* attribute) { EXPECT_HR(S_OK, attribute->SetNodeValue(empty.Get())); }},
        {"RemoveAttribute", [&](IQV_XMLDOMAttr*) { EXPECT_HR(S_OK, root->RemoveAttribute(name.Get())); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        ASSERT_HR(S_OK, root->SetAttribute(name.Get(), MakeHostString(QV_TEXT("1")).Get()));
        ComPtr<IQV_XMLDOMAttr> attribute;
        ASSERT_HR(S_OK, root->GetAttributeNode(name.Get(), attribute.Receive()));
        ComPtr<IQV_XMLDOMNodeList> children;
        ASSERT_HR(S_OK, attribute->GetChildNodes(children.Receive()));
        ASSERT_EQ(1u, LengthOf(children.Get()));
        each.freeTheText(attribute.Get());
        // Xerces reuses the freed text's memory for the next text made.
        const ComPtr<IQV_XMLDOMNode> elsewhere = NodeOf(NewText(QV_TEXT("elsewhere")));
        ASSERT_HR(S_OK, d->AppendChild(elsewhere.Get(), nullptr));
        ComPtr<IQV_XMLDOMNode> item;
        EXPECT_HR(S_OK, children->Item(0, item.Receive()));
        EXPECT_FALSE(item);
        EXPECT_EQ(0u, LengthOf(children.Get()));
        ASSERT_HR(S_OK, d->RemoveChild(elsewhere.Get(), nullptr));
    }
}

TEST_F(TreeEditTest, AChildListOfAReplacedTreeGoesBeforeThatTreeIsFreed)
{
    // The parsed tree stays with the parser after CreateDocument and is
    // freed only with the document object; the list is gone by then.
    ComPtr<IQV_XMLDOMAttr> attribute;
    ASSERT_HR(S_OK, root->GetAttributeNode(MakeHostString(QV_TEXT("a")).Get(), attribute.Receive()));
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, attribute->GetChildNodes(children.Receive()));
    ASSERT_HR(S_OK, document->CreateDocument(nullptr, MakeHostString(QV_TEXT("n")).Get(),
                                             MakeHostString(QV_TEXT("n")).Get(), nullptr, nullptr));
    ComPtr<IQV_XMLDOMNode> item;
    EXPECT_HR(E_UNEXPECTED, children->Item(0, item.Receive()));
    EXPECT_EQ(static_cast<ULONG>(QVXML_ERR_NO_XERCES_OBJECT), children->GetLastErrorCode());
    children.Reset();
    attribute.Reset();
    root.Reset();
    document.Reset();
}

TEST_F(TreeEditTest, AChildListLeavesNoWatchOnItsNodesWhereverTheyMove)
{
    ComPtr<IQV_XMLDOMAttr> attribute;
    ASSERT_HR(S_OK, root->GetAttributeNode(MakeHostString(QV_TEXT("a")).Get(), attribute.Receive()));
    const ComPtr<IQV_XMLDOMNode> attributeNode = NodeOf(attribute);
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, attributeNode->GetChildNodes(children.Receive()));
    const ComPtr<IQV_XMLDOMNode> text = FirstChildOf(attributeNode.Get());
    ASSERT_TRUE(text);
    // The text moves into an element, the list goes, the text comes back and
    // Xerces frees it: nothing of the list may be told.
    const ComPtr<IQV_XMLDOMNode> d = NodeOf(DocumentElement(document));
    ASSERT_HR(S_OK, attributeNode->RemoveChild(text.Get(), nullptr));
    ASSERT_HR(S_OK, d->AppendChild(text.Get(), nullptr));
    children.Reset();
    ASSERT_HR(S_OK, d->RemoveChild(text.Get(), nullptr));
    ASSERT_HR(S_OK, attributeNode->AppendChild(text.Get(), nullptr));
    ASSERT_HR(S_OK, attribute->SetValue(MakeHostString(QV_TEXT("new")).Get()));
    HostStringPtr value;
    EXPECT_HR(E_UNEXPECTED, text->GetNodeValue(value.Receive()));
}

TEST_F(TreeEditTest, AChildListKeepsTheNodesThatAreRemovedOrMergedButNotFreed)
{
    const ComPtr<IQV_XMLDOMNode> rootNode = NodeOf(root);
    for (const WCHAR* data : {QV_TEXT("one"), QV_TEXT("two")})
        ASSERT_HR(S_OK, rootNode->AppendChild(NodeOf(NewText(data)).Get(), nullptr));
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, rootNode->GetChildNodes(children.Receive()));
    // c, d, and the two texts.
    ASSERT_EQ(4u, LengthOf(children.Get()));
    ComPtr<IQV_XMLDOMNode> c;
    ASSERT_HR(S_OK, children->Item(0, c.Receive()));
    ASSERT_HR(S_OK, rootNode->RemoveChild(c.Get(), nullptr));
    ASSERT_HR(S_OK, rootNode->Normalize());
    // Normalize takes "two" out of the tree into "one" and keeps it.
    ASSERT_EQ(4u, LengthOf(children.Get()));
    ComPtr<IQV_XMLDOMNode> item;
    ASSERT_HR(S_OK, children->Item(0, item.Receive()));
    EXPECT_EQ(c.Get(), item.Get());
    ASSERT_HR(S_OK, children->Item(3, item.Receive()));
    HostStringPtr value;
    ASSERT_HR(S_OK, item->GetNodeValue(value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("two"), value);
}

TEST_F(TreeEditTest, ATreeWithNoChildrenSavesIntoAStringWithoutTheMark)
{
    ASSERT_HR(S_OK, NodeOf(document)->RemoveChild(NodeOf(root).Get(), nullptr));
    ULONG hasChildren = 1;
    ASSERT_HR(S_OK, document->HasChildNodes(&hasChildren));
    ASSERT_EQ(0u, hasChildren);
    // Such a tree is no well-formed document: a save may refuse it, but what
    // it hands back is never the mark alone.
    WideString text = QV_TEXT("(none)");
    if (SUCCEEDED(SaveIntoString(document, 0, text))) {
        EXPECT_U16_EQ(QV_TEXT(""), text);
    }
}

TEST_F(TreeEditTest, TheEntityAndNotationMapsAreReadOnly)
{
    DocumentPtr typed = NewDocument();
    ASSERT_HR(S_OK, LoadText(typed, QV_TEXT("<!DOCTYPE r [<!ENTITY e \"x\"><!NOTATION n SYSTEM \"n\">]><r/>")));
    ComPtr<IQV_XMLDOMDocumentType> type;
    ASSERT_HR(S_OK, typed->GetDocumentType(type.Receive()));
    ASSERT_TRUE(type);
    ComPtr<IQV_XMLDOMNamedNodeMap> entities;
    ComPtr<IQV_XMLDOMNamedNodeMap> notations;
    ASSERT_HR(S_OK, type->GetEntities(entities.Receive()));
    ASSERT_HR(S_OK, type->GetNotations(notations.Receive()));
    ComPtr<IQV_XMLDOMElement> element;
    ASSERT_HR(S_OK, typed->CreateElement(MakeHostString(QV_TEXT("e")).Get(), element.Receive()));
    const ComPtr<IQV_XMLDOMNode> node = NodeOf(element);

    for (IQV_XMLDOMNamedNodeMap* const map : {entities.Get(), notations.Get()}) {
        ComPtr<IQV_XMLDOMNode> out;
        EXPECT_HR(E_UNEXPECTED, map->SetNamedItem(node.Get(), out.Receive()));
        EXPECT_EQ(kNoModificationAllowed, map->GetLastErrorCode());
        EXPECT_HR(E_UNEXPECTED, map->SetNamedItemNS(node.Get(), out.Receive()));
        EXPECT_EQ(kNoModificationAllowed, map->GetLastErrorCode());
        EXPECT_HR(E_UNEXPECTED, map->RemoveNamedItem(MakeHostString(QV_TEXT("e")).Get(), out.Receive()));
        EXPECT_EQ(kNoModificationAllowed, map->GetLastErrorCode());
        EXPECT_HR(E_UNEXPECTED, map->RemoveNamedItem(MakeHostString(QV_TEXT("n")).Get(), out.Receive()));
        EXPECT_HR(E_UNEXPECTED, map->RemoveNamedItemNS(MakeHostString(QV_TEXT("")).Get(),
                                                       MakeHostString(QV_TEXT("n")).Get(), out.Receive()));
        EXPECT_EQ(kNoModificationAllowed, map->GetLastErrorCode());
        ULONG length = 0;
        ASSERT_HR(S_OK, map->GetLength(&length));
        EXPECT_EQ(1u, length);
    }
    // The element's attribute map takes edits as before.
    ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
    ASSERT_HR(S_OK, NodeOf(root)->GetAttributes(attributes.Receive()));
    ComPtr<IQV_XMLDOMNode> removed;
    EXPECT_HR(S_OK, attributes->RemoveNamedItem(MakeHostString(QV_TEXT("a")).Get(), removed.Receive()));
    EXPECT_TRUE(removed);
}

}  // namespace qvx::test
