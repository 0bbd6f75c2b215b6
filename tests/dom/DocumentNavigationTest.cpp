// The document object's way into its tree: the document element, element
// searches, identity of what navigation hands out, and the import of nodes
// from other trees.
#include "DocumentTest.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMEntity.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"
#include "qvxerces/IQV_XMLDOMNotation.h"

// Walks from a document object into its tree through the host interfaces and checks which objects
// come back, how many references they carry and which error is recorded. Wrappers are shared while
// the host holds one and made anew afterwards, so many checks compare pointers that are still
// held. The import tests add a second tree, parsed straight into Xerces, whose nodes are wrapped
// and passed to ImportNode; the copies must belong to the first tree and leave the source as it
// was. Arguments are checked before the tree, which the tests on an empty document rely on.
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
        // A fatal failure in SetUp keeps the test body from running, so the tests use made without
        // checking it again.
        ASSERT_TRUE(made);
    }

    // Appends a new element of that name to parent.
    void Append(IQV_XMLDOMNode* parent, const WCHAR* name)
    {
        // The local reference ends with the function; from then on the tree keeps the node. A
        // failed assertion returns from this helper only, and the calling test goes on.
        ComPtr<IQV_XMLDOMElement> element;
        ASSERT_HR(S_OK, made->CreateElement(Text(name).Get(), element.Receive()));
        ASSERT_HR(S_OK, parent->AppendChild(element.Get(), nullptr));
    }

    static ULONG LengthOf(IQV_XMLDOMNodeList* list)
    {
        // Stays 0 if the call fails, so a failure reads as an empty list besides being reported.
        ULONG length = 0;
        EXPECT_HR(S_OK, list->GetLength(&length));
        return length;
    }

    static WideString NameOf(IQV_XMLDOMNode* node)
    {
        HostStringPtr name;
        EXPECT_HR(S_OK, node->GetNodeName(name.Receive()));
        // A null name becomes a visible text, so that a comparison fails with a readable message.
        return name ? qvx::test::TextOf(name) : QV_TEXT("(none)");
    }

    ComPtr<IQV_XMLDOMDocument> made;
};

TEST_F(DocumentNavigationTest, NavigationHandsOutTheSameObjectsWhileTheHostHoldsThem)
{
    const auto root = DocumentElementOf(made.Get());
    ASSERT_TRUE(root);
    // The one reference is the test's own: the tree adds none to the count.
    EXPECT_REF(root, 1u);
    const auto again = DocumentElementOf(made.Get());
    EXPECT_EQ(again.Get(), root.Get());
    // Both variables hold the same wrapper, so the count is 2 and not 1 on each of two objects.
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
    // Pointers to different interfaces of one object may differ in value, so the document is first
    // asked for the same interface as the parent.
    EXPECT_EQ(parent.Get(), As<IQV_XMLDOMNode>(made.Get(), IID_IQV_XMLDOMNode).Get());
}

TEST_F(DocumentNavigationTest, TheDocumentTypeIsTheSameWrapperWithItsCustomDataWhileHeld)
{
    ComPtr<IQV_XMLDOMDocumentType> type;
    ASSERT_HR(S_OK, made->GetDocumentType(type.Receive()));
    ASSERT_TRUE(type);
    HostStringPtr text;
    ASSERT_HR(S_OK, type->GetName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), text);
    // The text marks this one wrapper: it is not part of the tree, and so tells later whether the
    // wrapper was kept or made anew.
    ASSERT_HR(S_OK, type->SetCustomData(Text(QV_TEXT("<!-- kept -->")).Get()));

    ComPtr<IQV_XMLDOMDocumentType> again;
    ASSERT_HR(S_OK, made->GetDocumentType(again.Receive()));
    EXPECT_EQ(again.Get(), type.Get());
    // One reference each for type and again.
    EXPECT_REF(type, 2u);
    // The first child of the document is that same type.
    ComPtr<IQV_XMLDOMNode> first;
    ASSERT_HR(S_OK, made->GetFirstChild(first.Receive()));
    EXPECT_EQ(first.Get(), As<IQV_XMLDOMNode>(type.Get(), IID_IQV_XMLDOMNode).Get());

    // Once let go, the next one is a new wrapper without the text.
    type.Reset();
    // All three have to go, because first holds the same wrapper through its node interface. One
    // left over would keep the custom text alive and the last check would fail.
    again.Reset();
    first.Reset();
    ASSERT_HR(S_OK, made->GetDocumentType(type.Receive()));
    ASSERT_HR(S_OK, type->GetCustomData(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), text);
}

