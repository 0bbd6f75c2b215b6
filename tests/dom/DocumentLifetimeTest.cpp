// Trees that a document object lets go: released with the object, or
// replaced by a later CreateDocument. Every wrapper, list and map the host
// still holds on such a tree answers 2006 and reads no freed memory,
// whether its node was in the tree or not.
#include <functional>

#include "DocumentTest.h"
#include "core/LiveObjects.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"

// Checks what is left in the host's hands once a tree is released. The tests gather wrappers,
// lists and maps, let the tree go by dropping the document or building another in its place, and
// call the same objects again. They rely on one ownership rule: the document object owns the tree,
// and a node wrapper does not keep the document alive. Calls that need the node must then answer
// 2006, while a value kept on the wrapper itself is still readable. The live object count shows
// that a document goes alone and at once.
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
    ComPtr<IQV_XMLDOMElement> NewElement(const WCHAR* name, bool appended)
    {
        ComPtr<IQV_XMLDOMElement> element;
        EXPECT_HR(S_OK, made->CreateElement(Text(name).Get(), element.Receive()));
        // A failed creation is reported once, above, and an empty pointer is returned without
        // being passed to AppendChild.
        if (element && appended) {
            // The second argument would receive the appended node; null says that the caller does
            // not want it.
            EXPECT_HR(S_OK, root->AppendChild(element.Get(), nullptr));
        }
        return element;
    }

    // The one reference to the document, so a Reset in a test destroys it. A test that takes
    // another must release that one as well before the tree goes.
    ComPtr<IQV_XMLDOMDocument> made;
    // Held across the document's end on purpose. It keeps the wrapper and not the tree.
    ComPtr<IQV_XMLDOMElement> root;
};

// Everything the host can hold on one tree, each with a call that needs it.
struct Held {
    const char* label;
    // Keeps the object itself alive through both rounds, which the raw pointers inside the two
    // functions do not do.
    ComPtr<IUnknown> object;
    // Run once before and once after the release. It has to be a call that reads the node or the
    // tree, since others may still succeed afterwards.
    std::function<HRESULT()> call;
    // A separate function because object is typed as IUnknown, which has no error methods.
    std::function<ULONG()> lastError;
};

