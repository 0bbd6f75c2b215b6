// The element and attribute wrappers: their own slots, the DOM exceptions
// Xerces raises through them, and attribute wrappers handed out and taken in.
#include "DomTest.h"
#include "dom/NodeLinks.h"

// Calls the element and attribute wrappers through their host interfaces and checks the results
// against the Xerces tree beneath them. Every test starts from a fresh parse of one small
// document, with its root element already wrapped; Root() and Element() reach the raw nodes, and
// Wrap or AttributeNode turns such a node into the wrapper the host would see. Successful calls
// are judged by the text, pointer or reference count they give back, refused ones by the recorded
// error code and often its message.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::InlineDocument;
using qvx::test::TextOf;

class ElementAndAttributeTest : public qvx::test::DomTest {
protected:
    // The base SetUp registers the host factory, so it runs before anything here asks for a
    // wrapper or a host string.
    void SetUp() override
    {
        DomTest::SetUp();
        // Later tests count on this shape: a has a value, b is present but empty, and exactly two
        // child elements exist.
        ASSERT_TRUE(document.Parse("<root a='1' b=''><child c='2'/><child/></root>"));
        root = Wrap<IQV_XMLDOMElement>(Root());
        ASSERT_TRUE(root);
    }
    void TearDown() override
    {
        // The wrapper goes while the factory is still registered and the document's tree still
        // exists; the base TearDown unregisters the factory.
        root.Reset();
        DomTest::TearDown();
    }

    // Returns a new reference to the wrapper of root's attribute, or null when there is none. The
    // check inside is EXPECT because ASSERT can only be used in functions that return void.
    ComPtr<IQV_XMLDOMAttr> AttributeNode(const WCHAR* name)
    {
        ComPtr<IQV_XMLDOMAttr> attribute;
        EXPECT_HR(S_OK, root->GetAttributeNode(Text(name).Get(), attribute.Receive()));
        return attribute;
    }

    ComPtr<IQV_XMLDOMElement> root;
};

