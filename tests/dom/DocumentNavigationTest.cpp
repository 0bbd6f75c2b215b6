// The document object's way into its tree: the document element, element
// searches, identity of what navigation hands out, and the import of nodes
// from other trees.
#include "DocumentTest.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::kInvalidPointer;
using qvx::test::kNoXercesObject;

class DocumentNavigationTest : public qvx::test::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        made = BuiltDocument();
        ASSERT_TRUE(made);
    }

    // Appends a new element of that name to parent.
    void Append(IQV_XMLDOMNode* parent, const char16_t* name)
    {
        ComPtr<IQV_XMLDOMElement> element;
        ASSERT_HR(S_OK, made->CreateElement(Text(name).Get(), element.Receive()));
        ASSERT_HR(S_OK, parent->AppendChild(element.Get(), nullptr));
    }

    static ULONG LengthOf(IQV_XMLDOMNodeList* list)
    {
        ULONG length = 0;
        EXPECT_HR(S_OK, list->GetLength(&length));
        return length;
    }

    static std::u16string NameOf(IQV_XMLDOMNode* node)
    {
        HostStringPtr name;
        EXPECT_HR(S_OK, node->GetNodeName(name.Receive()));
        return name ? qvx::test::TextOf(name) : u"(none)";
    }

    ComPtr<IQV_XMLDOMDocument> made;
};

TEST_F(DocumentNavigationTest, NavigationHandsOutTheSameObjectsWhileTheHostHoldsThem)
{
    const auto root = DocumentElementOf(made.Get());
    ASSERT_TRUE(root);
    EXPECT_REF(root, 1u);
    const auto again = DocumentElementOf(made.Get());
    EXPECT_EQ(again.Get(), root.Get());
    EXPECT_REF(root, 2u);

    // The owner of every node is the document object itself, with one more
    // reference; the document has none.
    const ULONG before = qvx::test::CurrentRefCount(made.Get());
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, root->GetOwnerDocument(owner.Receive()));
    EXPECT_EQ(owner.Get(), made.Get());
    EXPECT_REF(made, before + 1);
    ComPtr<IQV_XMLDOMDocument> none;
    ASSERT_HR(S_OK, made->GetOwnerDocument(none.Receive()));
    EXPECT_FALSE(none);

    // Up from the document element is the document's node interface.
    ComPtr<IQV_XMLDOMNode> parent;
    ASSERT_HR(S_OK, root->GetParentNode(parent.Receive()));
    EXPECT_EQ(parent.Get(), As<IQV_XMLDOMNode>(made.Get(), IID_IQV_XMLDOMNode).Get());
}

TEST_F(DocumentNavigationTest, TheWildcardSearchIsLive)
{
    const auto root = DocumentElementOf(made.Get());
    Append(root.Get(), u"first");
    Append(root.Get(), u"second");
    ComPtr<IQV_XMLDOMNodeList> every;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(u"*").Get(), every.Receive()));
    ASSERT_TRUE(every);
    EXPECT_EQ(LengthOf(every.Get()), 3u);
    Append(root.Get(), u"third");
    EXPECT_EQ(LengthOf(every.Get()), 4u);
    ComPtr<IQV_XMLDOMNode> item;
    ASSERT_HR(S_OK, every->Item(3, item.Receive()));
    EXPECT_U16_EQ(u"third", NameOf(item.Get()));

    ComPtr<IQV_XMLDOMNodeList> named;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(u"second").Get(), named.Receive()));
    EXPECT_EQ(LengthOf(named.Get()), 1u);
}

TEST_F(DocumentNavigationTest, TheSearchByNamespaceFindsTheElementsOfANamespace)
{
    const auto root = DocumentElementOf(made.Get());
    for (const char16_t* name : {u"q:a", u"q:b"}) {
        ComPtr<IQV_XMLDOMElement> element;
        ASSERT_HR(S_OK, made->CreateElementNS(Text(u"urn:q").Get(), Text(name).Get(), element.Receive()));
        ASSERT_HR(S_OK, root->AppendChild(element.Get(), nullptr));
    }
    Append(root.Get(), u"plain");
    struct Case {
        const char16_t* namespaceURI;
        const char16_t* localName;
        ULONG expected;
    };
    for (const Case& c : {Case{u"urn:q", u"*", 2}, Case{u"urn:q", u"b", 1}, Case{u"*", u"*", 4},
                          Case{u"urn:other", u"*", 0}}) {
        SCOPED_TRACE(qvx::test::Utf8(c.namespaceURI) + " " + qvx::test::Utf8(c.localName));
        ComPtr<IQV_XMLDOMNodeList> found;
        ASSERT_HR(S_OK, made->GetElementsByTagNameNS(Text(c.namespaceURI).Get(), Text(c.localName).Get(),
                                                     found.Receive()));
        EXPECT_EQ(LengthOf(found.Get()), c.expected);
    }
}