TEST_F(DocumentLifetimeTest, ReleasingTheDocumentDetachesEveryWrapperListAndMapOfItsTree)
{
    const auto inserted = NewElement(QV_TEXT("inserted"), true);
    ASSERT_HR(S_OK, inserted->SetAttribute(Text(QV_TEXT("a")).Get(), Text(QV_TEXT("1")).Get()));
    const auto removed = NewElement(QV_TEXT("removed"), true);
    // Taken out of the tree but still owned by the document, so it must be detached like the rest
    // although no walk from the root would reach it.
    ASSERT_HR(S_OK, root->RemoveChild(removed.Get(), nullptr));
    const auto loose = NewElement(QV_TEXT("loose"), false);
    ComPtr<IQV_XMLDOMNode> clone;
    // Cloned after the attribute was set and before the text is appended; the copy has no parent.
    ASSERT_HR(S_OK, inserted->CloneNode(1, clone.Receive()));
    ComPtr<IQV_XMLDOMAttr> attribute;
    ASSERT_HR(S_OK, inserted->GetAttributeNode(Text(QV_TEXT("a")).Get(), attribute.Receive()));
    ComPtr<IQV_XMLDOMAttr> looseAttribute;
    ASSERT_HR(S_OK, made->CreateAttribute(Text(QV_TEXT("b")).Get(), looseAttribute.Receive()));
    ASSERT_TRUE(document.Parse("<other><imported/></other>"));
    ComPtr<IQV_XMLDOMNode> imported;
    // The source comes from the base fixture's own parsed document. Importing makes a copy that
    // belongs to made, so the copy goes with made and the source does not.
    ASSERT_HR(S_OK, made->ImportNode(Wrap(document->getDocumentElement()).Get(), 1, imported.Receive()));
    ComPtr<IQV_XMLDOMText> text;
    ASSERT_HR(S_OK, made->CreateTextNode(Text(QV_TEXT("words")).Get(), text.Receive()));
    // Puts the text into the tree, while the CDATA section, the comment and the others created
    // below stay outside it.
    ASSERT_HR(S_OK, inserted->AppendChild(text.Get(), nullptr));
    ComPtr<IQV_XMLDOMCDATASection> section;
    ASSERT_HR(S_OK, made->CreateCDATASection(Text(QV_TEXT("<raw>")).Get(), section.Receive()));
    ComPtr<IQV_XMLDOMComment> comment;
    ASSERT_HR(S_OK, made->CreateComment(Text(QV_TEXT("note")).Get(), comment.Receive()));
    ComPtr<IQV_XMLDOMProcessingInstruction> instruction;
    ASSERT_HR(S_OK, made->CreateProcessingInstruction(Text(QV_TEXT("pi")).Get(), Text(QV_TEXT("x")).Get(),
                                                      instruction.Receive()));
    ComPtr<IQV_XMLDOMEntityReference> reference;
    ASSERT_HR(S_OK, made->CreateEntityReference(Text(QV_TEXT("ref")).Get(), reference.Receive()));
    ComPtr<IQV_XMLDOMDocumentFragment> fragment;
    ASSERT_HR(S_OK, made->CreateDocumentFragment(fragment.Receive()));
    ComPtr<IQV_XMLDOMDocumentType> ownType;
    ASSERT_HR(S_OK, made->GetDocumentType(ownType.Receive()));
    ComPtr<IQV_XMLDOMDocumentType> looseType;
    // A second type beside the tree's own, to cover a document type that was not inserted.
    ASSERT_HR(S_OK, made->CreateDocumentType(Text(QV_TEXT("loose")).Get(), looseType.Receive()));
    ComPtr<IQV_XMLDOMNodeList> children;
    // This list, the search and the map are not nodes, yet they read the tree and so have to be
    // cut off from it too.
    ASSERT_HR(S_OK, root->GetChildNodes(children.Receive()));
    ComPtr<IQV_XMLDOMNodeList> everyElement;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(QV_TEXT("*")).Get(), everyElement.Receive()));
    ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
    ASSERT_HR(S_OK, inserted->GetAttributes(attributes.Receive()));

    // These three receive the results of the calls. The lambdas capture them by reference, so they
    // are declared before the table that holds the lambdas.
    HostStringPtr read;
    ComPtr<IQV_XMLDOMNode> node;
    ULONG length = 0;
    // Captures the wrapper as a raw pointer and adds no reference. It stays valid because the
    // ComPtr it came from lives to the end of the test.
    const auto nameOf = [&](IQV_XMLDOMNode* wrapper) {
        return std::function<HRESULT()>([wrapper, &read] { return wrapper->GetNodeName(read.Receive()); });
    };
    // Generic, because the objects have different interface types that offer the same error
    // method.
    const auto errorOf = [](auto* object) {
        return std::function<ULONG()>([object] { return object->GetLastErrorCode(); });
    };
    // Nineteen objects. Share adds a reference of the table's own, so the local pointers keep
    // theirs.
    Held held[] = {
        {"the document element", ComPtr<IUnknown>::Share(root.Get()), nameOf(root.Get()), errorOf(root.Get())},
        {"an element in the tree", ComPtr<IUnknown>::Share(inserted.Get()),
         [&] { return inserted->GetTagName(read.Receive()); }, errorOf(inserted.Get())},
        {"an element removed and kept", ComPtr<IUnknown>::Share(removed.Get()), nameOf(removed.Get()),
         errorOf(removed.Get())},
        {"an element never inserted", ComPtr<IUnknown>::Share(loose.Get()), nameOf(loose.Get()), errorOf(loose.Get())},
        {"a clone never inserted", ComPtr<IUnknown>::Share(clone.Get()), nameOf(clone.Get()), errorOf(clone.Get())},
        {"an attribute", ComPtr<IUnknown>::Share(attribute.Get()), [&] { return attribute->GetValue(read.Receive()); },
         errorOf(attribute.Get())},
        {"an attribute never set", ComPtr<IUnknown>::Share(looseAttribute.Get()), nameOf(looseAttribute.Get()),
         errorOf(looseAttribute.Get())},
        {"an import never inserted", ComPtr<IUnknown>::Share(imported.Get()), nameOf(imported.Get()),
         errorOf(imported.Get())},
        {"a text in the tree", ComPtr<IUnknown>::Share(text.Get()), [&] { return text->GetData(read.Receive()); },
         errorOf(text.Get())},
        {"a CDATA section never inserted", ComPtr<IUnknown>::Share(section.Get()), nameOf(section.Get()),
         errorOf(section.Get())},
        {"a comment never inserted", ComPtr<IUnknown>::Share(comment.Get()), nameOf(comment.Get()),
         errorOf(comment.Get())},
        {"a processing instruction never inserted", ComPtr<IUnknown>::Share(instruction.Get()),
         [&] { return instruction->GetTarget(read.Receive()); }, errorOf(instruction.Get())},
        {"an entity reference never inserted", ComPtr<IUnknown>::Share(reference.Get()), nameOf(reference.Get()),
         errorOf(reference.Get())},
        {"a fragment", ComPtr<IUnknown>::Share(fragment.Get()), nameOf(fragment.Get()), errorOf(fragment.Get())},
        {"the tree's document type", ComPtr<IUnknown>::Share(ownType.Get()),
         [&] { return ownType->GetName(read.Receive()); }, errorOf(ownType.Get())},
        {"a document type never inserted", ComPtr<IUnknown>::Share(looseType.Get()), nameOf(looseType.Get()),
         errorOf(looseType.Get())},
        {"a child list", ComPtr<IUnknown>::Share(children.Get()), [&] { return children->Item(0, node.Receive()); },
         errorOf(children.Get())},
        {"a live element search", ComPtr<IUnknown>::Share(everyElement.Get()),
         [&] { return everyElement->GetLength(&length); }, errorOf(everyElement.Get())},
        {"an attribute map", ComPtr<IUnknown>::Share(attributes.Get()), [&] { return attributes->GetLength(&length); },
         errorOf(attributes.Get())},
    };
    // The first round proves that the calls work while the tree stands. Without it, a call that
    // fails for some other reason could pass for a detached one.
    for (Held& each : held) {
        SCOPED_TRACE(each.label);
        ASSERT_TRUE(each.object);
        ASSERT_HR(S_OK, each.call());
    }
    // Taken after the first round, so anything those calls created, such as the child now in node,
    // is already counted.
    const ULONG liveWithDocument = LiveObjectCount();

    // The last reference to the document. All nineteen objects are still held, and none of them
    // may delay the release of the tree.
    made.Reset();

    // The document object went, and nothing else.
    EXPECT_EQ(LiveObjectCount(), liveWithDocument - 1);
    for (Held& each : held) {
        SCOPED_TRACE(each.label);
        EXPECT_HR(E_UNEXPECTED, each.call());
        // The record is kept by the wrapper and not by the tree, so the cause can still be read.
        EXPECT_EQ(each.lastError(), 2006u);
    }
    ComPtr<IQV_XMLDOMDocument> owner;
    // Asking for the owner is refused as well, rather than answered with an empty pointer, which
    // would mean a node that has no document.
    EXPECT_RECORDED(root.Get(), root->GetOwnerDocument(owner.Receive()), 2006, kNoXercesObject);
    // The imported node's source tree is another's and stands.
    EXPECT_NE(document->getDocumentElement()->getFirstChild(), nullptr);
}

