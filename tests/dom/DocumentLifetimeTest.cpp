// Trees that a document object lets go: released with the object, or
// replaced by a later CreateDocument. Every wrapper, list and map the host
// still holds on such a tree answers 2006 and reads no freed memory,
// whether its node was in the tree or not.
#include <functional>

#include "DocumentTest.h"
#include "core/LiveObjects.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::kNoXercesObject;

class DocumentLifetimeTest : public qvx::test::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        made = BuiltDocument();
        ASSERT_TRUE(made);
        root = DocumentElementOf(made.Get());
        ASSERT_TRUE(root);
    }

    // A new element of the tree, appended to the document element when asked.
    ComPtr<IQV_XMLDOMElement> NewElement(const char16_t* name, bool appended)
    {
        ComPtr<IQV_XMLDOMElement> element;
        EXPECT_HR(S_OK, made->CreateElement(Text(name).Get(), element.Receive()));
        if (element && appended) {
            EXPECT_HR(S_OK, root->AppendChild(element.Get(), nullptr));
        }
        return element;
    }

    ComPtr<IQV_XMLDOMDocument> made;
    ComPtr<IQV_XMLDOMElement> root;
};

// Everything the host can hold on one tree, each with a call that needs it.
struct Held {
    const char* label;
    ComPtr<IUnknown> object;
    std::function<HRESULT()> call;
    std::function<ULONG()> lastError;
};

TEST_F(DocumentLifetimeTest, ReleasingTheDocumentDetachesEveryWrapperListAndMapOfItsTree)
{
    const auto inserted = NewElement(u"inserted", true);
    ASSERT_HR(S_OK, inserted->SetAttribute(Text(u"a").Get(), Text(u"1").Get()));
    const auto removed = NewElement(u"removed", true);
    ASSERT_HR(S_OK, root->RemoveChild(removed.Get(), nullptr));
    const auto loose = NewElement(u"loose", false);
    ComPtr<IQV_XMLDOMNode> clone;
    ASSERT_HR(S_OK, inserted->CloneNode(1, clone.Receive()));
    ComPtr<IQV_XMLDOMAttr> attribute;
    ASSERT_HR(S_OK, inserted->GetAttributeNode(Text(u"a").Get(), attribute.Receive()));
    ComPtr<IQV_XMLDOMAttr> looseAttribute;
    ASSERT_HR(S_OK, made->CreateAttribute(Text(u"b").Get(), looseAttribute.Receive()));
    ASSERT_TRUE(document.Parse("<other><imported/></other>"));
    ComPtr<IQV_XMLDOMNode> imported;
    ASSERT_HR(S_OK, made->ImportNode(Wrap(document->getDocumentElement()).Get(), 1, imported.Receive()));
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, root->GetChildNodes(children.Receive()));
    ComPtr<IQV_XMLDOMNodeList> everyElement;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(u"*").Get(), everyElement.Receive()));
    ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
    ASSERT_HR(S_OK, inserted->GetAttributes(attributes.Receive()));

    HostStringPtr text;
    ComPtr<IQV_XMLDOMNode> node;
    ULONG length = 0;
    const auto nameOf = [&](IQV_XMLDOMNode* wrapper) {
        return std::function<HRESULT()>([wrapper, &text] { return wrapper->GetNodeName(text.Receive()); });
    };
    const auto errorOf = [](auto* object) { return std::function<ULONG()>([object] { return object->GetLastErrorCode(); }); };
    Held held[] = {
        {"the document element", ComPtr<IUnknown>::Share(root.Get()), nameOf(root.Get()), errorOf(root.Get())},
        {"an element in the tree", ComPtr<IUnknown>::Share(inserted.Get()),
         [&] { return inserted->GetTagName(text.Receive()); }, errorOf(inserted.Get())},
        {"an element removed and kept", ComPtr<IUnknown>::Share(removed.Get()), nameOf(removed.Get()),
         errorOf(removed.Get())},
        {"an element never inserted", ComPtr<IUnknown>::Share(loose.Get()), nameOf(loose.Get()), errorOf(loose.Get())},
        {"a clone never inserted", ComPtr<IUnknown>::Share(clone.Get()), nameOf(clone.Get()), errorOf(clone.Get())},
        {"an attribute", ComPtr<IUnknown>::Share(attribute.Get()), [&] { return attribute->GetValue(text.Receive()); },
         errorOf(attribute.Get())},
        {"an attribute never set", ComPtr<IUnknown>::Share(looseAttribute.Get()), nameOf(looseAttribute.Get()),
         errorOf(looseAttribute.Get())},
        {"an import never inserted", ComPtr<IUnknown>::Share(imported.Get()), nameOf(imported.Get()),
         errorOf(imported.Get())},
        {"a child list", ComPtr<IUnknown>::Share(children.Get()), [&] { return children->Item(0, node.Receive()); },
         errorOf(children.Get())},
        {"a live element search", ComPtr<IUnknown>::Share(everyElement.Get()),
         [&] { return everyElement->GetLength(&length); }, errorOf(everyElement.Get())},
        {"an attribute map", ComPtr<IUnknown>::Share(attributes.Get()),
         [&] { return attributes->GetLength(&length); }, errorOf(attributes.Get())},
    };
    for (Held& each : held) {
        SCOPED_TRACE(each.label);
        ASSERT_TRUE(each.object);
        ASSERT_HR(S_OK, each.call());
    }
    const ULONG liveWithDocument = LiveObjectCount();

    made.Reset();

    // The document object went, and nothing else.
    EXPECT_EQ(LiveObjectCount(), liveWithDocument - 1);
    for (Held& each : held) {
        SCOPED_TRACE(each.label);
        EXPECT_HR(E_UNEXPECTED, each.call());
        EXPECT_EQ(each.lastError(), 2006u);
    }
    ComPtr<IQV_XMLDOMDocument> owner;
    EXPECT_RECORDED(root.Get(), root->GetOwnerDocument(owner.Receive()), 2006, kNoXercesObject);
    // The imported node's source tree is another's and stands.
    EXPECT_NE(document->getDocumentElement()->getFirstChild(), nullptr);
}