TEST_F(DocumentNavigationTest, EveryCallMakesANewImplementationObject)
{
    ComPtr<IQV_XMLDOMImplementation> one;
    ComPtr<IQV_XMLDOMImplementation> two;
    ASSERT_HR(S_OK, made->GetImplementation(one.Receive()));
    ASSERT_HR(S_OK, made->GetImplementation(two.Receive()));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.Get(), two.Get());
    // Nothing but the caller holds the new object, unlike the wrappers of tree nodes, which are
    // found again while held.
    EXPECT_REF(one, 1u);
    EXPECT_EQ(one->GetLastErrorCode(), 0u);
    EXPECT_RECORDED(made.Get(), made->GetImplementation(nullptr), 2003, kInvalidPointer);
    // A document without a tree has no Xerces object to ask, which gives 2006; the null argument
    // above gives 2003.
    const auto empty = NewDocument();
    ComPtr<IQV_XMLDOMImplementation> none;
    EXPECT_RECORDED(empty.Get(), empty->GetImplementation(none.Receive()), 2006, kNoXercesObject);
}

TEST_F(DocumentNavigationTest, TheWildcardSearchIsLive)
{
    const auto root = DocumentElementOf(made.Get());
    Append(root.Get(), QV_TEXT("first"));
    Append(root.Get(), QV_TEXT("second"));
    ComPtr<IQV_XMLDOMNodeList> every;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(QV_TEXT("*")).Get(), every.Receive()));
    ASSERT_TRUE(every);
    // The root counts too: root, first and second make 3.
    EXPECT_EQ(LengthOf(every.Get()), 3u);
    Append(root.Get(), QV_TEXT("third"));
    // The same list is asked again without a new search, and has grown from 3 to 4.
    EXPECT_EQ(LengthOf(every.Get()), 4u);
    ComPtr<IQV_XMLDOMNode> item;
    // The index starts at 0, so 3 is the fourth and last element in document order.
    ASSERT_HR(S_OK, every->Item(3, item.Receive()));
    EXPECT_U16_EQ(QV_TEXT("third"), NameOf(item.Get()));

    ComPtr<IQV_XMLDOMNodeList> named;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(QV_TEXT("second")).Get(), named.Receive()));
    EXPECT_EQ(LengthOf(named.Get()), 1u);
}

TEST_F(DocumentNavigationTest, TheSearchByNamespaceFindsTheElementsOfANamespace)
{
    const auto root = DocumentElementOf(made.Get());
    for (const WCHAR* name : {QV_TEXT("q:a"), QV_TEXT("q:b")}) {
        ComPtr<IQV_XMLDOMElement> element;
        ASSERT_HR(S_OK, made->CreateElementNS(Text(QV_TEXT("urn:q")).Get(), Text(name).Get(), element.Receive()));
        ASSERT_HR(S_OK, root->AppendChild(element.Get(), nullptr));
    }
    Append(root.Get(), QV_TEXT("plain"));
    struct Case {
        const WCHAR* namespaceURI;
        const WCHAR* localName;
        ULONG expected;
    };
    for (const Case& c : {Case{QV_TEXT("urn:q"), QV_TEXT("*"), 2}, Case{QV_TEXT("urn:q"), QV_TEXT("b"), 1},
                          Case{QV_TEXT("*"), QV_TEXT("*"), 4}, Case{QV_TEXT("urn:other"), QV_TEXT("*"), 0}}) {
        SCOPED_TRACE(qvx::test::Utf8(c.namespaceURI) + " " + qvx::test::Utf8(c.localName));
        ComPtr<IQV_XMLDOMNodeList> found;
        ASSERT_HR(S_OK,
                  made->GetElementsByTagNameNS(Text(c.namespaceURI).Get(), Text(c.localName).Get(), found.Receive()));
        EXPECT_EQ(LengthOf(found.Get()), c.expected);
    }
}