TEST_F(ElementAndAttributeTest, AttributesReadAsTexts)
{
    HostStringPtr value;
    ASSERT_HR(S_OK, root->GetTagName(value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), value);
    ASSERT_HR(S_OK, root->GetAttribute(Text(QV_TEXT("a")).Get(), value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("1"), value);
    // An attribute the element lacks reads as the empty text.
    ASSERT_HR(S_OK, root->GetAttribute(Text(QV_TEXT("missing")).Get(), value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), value);
    ComPtr<IQV_XMLDOMAttr> none;
    // A missing attribute succeeds here too, but with a null node. GetAttribute gives an empty
    // text both for this name and for b, which exists, so only the node form tells absent from
    // empty.
    EXPECT_HR(S_OK, root->GetAttributeNode(Text(QV_TEXT("missing")).Get(), none.Receive()));
    EXPECT_FALSE(none);
}

TEST_F(ElementAndAttributeTest, RequiredArgumentsAreCheckedFirstAndTheOutIsLeftAlone)
{
    HostStringPtr untouched = Text(QV_TEXT("kept"));
    // A borrowed pointer, preloaded so that a refused call that cleared or replaced the out
    // argument would show. Ownership stays with untouched.
    IQV_HostString* out = untouched.Get();
    EXPECT_HR(E_UNEXPECTED, root->GetAttribute(nullptr, &out));
    EXPECT_EQ(out, untouched.Get());
    EXPECT_EQ(root->GetLastErrorCode(), 2003u);
    EXPECT_HR(E_UNEXPECTED, root->GetAttribute(Text(QV_TEXT("a")).Get(), nullptr));
    EXPECT_HR(E_UNEXPECTED, root->GetTagName(nullptr));
    // A null namespace is refused as an invalid pointer; no namespace is spelled as the empty text
    // instead.
    EXPECT_HR(E_UNEXPECTED, root->GetAttributeNS(nullptr, Text(QV_TEXT("a")).Get(), &out));
    EXPECT_EQ(root->GetLastErrorCode(), 2003u);
}

TEST_F(ElementAndAttributeTest, AttributeWrappersKeepTheirIdentityWhileHeld)
{
    const auto first = AttributeNode(QV_TEXT("a"));
    const auto second = AttributeNode(QV_TEXT("a"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    // The two smart pointers hold one reference each on the same object. The total of 2 shows that
    // the link between node and wrapper adds none of its own.
    EXPECT_REF(first.Get(), 2u);

    HostStringPtr text;
    ASSERT_HR(S_OK, first->GetName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("a"), text);
    ULONG specified = 0;
    ASSERT_HR(S_OK, first->GetSpecified(&specified));
    EXPECT_EQ(specified, 1u);
    ComPtr<IQV_XMLDOMElement> owner;
    ASSERT_HR(S_OK, first->GetOwnerElement(owner.Receive()));
    // Navigating back up from the attribute arrives at the very wrapper the fixture already holds,
    // not at a second one for the same element.
    EXPECT_EQ(owner.Get(), root.Get());
}

TEST_F(ElementAndAttributeTest, ValuesAreSetAndEmptyValuesReadAsEmptyTexts)
{
    const auto empty = AttributeNode(QV_TEXT("b"));
    HostStringPtr value;
    ASSERT_HR(S_OK, empty->GetValue(value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), value);
    ASSERT_HR(S_OK, empty->SetValue(Text(QV_TEXT("now")).Get()));
    ASSERT_HR(S_OK, empty->GetValue(value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("now"), value);
    ASSERT_HR(S_OK, empty->SetValue(Text(QV_TEXT("")).Get()));
    ASSERT_HR(S_OK, empty->GetValue(value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), value);
}

TEST_F(ElementAndAttributeTest, TheTextChildOfAnAttributeIsTestedAndAdded)
{
    const auto attribute = AttributeNode(QV_TEXT("a"));
    // Starts at a value the call should not produce, so an out argument left unwritten cannot pass
    // for 0.
    ULONG required = 9;
    ASSERT_HR(S_OK, attribute->RequireTextNodeCreation(&required));
    EXPECT_EQ(required, 0u);
    // The count is taken first and compared relatively. Each DoTextNodeCreation adds a child even
    // though none was required, so one text child to begin with would become three.
    const XMLSize_t children = Root()->getAttributeNode(QV_TEXT("a"))->getChildNodes()->getLength();
    ASSERT_HR(S_OK, attribute->DoTextNodeCreation());
    ASSERT_HR(S_OK, attribute->DoTextNodeCreation());
    EXPECT_EQ(Root()->getAttributeNode(QV_TEXT("a"))->getChildNodes()->getLength(), children + 2);
    HostStringPtr value;
    ASSERT_HR(S_OK, attribute->GetValue(value.Receive()));
    // An attribute's value is the joined text of its children, so an unchanged "1" means the two
    // added text nodes are empty.
    EXPECT_HOST_TEXT(QV_TEXT("1"), value);
    EXPECT_HR(E_UNEXPECTED, attribute->RequireTextNodeCreation(nullptr));
    EXPECT_EQ(attribute->GetLastErrorCode(), 2003u);
}

TEST_F(ElementAndAttributeTest, SettingAnAttributeNodeHandsOutTheOneItReplaced)
{
    // Held across the replacement so that the displaced attribute can be compared by identity with
    // the wrapper handed out before.
    const auto old = AttributeNode(QV_TEXT("a"));
    ComPtr<IQV_XMLDOMAttr> fresh = Wrap<IQV_XMLDOMAttr>(document->createAttribute(QV_TEXT("a")));
    ComPtr<IQV_XMLDOMElement> noOwner;
    ASSERT_HR(S_OK, fresh->GetOwnerElement(noOwner.Receive()));
    EXPECT_FALSE(noOwner);

    ComPtr<IQV_XMLDOMAttr> replaced;
    ASSERT_HR(S_OK, root->SetAttributeNode(fresh.Get(), replaced.Receive()));
    EXPECT_EQ(replaced.Get(), old.Get());
    ComPtr<IQV_XMLDOMAttr> none;
    // No attribute named z exists yet, so nothing is displaced and the out argument comes back
    // null with S_OK.
    ASSERT_HR(S_OK, root->SetAttributeNode(Wrap<IQV_XMLDOMAttr>(document->createAttribute(QV_TEXT("z"))).Get(),
                                           none.Receive()));
    EXPECT_FALSE(none);

    ComPtr<IQV_XMLDOMAttr> removed;
    ASSERT_HR(S_OK, root->RemoveAttributeNode(fresh.Get(), removed.Receive()));
    EXPECT_EQ(removed.Get(), fresh.Get());
    // Only fresh and removed hold references. Having been attached to the element and taken off
    // again has left no extra count behind.
    EXPECT_REF(fresh.Get(), 2u);
}

TEST_F(ElementAndAttributeTest, XercesRefusalsAreRecordedWithTheMethodsName)
{
    const auto child = Wrap<IQV_XMLDOMElement>(Element(QV_TEXT("child")));
    // The attribute belongs to root, so child can neither take it nor remove it. The null out
    // argument in these calls is not what fails: the recorded codes are 10 and 8, not the 2003 of
    // an invalid pointer.
    const auto owned = AttributeNode(QV_TEXT("a"));
    // In use by another element: 10.
    EXPECT_RECORDED(child.Get(), child->SetAttributeNode(owned.Get(), nullptr), 10,
                    // clang-format off
                    QV_TEXT("OBJECT BEING ACCESSED IS CURRENTLY IN USE. EXCEPTION OCCURRED IN FUNCTION: ")
                    QV_TEXT("CQV_XMLDOMElement::SetAttributeNode()."));
    // clang-format on
    // Not one of this element's: 8.
    EXPECT_RECORDED(
        child.Get(), child->RemoveAttributeNode(owned.Get(), nullptr), 8,
        QV_TEXT("OBJECT NOT FOUND ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMElement::RemoveAttributeNode()."));
    // Not an XML name: 5, and nothing changes.
    // clang-format off
    EXPECT_RECORDED(root.Get(), root->SetAttribute(Text(QV_TEXT("1bad")).Get(), Text(QV_TEXT("x")).Get()), 5,
                    QV_TEXT("INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMElement::SetAttribute()."));
    // clang-format on
    EXPECT_FALSE(Root()->hasAttribute(QV_TEXT("1bad")));
    // A prefix without a namespace: 14.
    // clang-format off
    EXPECT_RECORDED(root.Get(), root->SetAttributeNS(Text(QV_TEXT("")).Get(), Text(QV_TEXT("p:name")).Get(), Text(QV_TEXT("x")).Get()), 14,
                    QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMElement::SetAttributeNS()."));
    // clang-format on

    // An attribute of another document: 4.
    InlineDocument other;
    ASSERT_TRUE(other.Parse("<other/>"));
    // Declared after its document, so the wrapper is released first. The tree is alive during the
    // call, which is why Xerces itself refuses the attribute with 4, whereas one whose tree is
    // gone gives 2006.
    const auto stranger = Wrap<IQV_XMLDOMAttr>(other->createAttribute(QV_TEXT("s")));
    EXPECT_RECORDED(
        root.Get(), root->SetAttributeNode(stranger.Get(), nullptr), 4,
        QV_TEXT("WRONG DOCUMENT ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMElement::SetAttributeNode()."));
}

TEST_F(ElementAndAttributeTest, NamespaceFormsTakeTheEmptyTextAsNoNamespace)
{
    ASSERT_HR(S_OK,
              root->SetAttributeNS(Text(QV_TEXT("")).Get(), Text(QV_TEXT("plain")).Get(), Text(QV_TEXT("v")).Get()));
    HostStringPtr value;
    ASSERT_HR(S_OK, root->GetAttributeNS(Text(QV_TEXT("")).Get(), Text(QV_TEXT("plain")).Get(), value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("v"), value);
    ASSERT_HR(S_OK,
              root->SetAttributeNS(Text(QV_TEXT("urn:x")).Get(), Text(QV_TEXT("p:q")).Get(), Text(QV_TEXT("w")).Get()));
    ComPtr<IQV_XMLDOMAttr> byNamespace;
    // Set under the qualified name p:q, but looked up by namespace and local name q; the prefix
    // plays no part in the search.
    ASSERT_HR(S_OK,
              root->GetAttributeNodeNS(Text(QV_TEXT("urn:x")).Get(), Text(QV_TEXT("q")).Get(), byNamespace.Receive()));
    ASSERT_TRUE(byNamespace);
    ASSERT_HR(S_OK, root->RemoveAttributeNS(Text(QV_TEXT("urn:x")).Get(), Text(QV_TEXT("q")).Get()));
    EXPECT_FALSE(Root()->hasAttributeNS(QV_TEXT("urn:x"), QV_TEXT("q")));
    // An attribute set with the empty namespace can also be removed through the form that takes no
    // namespace.
    ASSERT_HR(S_OK, root->RemoveAttribute(Text(QV_TEXT("plain")).Get()));
    EXPECT_FALSE(Root()->hasAttribute(QV_TEXT("plain")));
}

TEST_F(ElementAndAttributeTest, ADetachedOrForeignAttributeArgumentNeverReachesXerces)
{
    // An element's interface passed where an attribute belongs.
    const auto element = Wrap(Element(QV_TEXT("child")));
    // The cast gets past the compiler only. The wrapper has to recognise that the object is no
    // attribute, and it records the same code as for a null pointer.
    EXPECT_RECORDED(root.Get(), root->SetAttributeNode(reinterpret_cast<IQV_XMLDOMAttr*>(element.Get()), nullptr), 2003,
                    QV_TEXT("A SUPPLIED POINTER IS INVALID."));

    // An attribute whose tree is gone.
    ComPtr<IQV_XMLDOMAttr> orphan;
    {
        // The inner scope destroys this document and its nodes at the closing brace, while orphan
        // outlives it and keeps a wrapper that has no node behind it.
        InlineDocument other;
        ASSERT_TRUE(other.Parse("<other o='1'/>"));
        orphan = Wrap<IQV_XMLDOMAttr>(other->getDocumentElement()->getAttributeNode(QV_TEXT("o")));
    }
    EXPECT_RECORDED(root.Get(), root->SetAttributeNode(orphan.Get(), nullptr), 2006,
                    QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE."));
    EXPECT_RECORDED(root.Get(), root->SetAttributeNodeNS(orphan.Get(), nullptr), 2006,
                    QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE."));
    EXPECT_RECORDED(root.Get(), root->RemoveAttributeNode(orphan.Get(), nullptr), 2006,
                    QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE."));
}

TEST_F(ElementAndAttributeTest, ElementSearchesAreLive)
{
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, root->GetElementsByTagName(Text(QV_TEXT("child")).Get(), children.Receive()));
    ULONG length = 0;
    ASSERT_HR(S_OK, children->GetLength(&length));
    EXPECT_EQ(length, 2u);
    // Appended directly through Xerces, behind the wrapper's back. The list obtained earlier must
    // then report 3 instead of 2 without being fetched again.
    Root()->appendChild(document->createElement(QV_TEXT("child")));
    ASSERT_HR(S_OK, children->GetLength(&length));
    EXPECT_EQ(length, 3u);
    ComPtr<IQV_XMLDOMNodeList> any;
    // The wildcards match any namespace and any name, including elements without a namespace. The
    // search covers descendants only, so the three child elements count and root does not.
    ASSERT_HR(S_OK, root->GetElementsByTagNameNS(Text(QV_TEXT("*")).Get(), Text(QV_TEXT("*")).Get(), any.Receive()));
    ASSERT_HR(S_OK, any->GetLength(&length));
    EXPECT_EQ(length, 3u);
}

}  // namespace