TEST_F(DocumentLifetimeTest, AnImplementationObjectOutlivesTheDocumentThatGaveIt)
{
    ComPtr<IQV_XMLDOMImplementation> implementation;
    ASSERT_HR(S_OK, made->GetImplementation(implementation.Receive()));
    made.Reset();
    ULONG has = 0;
    // The feature query needs no tree, so it works as before.
    EXPECT_HR(S_OK, implementation->HasFeature(Text(QV_TEXT("Core")).Get(), Text(QV_TEXT("")).Get(), &has));
    EXPECT_EQ(has, 1u);
    ComPtr<IQV_XMLDOMDocument> another;
    // The new document does not depend on the one that gave the implementation, which was released
    // above.
    EXPECT_HR(S_OK,
              implementation->CreateDocument(nullptr, Text(QV_TEXT("another")).Get(), nullptr, another.Receive()));
    EXPECT_TRUE(another);
}

TEST_F(DocumentLifetimeTest, AWrapperKeepsItsHostValueAfterTheDocumentWent)
{
    ASSERT_HR(S_OK, root->SetUserData(0xFEEDu));
    made.Reset();
    ULONG64 value = 0;
    // Succeeds where GetTagName would answer 2006: the value is stored with the wrapper, and no
    // node is needed to read it.
    EXPECT_HR(S_OK, root->GetUserData(&value));
    EXPECT_EQ(value, 0xFEEDu);
}