TEST_F(DocumentNavigationTest, AnIdThatNoElementCarriesFindsNothing)
{
    ComPtr<IQV_XMLDOMElement> element;
    // Finding nothing is a success with a null result, so callers have to test the pointer and not
    // the code.
    ASSERT_HR(S_OK, made->GetElementById(Text(QV_TEXT("nowhere")).Get(), element.Receive()));
    EXPECT_FALSE(element);
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(DocumentNavigationTest, NavigationChecksItsArgumentsBeforeTheTree)
{
    // Without a tree every call here is bound to fail, so the code tells which check came first:
    // 2003 for a null argument, 2006 once the arguments are in order.
    const auto empty = NewDocument();
    const auto name = Text(QV_TEXT("a"));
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
    // A document is a kind of node that ImportNode refuses with code 9, but the absent tree of the
    // target is noticed first.
    EXPECT_RECORDED(empty.Get(), empty->ImportNode(made.Get(), 1, imported.Receive()), 2006, kNoXercesObject);
    // The failed calls have left all three results null.
    EXPECT_FALSE(list || element || imported);
}

class ImportNodeTest : public DocumentNavigationTest {
protected:
    void SetUp() override
    {
        // A fatal failure in there returns from that function alone; the parse below still runs,
        // and the test body is then skipped.
        DocumentNavigationTest::SetUp();
        ASSERT_TRUE(document.Parse("<source a='1' b='2'><child><grandchild/></child>text</source>"));
    }

    // Copies a node of the parsed source into made's tree. The wrapper around the source is a
    // temporary that lasts until the call is over; the returned reference is what keeps the copy's
    // wrapper. On failure the result is null, so callers assert it first.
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
    // Attributes belong to the element and come along even when deep is 0.
    ASSERT_HR(S_OK, element->GetAttribute(Text(QV_TEXT("b")).Get(), value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("2"), value);
    // Starts at a value that the call does not give, so that the 0 below must have been written by
    // it.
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
    // Both children, the element and the text after it, are still in the source: the import copies
    // and does not move.
    EXPECT_EQ(document->getDocumentElement()->getChildNodes()->getLength(), 2u);
}

TEST_F(ImportNodeTest, ADeepImportOfAnElementCopiesItsWholeSubtree)
{
    const auto copy = Imported(document->getDocumentElement(), 1);
    ASSERT_TRUE(copy);
    // Goes below the wrappers, because isEqualNode compares whole Xerces subtrees: names,
    // attributes and children in one call. Equal content at a different address means a true copy.
    const DOMNode* const copied = CQV_XMLDOMNode::FromArgument(copy.Get())->GetDOMNode();
    ASSERT_EQ(copied->getOwnerDocument(), TreeOf(made.Get()));
    EXPECT_TRUE(copied->isEqualNode(document->getDocumentElement()));
    EXPECT_NE(copied, document->getDocumentElement());

    // And it can take its place in the tree.
    const auto root = DocumentElementOf(made.Get());
    // A DOM tree refuses nodes of another document, so this works only because the import made the
    // copy part of this one.
    EXPECT_HR(S_OK, root->AppendChild(copy.Get(), nullptr));
    ComPtr<IQV_XMLDOMNodeList> grandchildren;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(QV_TEXT("grandchild")).Get(), grandchildren.Receive()));
    // The source has a grandchild as well, but the search covers made's tree alone.
    EXPECT_EQ(LengthOf(grandchildren.Get()), 1u);
}