TEST_F(DocumentNavigationTest, AnIdThatNoElementCarriesFindsNothing)
{
    ComPtr<IQV_XMLDOMElement> element;
    ASSERT_HR(S_OK, made->GetElementById(Text(u"nowhere").Get(), element.Receive()));
    EXPECT_FALSE(element);
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(DocumentNavigationTest, NavigationChecksItsArgumentsBeforeTheTree)
{
    const auto empty = NewDocument();
    const auto name = Text(u"a");
    ComPtr<IQV_XMLDOMNodeList> list;
    ComPtr<IQV_XMLDOMElement> element;
    EXPECT_RECORDED(empty.Get(), empty->GetElementsByTagName(nullptr, list.Receive()), 2003, kInvalidPointer);
    EXPECT_RECORDED(empty.Get(), empty->GetElementsByTagName(name.Get(), nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(empty.Get(), empty->GetElementsByTagName(name.Get(), list.Receive()), 2006, kNoXercesObject);
    EXPECT_RECORDED(empty.Get(), empty->GetElementsByTagNameNS(nullptr, name.Get(), list.Receive()), 2003,
                    kInvalidPointer);
    EXPECT_RECORDED(empty.Get(), empty->GetElementsByTagNameNS(name.Get(), nullptr, list.Receive()), 2003,
                    kInvalidPointer);
    EXPECT_RECORDED(empty.Get(), empty->GetElementsByTagNameNS(name.Get(), name.Get(), list.Receive()), 2006,
                    kNoXercesObject);
    EXPECT_RECORDED(empty.Get(), empty->GetElementById(nullptr, element.Receive()), 2003, kInvalidPointer);
    EXPECT_RECORDED(empty.Get(), empty->GetElementById(name.Get(), element.Receive()), 2006, kNoXercesObject);
    ComPtr<IQV_XMLDOMNode> imported;
    EXPECT_RECORDED(empty.Get(), empty->ImportNode(nullptr, 1, imported.Receive()), 2003, kInvalidPointer);
    EXPECT_RECORDED(empty.Get(), empty->ImportNode(made.Get(), 1, nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(empty.Get(), empty->ImportNode(made.Get(), 1, imported.Receive()), 2006, kNoXercesObject);
    EXPECT_FALSE(list || element || imported);
}

class ImportNodeTest : public DocumentNavigationTest {
protected:
    void SetUp() override
    {
        DocumentNavigationTest::SetUp();
        ASSERT_TRUE(document.Parse("<source a='1' b='2'><child><grandchild/></child>text</source>"));
    }

    ComPtr<IQV_XMLDOMNode> Imported(DOMNode* source, ULONG deep)
    {
        ComPtr<IQV_XMLDOMNode> copy;
        EXPECT_HR(S_OK, made->ImportNode(Wrap(source).Get(), deep, copy.Receive()));
        return copy;
    }
};

TEST_F(ImportNodeTest, AShallowImportOfAnElementKeepsItsAttributesAndLeavesItsChildren)
{
    const auto copy = Imported(document->getDocumentElement(), 0);
    ASSERT_TRUE(copy);
    const auto element = As<IQV_XMLDOMElement>(copy.Get(), IID_IQV_XMLDOMElement);
    ASSERT_TRUE(element);
    HostStringPtr value;
    ASSERT_HR(S_OK, element->GetAttribute(Text(u"b").Get(), value.Receive()));
    EXPECT_HOST_TEXT(u"2", value);
    ULONG children = 9;
    ASSERT_HR(S_OK, copy->HasChildNodes(&children));
    EXPECT_EQ(children, 0u);

    // The copy belongs to this tree, has no parent, and the source stands.
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, copy->GetOwnerDocument(owner.Receive()));
    EXPECT_EQ(owner.Get(), made.Get());
    ComPtr<IQV_XMLDOMNode> parent;
    ASSERT_HR(S_OK, copy->GetParentNode(parent.Receive()));
    EXPECT_FALSE(parent);
    EXPECT_EQ(document->getDocumentElement()->getChildNodes()->getLength(), 2u);
}

TEST_F(ImportNodeTest, ADeepImportOfAnElementCopiesItsWholeSubtree)
{
    const auto copy = Imported(document->getDocumentElement(), 1);
    ASSERT_TRUE(copy);
    const DOMNode* const copied = CQV_XMLDOMNode::FromArgument(copy.Get())->GetDOMNode();
    ASSERT_EQ(copied->getOwnerDocument(), TreeOf(made.Get()));
    EXPECT_TRUE(copied->isEqualNode(document->getDocumentElement()));
    EXPECT_NE(copied, document->getDocumentElement());

    // And it can take its place in the tree.
    const auto root = DocumentElementOf(made.Get());
    EXPECT_HR(S_OK, root->AppendChild(copy.Get(), nullptr));
    ComPtr<IQV_XMLDOMNodeList> grandchildren;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(u"grandchild").Get(), grandchildren.Receive()));
    EXPECT_EQ(LengthOf(grandchildren.Get()), 1u);
}

TEST_F(ImportNodeTest, AnImportedAttributeKeepsItsValue)
{
    const auto copy = Imported(document->getDocumentElement()->getAttributeNode(u"a"), 0);
    ASSERT_TRUE(copy);
    ULONG type = 0;
    ASSERT_HR(S_OK, copy->GetNodeType(&type));
    EXPECT_EQ(type, 2u);
    HostStringPtr value;
    ASSERT_HR(S_OK, copy->GetNodeValue(value.Receive()));
    EXPECT_HOST_TEXT(u"1", value);
}

TEST_F(ImportNodeTest, ADocumentCannotBeImported)
{
    const auto other = BuiltDocument(u"other");
    ComPtr<IQV_XMLDOMNode> copy;
    EXPECT_RECORDED(made.Get(), made->ImportNode(other.Get(), 1, copy.Receive()), 9,
                    u"THE REQUESTED OPERATION IS NOT SUPPORTED. EXCEPTION OCCURRED IN FUNCTION: "
                    u"CQV_XMLDOMDocument::ImportNode().");
    EXPECT_FALSE(copy);
}

TEST_F(ImportNodeTest, ANodeWhoseTreeIsGoneCannotBeImported)
{
    auto other = BuiltDocument(u"other");
    const auto gone = DocumentElementOf(other.Get());
    other.Reset();
    ComPtr<IQV_XMLDOMNode> copy;
    EXPECT_RECORDED(made.Get(), made->ImportNode(gone.Get(), 1, copy.Receive()), 2006, kNoXercesObject);
    EXPECT_FALSE(copy);
}

}  // namespace