TEST_F(DocumentLifetimeTest, AReplacedTreeIsReleasedAtOnce)
{
    const auto child = NewElement(QV_TEXT("child"), true);
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, root->GetChildNodes(children.Receive()));

    // Called on the document object itself, not on an implementation. The object stays and its
    // tree is exchanged, so the host's pointer in made remains good.
    ASSERT_HR(S_OK, made->CreateDocument(nullptr, Text(QV_TEXT("second")).Get(), Text(QV_TEXT("second")).Get(), nullptr,
                                         nullptr));

    HostStringPtr name;
    // The old root is detached although the document object it came from still lives. A living
    // document is therefore no sign that its older wrappers still work.
    EXPECT_RECORDED(root.Get(), root->GetTagName(name.Receive()), 2006, kNoXercesObject);
    EXPECT_RECORDED(child.Get(), child->GetTagName(name.Receive()), 2006, kNoXercesObject);
    ULONG length = 0;
    // A list is bound to the tree it was taken from and does not move over to the new one.
    EXPECT_RECORDED(children.Get(), children->GetLength(&length), 2006, kNoXercesObject);

    // The document object itself holds the new tree.
    ComPtr<IQV_XMLDOMNode> last;
    ASSERT_HR(S_OK, made->GetLastChild(last.Receive()));
    ASSERT_TRUE(last);
    ASSERT_HR(S_OK, last->GetNodeName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("second"), name);
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, last->GetOwnerDocument(owner.Receive()));
    // The new tree reports the same document object as its owner, so the exchange made no second
    // one.
    EXPECT_EQ(owner.Get(), made.Get());
    // The refusals above were recorded on the wrappers that were called. The document's own record
    // still says that nothing failed.
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(DocumentLifetimeTest, TheDocumentCountsAsALiveObjectUntilItsLastRelease)
{
    // Released before the count is taken, so the drop measured below is the document's alone.
    root.Reset();
    const ULONG withDocument = LiveObjectCount();
    made.Reset();
    EXPECT_EQ(LiveObjectCount(), withDocument - 1);
}

TEST_F(DocumentLifetimeTest, ADeepCloneOfTheDocumentIsANewDocumentThatOwnsItsTree)
{
    // The returned wrapper is dropped at once. The element stays, because the tree owns it, and
    // gives the deep clone something to copy.
    NewElement(QV_TEXT("child"), true);
    ComPtr<IQV_XMLDOMNode> clone;
    ASSERT_HR(S_OK, made->CloneNode(1, clone.Receive()));
    // A second reference to the same object as clone, under its document interface. Both have to
    // be released before the copy goes.
    auto copy = As<IQV_XMLDOMDocument>(clone.Get(), IID_IQV_XMLDOMDocument);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), made.Get());
    const auto copiedRoot = DocumentElementOf(copy.Get());
    ASSERT_TRUE(copiedRoot);
    // The clone has nodes of its own, so nothing in it leads back into the original tree.
    EXPECT_NE(copiedRoot.Get(), root.Get());
    ULONG children = 0;
    ASSERT_HR(S_OK, copiedRoot->HasChildNodes(&children));
    // The child came along because the clone was asked for with 1, which makes it deep.
    EXPECT_EQ(children, 1u);
    // A new document object starts with the default options.
    ULONG options = 0;
    ASSERT_HR(S_OK, copy->GetDOMOptions(&options));
    EXPECT_EQ(options, ULONG{QVXML_OPT_DEFAULT});

    // The clone's tree goes with the clone, and the original stands.
    clone.Reset();
    // Now the copy has no holder left. Its root wrapper is still in copiedRoot and must answer
    // 2006 below.
    copy.Reset();
    HostStringPtr name;
    EXPECT_RECORDED(copiedRoot.Get(), copiedRoot->GetTagName(name.Receive()), 2006, kNoXercesObject);
    // The other half of the rule: releasing the copy did not touch the tree it was made from.
    ASSERT_HR(S_OK, root->GetTagName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), name);
}

}  // namespace
