// The element and attribute wrappers: their own slots, the DOM exceptions
// Xerces raises through them, and attribute wrappers handed out and taken in.
#include "DomTest.h"
#include "dom/NodeLinks.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::InlineDocument;
using qvx::test::TextOf;

class ElementAndAttributeTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        ASSERT_TRUE(document.Parse("<root a='1' b=''><child c='2'/><child/></root>"));
        root = Wrap<IQV_XMLDOMElement>(Root());
        ASSERT_TRUE(root);
    }
    void TearDown() override
    {
        root.Reset();
        DomTest::TearDown();
    }

    ComPtr<IQV_XMLDOMAttr> AttributeNode(const char16_t* name)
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
    EXPECT_HOST_TEXT(u"root", value);
    ASSERT_HR(S_OK, root->GetAttribute(Text(u"a").Get(), value.Receive()));
    EXPECT_HOST_TEXT(u"1", value);
    // An attribute the element lacks reads as the empty text.
    ASSERT_HR(S_OK, root->GetAttribute(Text(u"missing").Get(), value.Receive()));
    EXPECT_HOST_TEXT(u"", value);
    ComPtr<IQV_XMLDOMAttr> none;
    EXPECT_HR(S_OK, root->GetAttributeNode(Text(u"missing").Get(), none.Receive()));
    EXPECT_FALSE(none);
}

TEST_F(ElementAndAttributeTest, RequiredArgumentsAreCheckedFirstAndTheOutIsLeftAlone)
{
    HostStringPtr untouched = Text(u"kept");
    IQV_HostString* out = untouched.Get();
    EXPECT_HR(E_UNEXPECTED, root->GetAttribute(nullptr, &out));
    EXPECT_EQ(out, untouched.Get());
    EXPECT_EQ(root->GetLastErrorCode(), 2003u);
    EXPECT_HR(E_UNEXPECTED, root->GetAttribute(Text(u"a").Get(), nullptr));
    EXPECT_HR(E_UNEXPECTED, root->GetTagName(nullptr));
    EXPECT_HR(E_UNEXPECTED, root->GetAttributeNS(nullptr, Text(u"a").Get(), &out));
    EXPECT_EQ(root->GetLastErrorCode(), 2003u);
}

TEST_F(ElementAndAttributeTest, AttributeWrappersKeepTheirIdentityWhileHeld)
{
    const auto first = AttributeNode(u"a");
    const auto second = AttributeNode(u"a");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_REF(first.Get(), 2u);

    HostStringPtr text;
    ASSERT_HR(S_OK, first->GetName(text.Receive()));
    EXPECT_HOST_TEXT(u"a", text);
    ULONG specified = 0;
    ASSERT_HR(S_OK, first->GetSpecified(&specified));
    EXPECT_EQ(specified, 1u);
    ComPtr<IQV_XMLDOMElement> owner;
    ASSERT_HR(S_OK, first->GetOwnerElement(owner.Receive()));
    EXPECT_EQ(owner.Get(), root.Get());
}

TEST_F(ElementAndAttributeTest, ValuesAreSetAndEmptyValuesReadAsEmptyTexts)
{
    const auto empty = AttributeNode(u"b");
    HostStringPtr value;
    ASSERT_HR(S_OK, empty->GetValue(value.Receive()));
    EXPECT_HOST_TEXT(u"", value);
    ASSERT_HR(S_OK, empty->SetValue(Text(u"now").Get()));
    ASSERT_HR(S_OK, empty->GetValue(value.Receive()));
    EXPECT_HOST_TEXT(u"now", value);
    ASSERT_HR(S_OK, empty->SetValue(Text(u"").Get()));
    ASSERT_HR(S_OK, empty->GetValue(value.Receive()));
    EXPECT_HOST_TEXT(u"", value);
}

TEST_F(ElementAndAttributeTest, TheTextChildOfAnAttributeIsTestedAndAdded)
{
    const auto attribute = AttributeNode(u"a");
    ULONG required = 9;
    ASSERT_HR(S_OK, attribute->RequireTextNodeCreation(&required));
    EXPECT_EQ(required, 0u);
    const XMLSize_t children = Root()->getAttributeNode(u"a")->getChildNodes()->getLength();
    ASSERT_HR(S_OK, attribute->DoTextNodeCreation());
    ASSERT_HR(S_OK, attribute->DoTextNodeCreation());
    EXPECT_EQ(Root()->getAttributeNode(u"a")->getChildNodes()->getLength(), children + 2);
    HostStringPtr value;
    ASSERT_HR(S_OK, attribute->GetValue(value.Receive()));
    EXPECT_HOST_TEXT(u"1", value);
    EXPECT_HR(E_UNEXPECTED, attribute->RequireTextNodeCreation(nullptr));
    EXPECT_EQ(attribute->GetLastErrorCode(), 2003u);
}

TEST_F(ElementAndAttributeTest, SettingAnAttributeNodeHandsOutTheOneItReplaced)
{
    const auto old = AttributeNode(u"a");
    ComPtr<IQV_XMLDOMAttr> fresh = Wrap<IQV_XMLDOMAttr>(document->createAttribute(u"a"));
    ComPtr<IQV_XMLDOMElement> noOwner;
    ASSERT_HR(S_OK, fresh->GetOwnerElement(noOwner.Receive()));
    EXPECT_FALSE(noOwner);

    ComPtr<IQV_XMLDOMAttr> replaced;
    ASSERT_HR(S_OK, root->SetAttributeNode(fresh.Get(), replaced.Receive()));
    EXPECT_EQ(replaced.Get(), old.Get());
    ComPtr<IQV_XMLDOMAttr> none;
    ASSERT_HR(S_OK, root->SetAttributeNode(Wrap<IQV_XMLDOMAttr>(document->createAttribute(u"z")).Get(),
                                           none.Receive()));
    EXPECT_FALSE(none);

    ComPtr<IQV_XMLDOMAttr> removed;
    ASSERT_HR(S_OK, root->RemoveAttributeNode(fresh.Get(), removed.Receive()));
    EXPECT_EQ(removed.Get(), fresh.Get());
    EXPECT_REF(fresh.Get(), 2u);
}