TEST_F(ImportNodeTest, AnImportedAttributeKeepsItsValue)
{
    // A shallow import is enough: the value of an attribute is copied whatever deep says.
    const auto copy = Imported(document->getDocumentElement()->getAttributeNode(QV_TEXT("a")), 0);
    ASSERT_TRUE(copy);
    ULONG type = 0;
    ASSERT_HR(S_OK, copy->GetNodeType(&type));
    // In the DOM, 2 is the type of an attribute node.
    EXPECT_EQ(type, 2u);
    HostStringPtr value;
    ASSERT_HR(S_OK, copy->GetNodeValue(value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("1"), value);
}

TEST_F(ImportNodeTest, ADocumentTypeIsRebuiltWithItsIdsButNotInserted)
{
    const auto other = NewDocument();
    ASSERT_HR(S_OK,
              other->CreateDocument(nullptr, Text(QV_TEXT("source")).Get(), Text(QV_TEXT("source")).Get(),
                                    Text(QV_TEXT("-//QV//DTD Source//EN")).Get(), Text(QV_TEXT("source.dtd")).Get()));
    ComPtr<IQV_XMLDOMDocumentType> sourceType;
    ASSERT_HR(S_OK, other->GetDocumentType(sourceType.Receive()));
    ASSERT_HR(S_OK, sourceType->SetCustomData(Text(QV_TEXT("custom")).Get()));

    ComPtr<IQV_XMLDOMNode> copy;
    ASSERT_HR(S_OK, made->ImportNode(sourceType.Get(), 0, copy.Receive()));
    const auto type = As<IQV_XMLDOMDocumentType>(copy.Get(), IID_IQV_XMLDOMDocumentType);
    ASSERT_TRUE(type);
    EXPECT_NE(type.Get(), sourceType.Get());
    HostStringPtr text;
    ASSERT_HR(S_OK, type->GetName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("source"), text);
    ASSERT_HR(S_OK, type->GetPublicId(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("-//QV//DTD Source//EN"), text);
    ASSERT_HR(S_OK, type->GetSystemId(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("source.dtd"), text);
    // The wrapper's own text does not come along.
    ASSERT_HR(S_OK, type->GetCustomData(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), text);

    // Of this tree, outside it: the tree's own type is still its type.
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, copy->GetOwnerDocument(owner.Receive()));
    EXPECT_EQ(owner.Get(), made.Get());
    ComPtr<IQV_XMLDOMNode> parent;
    ASSERT_HR(S_OK, copy->GetParentNode(parent.Receive()));
    EXPECT_FALSE(parent);
    ComPtr<IQV_XMLDOMDocumentType> own;
    ASSERT_HR(S_OK, made->GetDocumentType(own.Receive()));
    ASSERT_HR(S_OK, own->GetName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), text);
}

// A parsed declaration: entities of every kind, notations with and without a
// public id, and an internal subset.
constexpr char kDeclarations[] =
    "<!DOCTYPE source [\n"
    "  <!NOTATION gif PUBLIC '-//QV//NOTATION GIF//EN' 'viewer'>\n"
    "  <!NOTATION png SYSTEM 'png-viewer'>\n"
    "  <!ENTITY greeting 'hello <b>world</b>'>\n"
    "  <!ENTITY logo SYSTEM 'logo.gif' NDATA gif>\n"
    "]>\n"
    "<source>&greeting;</source>";

// Imports a document type with declarations and keeps the copy and its two maps in members, where
// the tests look entries up by name.
class DocumentTypeImportTest : public ImportNodeTest {
protected:
    void SetUp() override
    {
        // Calls the set-up of the class above ImportNodeTest, passing over that class's own, so
        // that only the declarations are parsed as the source.
        DocumentNavigationTest::SetUp();
        ASSERT_TRUE(document.Parse(kDeclarations));
    }

    // The document type imported, with its maps.
    void Import(ULONG deep)
    {
        // Fills the three members afresh, so a test may import more than once; the maps belong to
        // the latest copy.
        copy = As<IQV_XMLDOMDocumentType>(Imported(document->getDoctype(), deep).Get(), IID_IQV_XMLDOMDocumentType);
        ASSERT_TRUE(copy);
        ASSERT_HR(S_OK, copy->GetEntities(entities.Receive()));
        ASSERT_HR(S_OK, copy->GetNotations(notations.Receive()));
        ASSERT_TRUE(entities && notations);
    }

    // Interface and iid have to name the same interface, as the compiler cannot check one against
    // the other.
    template <class Interface>
    ComPtr<Interface> Item(IQV_XMLDOMNamedNodeMap* map, const WCHAR* name, REFIID iid)
    {
        ComPtr<IQV_XMLDOMNode> node;
        EXPECT_HR(S_OK, map->GetNamedItem(Text(name).Get(), node.Receive()));
        return As<Interface>(node.Get(), iid);
    }

    ComPtr<IQV_XMLDOMDocumentType> copy;
    ComPtr<IQV_XMLDOMNamedNodeMap> entities;
    ComPtr<IQV_XMLDOMNamedNodeMap> notations;
};

TEST_F(DocumentTypeImportTest, TheEntitiesAndNotationsComeAlongButNotTheInternalSubset)
{
    Import(1);
    ULONG length = 0;
    ASSERT_HR(S_OK, entities->GetLength(&length));
    // The two are greeting and logo; the notations below are gif and png.
    EXPECT_EQ(length, 2u);
    ASSERT_HR(S_OK, notations->GetLength(&length));
    EXPECT_EQ(length, 2u);

    HostStringPtr text;
    const auto logo = Item<IQV_XMLDOMEntity>(entities.Get(), QV_TEXT("logo"), IID_IQV_XMLDOMEntity);
    ASSERT_TRUE(logo);
    ASSERT_HR(S_OK, logo->GetSystemId(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("logo.gif"), text);
    // The notation name links logo to the gif entry of the other map, which is looked up next.
    ASSERT_HR(S_OK, logo->GetNotationName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("gif"), text);
    const auto gif = Item<IQV_XMLDOMNotation>(notations.Get(), QV_TEXT("gif"), IID_IQV_XMLDOMNotation);
    ASSERT_TRUE(gif);
    ASSERT_HR(S_OK, gif->GetPublicId(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("-//QV//NOTATION GIF//EN"), text);
    ASSERT_HR(S_OK, gif->GetSystemId(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("viewer"), text);

    // The source was parsed with an internal subset, so an empty text here means that it was left
    // behind and not that there was none.
    ASSERT_HR(S_OK, copy->GetInternalSubset(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), text);
    // The copies are of this tree.
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, logo->GetOwnerDocument(owner.Receive()));
    EXPECT_EQ(owner.Get(), made.Get());
}

TEST_F(DocumentTypeImportTest, AnEntitysContentComesAlongOnlyInADeepImport)
{
    // Makes sure that the source entity has content. Otherwise a copy without children would prove
    // nothing about the shallow import.
    ASSERT_NE(document->getDoctype()->getEntities()->getNamedItem(QV_TEXT("greeting"))->getFirstChild(), nullptr);
    for (const ULONG deep : {0u, 1u}) {
        SCOPED_TRACE(deep);
        Import(deep);
        const auto greeting = Item<IQV_XMLDOMEntity>(entities.Get(), QV_TEXT("greeting"), IID_IQV_XMLDOMEntity);
        ASSERT_TRUE(greeting);
        ULONG children = 9;
        ASSERT_HR(S_OK, greeting->HasChildNodes(&children));
        // HasChildNodes gives a flag and not a count, so the deep argument doubles as the expected
        // value: 0 for the shallow import and 1 for the deep one, although the entity holds both a
        // text and an element.
        EXPECT_EQ(children, deep);
    }
}

TEST_F(ImportNodeTest, AnImportedIdFindsItsElement)
{
    ASSERT_TRUE(
        document.Parse("<!DOCTYPE list [<!ATTLIST item key ID #IMPLIED>]>"
                       "<list><item key='first'/><item key='second'/></list>"));
    const auto copy = Imported(document->getDocumentElement(), 1);
    ASSERT_TRUE(copy);
    ComPtr<IQV_XMLDOMElement> found;
    ASSERT_HR(S_OK, made->GetElementById(Text(QV_TEXT("second")).Get(), found.Receive()));
    ASSERT_TRUE(found);
    HostStringPtr key;
    ASSERT_HR(S_OK, found->GetAttribute(Text(QV_TEXT("key")).Get(), key.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("second"), key);
    // The element of this tree, not of the source.
    ComPtr<IQV_XMLDOMNode> parent;
    ASSERT_HR(S_OK, found->GetParentNode(parent.Receive()));
    EXPECT_EQ(parent.Get(), copy.Get());
}

TEST_F(ImportNodeTest, ADocumentCannotBeImported)
{
    const auto other = BuiltDocument(QV_TEXT("other"));
    ComPtr<IQV_XMLDOMNode> copy;
    // In the DOM, 9 is the code for an operation that is not supported; it is recorded as it
    // stands, with a text that names the method.
    EXPECT_RECORDED(made.Get(), made->ImportNode(other.Get(), 1, copy.Receive()), 9,
                    // clang-format off
                    QV_TEXT("THE REQUESTED OPERATION IS NOT SUPPORTED. EXCEPTION OCCURRED IN FUNCTION: ")
                    QV_TEXT("CQV_XMLDOMDocument::ImportNode()."));
    // clang-format on
    EXPECT_FALSE(copy);
}

TEST_F(ImportNodeTest, ANodeWhoseTreeIsGoneCannotBeImported)
{
    // Not const, as it is reset below. The element's wrapper outlives the document it came from
    // and is then left without a node.
    auto other = BuiltDocument(QV_TEXT("other"));
    const auto gone = DocumentElementOf(other.Get());
    other.Reset();
    ComPtr<IQV_XMLDOMNode> copy;
    // Made has a tree of its own, so 2006 here speaks of the argument and not of the target.
    EXPECT_RECORDED(made.Get(), made->ImportNode(gone.Get(), 1, copy.Receive()), 2006, kNoXercesObject);
    EXPECT_FALSE(copy);
}

}  // namespace