TEST_F(DocumentLifetimeTest, AWrapperKeepsItsHostValueAfterTheDocumentWent)
{
    ASSERT_HR(S_OK, root->SetUserData(0xFEEDu));
    made.Reset();
    ULONG64 value = 0;
    EXPECT_HR(S_OK, root->GetUserData(&value));
    EXPECT_EQ(value, 0xFEEDu);
}

TEST_F(DocumentLifetimeTest, AReplacedTreeIsReleasedAtOnce)
{
    const auto child = NewElement(u"child", true);
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, root->GetChildNodes(children.Receive()));

    ASSERT_HR(S_OK, made->CreateDocument(nullptr, Text(u"second").Get(), Text(u"second").Get(), nullptr, nullptr));

    HostStringPtr name;
    EXPECT_RECORDED(root.Get(), root->GetTagName(name.Receive()), 2006, kNoXercesObject);
    EXPECT_RECORDED(child.Get(), child->GetTagName(name.Receive()), 2006, kNoXercesObject);
    ULONG length = 0;
    EXPECT_RECORDED(children.Get(), children->GetLength(&length), 2006, kNoXercesObject);

    // The document object itself holds the new tree.
    ComPtr<IQV_XMLDOMNode> last;
    ASSERT_HR(S_OK, made->GetLastChild(last.Receive()));
    ASSERT_TRUE(last);
    ASSERT_HR(S_OK, last->GetNodeName(name.Receive()));
    EXPECT_HOST_TEXT(u"second", name);
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, last->GetOwnerDocument(owner.Receive()));
    EXPECT_EQ(owner.Get(), made.Get());
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(DocumentLifetimeTest, TheDocumentCountsAsALiveObjectUntilItsLastRelease)
{
    root.Reset();
    const ULONG withDocument = LiveObjectCount();
    made.Reset();
    EXPECT_EQ(LiveObjectCount(), withDocument - 1);
}

TEST_F(DocumentLifetimeTest, ADeepCloneOfTheDocumentIsANewDocumentThatOwnsItsTree)
{
    NewElement(u"child", true);
    ComPtr<IQV_XMLDOMNode> clone;
    ASSERT_HR(S_OK, made->CloneNode(1, clone.Receive()));
    auto copy = As<IQV_XMLDOMDocument>(clone.Get(), IID_IQV_XMLDOMDocument);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), made.Get());
    const auto copiedRoot = DocumentElementOf(copy.Get());
    ASSERT_TRUE(copiedRoot);
    EXPECT_NE(copiedRoot.Get(), root.Get());
    ULONG children = 0;
    ASSERT_HR(S_OK, copiedRoot->HasChildNodes(&children));
    EXPECT_EQ(children, 1u);
    // A new document object starts with the default options.
    ULONG options = 0;
    ASSERT_HR(S_OK, copy->GetDOMOptions(&options));
    EXPECT_EQ(options, ULONG{QVXML_OPT_DEFAULT});

    // The clone's tree goes with the clone, and the original stands.
    clone.Reset();
    copy.Reset();
    HostStringPtr name;
    EXPECT_RECORDED(copiedRoot.Get(), copiedRoot->GetTagName(name.Receive()), 2006, kNoXercesObject);
    ASSERT_HR(S_OK, root->GetTagName(name.Receive()));
    EXPECT_HOST_TEXT(u"root", name);
}

}  // namespace