TEST_F(ElementAndAttributeTest, XercesRefusalsAreRecordedWithTheMethodsName)
{
    const auto child = Wrap<IQV_XMLDOMElement>(Element(u"child"));
    const auto owned = AttributeNode(u"a");
    // In use by another element: 10.
    EXPECT_RECORDED(child.Get(), child->SetAttributeNode(owned.Get(), nullptr), 10,
                    u"OBJECT BEING ACCESSED IS CURRENTLY IN USE. EXCEPTION OCCURRED IN FUNCTION: "
                    u"CQV_XMLDOMElement::SetAttributeNode().");
    // Not one of this element's: 8.
    EXPECT_RECORDED(child.Get(), child->RemoveAttributeNode(owned.Get(), nullptr), 8,
                    u"OBJECT NOT FOUND ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMElement::RemoveAttributeNode().");
    // Not an XML name: 5, and nothing changes.
    EXPECT_RECORDED(root.Get(), root->SetAttribute(Text(u"1bad").Get(), Text(u"x").Get()), 5,
                    u"INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMElement::SetAttribute().");
    EXPECT_FALSE(Root()->hasAttribute(u"1bad"));
    // A prefix without a namespace: 14.
    EXPECT_RECORDED(root.Get(), root->SetAttributeNS(Text(u"").Get(), Text(u"p:name").Get(), Text(u"x").Get()), 14,
                    u"NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMElement::SetAttributeNS().");

    // An attribute of another document: 4.
    InlineDocument other;
    ASSERT_TRUE(other.Parse("<other/>"));
    const auto stranger = Wrap<IQV_XMLDOMAttr>(other->createAttribute(u"s"));
    EXPECT_RECORDED(root.Get(), root->SetAttributeNode(stranger.Get(), nullptr), 4,
                    u"WRONG DOCUMENT ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMElement::SetAttributeNode().");
}

TEST_F(ElementAndAttributeTest, NamespaceFormsTakeTheEmptyTextAsNoNamespace)
{
    ASSERT_HR(S_OK, root->SetAttributeNS(Text(u"").Get(), Text(u"plain").Get(), Text(u"v").Get()));
    HostStringPtr value;
    ASSERT_HR(S_OK, root->GetAttributeNS(Text(u"").Get(), Text(u"plain").Get(), value.Receive()));
    EXPECT_HOST_TEXT(u"v", value);
    ASSERT_HR(S_OK, root->SetAttributeNS(Text(u"urn:x").Get(), Text(u"p:q").Get(), Text(u"w").Get()));
    ComPtr<IQV_XMLDOMAttr> byNamespace;
    ASSERT_HR(S_OK, root->GetAttributeNodeNS(Text(u"urn:x").Get(), Text(u"q").Get(), byNamespace.Receive()));
    ASSERT_TRUE(byNamespace);
    ASSERT_HR(S_OK, root->RemoveAttributeNS(Text(u"urn:x").Get(), Text(u"q").Get()));
    EXPECT_FALSE(Root()->hasAttributeNS(u"urn:x", u"q"));
    ASSERT_HR(S_OK, root->RemoveAttribute(Text(u"plain").Get()));
    EXPECT_FALSE(Root()->hasAttribute(u"plain"));
}

TEST_F(ElementAndAttributeTest, ADetachedOrForeignAttributeArgumentNeverReachesXerces)
{
    // An element's interface passed where an attribute belongs.
    const auto element = Wrap(Element(u"child"));
    EXPECT_RECORDED(root.Get(), root->SetAttributeNode(reinterpret_cast<IQV_XMLDOMAttr*>(element.Get()), nullptr),
                    2003, u"A SUPPLIED POINTER IS INVALID.");

    // An attribute whose tree is gone.
    ComPtr<IQV_XMLDOMAttr> orphan;
    {
        InlineDocument other;
        ASSERT_TRUE(other.Parse("<other o='1'/>"));
        orphan = Wrap<IQV_XMLDOMAttr>(other->getDocumentElement()->getAttributeNode(u"o"));
    }
    EXPECT_RECORDED(root.Get(), root->SetAttributeNode(orphan.Get(), nullptr), 2006,
                    u"THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");
    EXPECT_RECORDED(root.Get(), root->SetAttributeNodeNS(orphan.Get(), nullptr), 2006,
                    u"THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");
    EXPECT_RECORDED(root.Get(), root->RemoveAttributeNode(orphan.Get(), nullptr), 2006,
                    u"THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");
}

TEST_F(ElementAndAttributeTest, ElementSearchesAreLive)
{
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, root->GetElementsByTagName(Text(u"child").Get(), children.Receive()));
    ULONG length = 0;
    ASSERT_HR(S_OK, children->GetLength(&length));
    EXPECT_EQ(length, 2u);
    Root()->appendChild(document->createElement(u"child"));
    ASSERT_HR(S_OK, children->GetLength(&length));
    EXPECT_EQ(length, 3u);
    ComPtr<IQV_XMLDOMNodeList> any;
    ASSERT_HR(S_OK, root->GetElementsByTagNameNS(Text(u"*").Get(), Text(u"*").Get(), any.Receive()));
    ASSERT_HR(S_OK, any->GetLength(&length));
    EXPECT_EQ(length, 3u);
}

}  // namespace
