// The DOM implementation object: features, new document types and new
// documents made without parsing, Xerces' refusals, and the life of the
// types and trees it makes.
#include <cstdint>

#include "DocumentTest.h"
#include "core/LiveObjects.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"

// Exercises the object that answers feature queries and makes document types and documents with no
// parser involved. The fixture takes it from a document that is gone before a test body runs, so
// it has to work alone. A new type starts without an owner, and a successful CreateDocument moves
// it into the new tree, after which it shares that tree's life. Failed calls are read back through
// the error record the object keeps, and a refused type must remain usable.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::kInvalidPointer;

class DOMImplementationTest : public qvx::test::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // A local, so the document is released when SetUp returns.
        const auto made = BuiltDocument();
        ASSERT_TRUE(made);
        ASSERT_HR(S_OK, made->GetImplementation(implementation.Receive()));
        ASSERT_TRUE(implementation);
        // The implementation outlives the document that gave it.
    }

    ComPtr<IQV_XMLDOMDocumentType> NewType(const WCHAR* name, const WCHAR* publicId = QV_TEXT(""),
                                           const WCHAR* systemId = QV_TEXT(""))
    {
        ComPtr<IQV_XMLDOMDocumentType> type;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The Text temporaries last until the end of the statement, so the
        // strings outlive the call that reads them.
        EXPECT_HR(S_OK, implementation->CreateDocumentType(Text(name).Get(), Text(publicId).Get(), Text(systemId).Get(),
                                                           type.Receive()));
        return type;
    }

    ComPtr<IQV_XMLDOMImplementation> implementation;
};

TEST_F(DOMImplementationTest, QueryInterfaceAnswersItsOneInterface)
{
    const auto unknown = As<IUnknown>(implementation.Get(), IID_IUnknown);
    // COM identity: the IUnknown pointer of an object has to be the same however it is asked for,
    // and here it is also the address of the one interface.
    EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(implementation.Get()));
    EXPECT_SUPPORTS(implementation, IID_IQV_XMLDOMImplementation);
    EXPECT_NOT_SUPPORTS(implementation, IID_IQV_XMLDOMNode);
    EXPECT_NOT_SUPPORTS(implementation, IID_IQV_XMLDOMDocument);
    // A null out is answered with E_POINTER here, while the object's own methods record 2003 for
    // it.
    EXPECT_HR(E_POINTER, implementation->QueryInterface(IID_IUnknown, nullptr));
}

TEST_F(DOMImplementationTest, TheImplementationCountsAsALiveObject)
{
    const ULONG with = LiveObjectCount();
    // Drops the last reference, which must destroy the object at once for the count to fall by
    // one.
    implementation.Reset();
    EXPECT_EQ(LiveObjectCount(), with - 1);
}

TEST_F(DOMImplementationTest, HasFeatureAsksXercesAndWritesOnlyAfterIt)
{
    // Neither of the two answers 0 and 1, so the value shows whether the method wrote anything.
    ULONG has = 7;
    ASSERT_HR(S_OK, implementation->HasFeature(Text(QV_TEXT("Core")).Get(), Text(QV_TEXT("2.0")).Get(), &has));
    EXPECT_EQ(has, 1u);
    // An empty version asks for any version.
    ASSERT_HR(S_OK, implementation->HasFeature(Text(QV_TEXT("XML")).Get(), Text(QV_TEXT("")).Get(), &has));
    EXPECT_EQ(has, 1u);
    // An unknown feature is an answer and not an error: the call succeeds and writes 0.
    ASSERT_HR(S_OK, implementation->HasFeature(Text(QV_TEXT("Teleportation")).Get(), Text(QV_TEXT("")).Get(), &has));
    EXPECT_EQ(has, 0u);

    // Set again because the calls above overwrote it. The refused calls below must leave the 7 in
    // place.
    has = 7;
    // A null version is refused even though an empty one is accepted, so a host has to pass a
    // string to mean any version.
    EXPECT_RECORDED(implementation.Get(), implementation->HasFeature(Text(QV_TEXT("Core")).Get(), nullptr, &has), 2003,
                    kInvalidPointer);
    EXPECT_EQ(has, 7u);
    EXPECT_RECORDED(implementation.Get(), implementation->HasFeature(nullptr, Text(QV_TEXT("")).Get(), &has), 2003,
                    kInvalidPointer);
    EXPECT_RECORDED(implementation.Get(),
                    implementation->HasFeature(Text(QV_TEXT("Core")).Get(), Text(QV_TEXT("")).Get(), nullptr), 2003,
                    kInvalidPointer);
}

TEST_F(DOMImplementationTest, ANewDocumentTypeBelongsToNoDocument)
{
    const auto type = NewType(QV_TEXT("book"), QV_TEXT("-//QV//DTD Book//EN"), QV_TEXT("book.dtd"));
    ASSERT_TRUE(type);
    // The caller holds the single reference; the implementation keeps none on the types it makes.
    EXPECT_REF(type, 1u);
    HostStringPtr text;
    ASSERT_HR(S_OK, type->GetName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("book"), text);
    ASSERT_HR(S_OK, type->GetSystemId(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("book.dtd"), text);
    ComPtr<IQV_XMLDOMDocument> owner;
    // Having no owner is reported as success with an empty pointer, so callers must test the
    // pointer and not just the result.
    ASSERT_HR(S_OK, type->GetOwnerDocument(owner.Receive()));
    EXPECT_FALSE(owner);
    // Released with its last wrapper: the leak gate and the sanitizer see to it.
}

TEST_F(DOMImplementationTest, ATypeOfNoDocumentCanBeImportedIntoOne)
{
    const auto type = NewType(QV_TEXT("book"), QV_TEXT("-//QV//DTD Book//EN"), QV_TEXT("book.dtd"));
    const auto made = BuiltDocument();
    ComPtr<IQV_XMLDOMNode> copy;
    // Import copies. The type passed in is not moved, which is what sets this apart from giving it
    // to CreateDocument.
    ASSERT_HR(S_OK, made->ImportNode(type.Get(), 1, copy.Receive()));
    ASSERT_TRUE(copy);
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, copy->GetOwnerDocument(owner.Receive()));
    // The same document wrapper, not merely one for the same tree.
    EXPECT_EQ(owner.Get(), made.Get());
    HostStringPtr name;
    ASSERT_HR(S_OK, copy->GetNodeName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("book"), name);
    // The source still belongs to no document.
    ASSERT_HR(S_OK, type->GetOwnerDocument(owner.Receive()));
    EXPECT_FALSE(owner);
}

TEST_F(DOMImplementationTest, XercesRefusalsOfANewDocumentTypeAreRecorded)
{
    struct Case {
        const WCHAR* name;
        // The code expected in the error record. Here it is the DOM exception code, 5 or 14, while
        // the wrapper's own refusals use numbers from 2000 up.
        ULONG code;
        const WCHAR* message;
    };
    // The codes separate two kinds of bad name. "1book" starts with a digit, which no XML name
    // may, and gives 5. "a:b:c" has legal characters throughout but two colons, so it is no
    // qualified name and gives 14.
    const Case cases[] = {
        // clang-format off
        {QV_TEXT("1book"), 5,
         QV_TEXT("INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMImplementation::CreateDocumentType().")},
        // clang-format on
        // clang-format off
        {QV_TEXT(""), 5,
         QV_TEXT("INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMImplementation::CreateDocumentType().")},
        // clang-format on
        // clang-format off
        {QV_TEXT("a:b:c"), 14,
         QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMImplementation::CreateDocumentType().")},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qvx::test::Utf8(c.name));
        ComPtr<IQV_XMLDOMDocumentType> type;
        // The message is built from the error's name and the method it occurred in, so renaming
        // either changes the text that hosts read.
        EXPECT_RECORDED(implementation.Get(),
                        implementation->CreateDocumentType(Text(c.name).Get(), Text(QV_TEXT("")).Get(),
                                                           Text(QV_TEXT("")).Get(), type.Receive()),
                        c.code, c.message);
        EXPECT_FALSE(type);
    }
    // Every argument is required.
    ComPtr<IQV_XMLDOMDocumentType> type;
    // Named, and not a temporary, because several calls below share it. Each of them passes one
    // null and is otherwise valid, so the null alone accounts for the refusal.
    const auto empty = Text(QV_TEXT(""));
    EXPECT_RECORDED(implementation.Get(),
                    implementation->CreateDocumentType(Text(QV_TEXT("b")).Get(), nullptr, empty.Get(), type.Receive()),
                    2003, kInvalidPointer);
    EXPECT_RECORDED(implementation.Get(),
                    implementation->CreateDocumentType(Text(QV_TEXT("b")).Get(), empty.Get(), nullptr, type.Receive()),
                    2003, kInvalidPointer);
    EXPECT_RECORDED(implementation.Get(),
                    implementation->CreateDocumentType(Text(QV_TEXT("b")).Get(), empty.Get(), empty.Get(), nullptr),
                    2003, kInvalidPointer);
}

TEST_F(DOMImplementationTest, ANewDocumentWithoutANamespaceOrType)
{
    ComPtr<IQV_XMLDOMDocument> made;
    // Null is allowed for the namespace and for the type; the name alone is enough for a document.
    ASSERT_HR(S_OK, implementation->CreateDocument(nullptr, Text(QV_TEXT("root")).Get(), nullptr, made.Receive()));
    ASSERT_TRUE(made);
    EXPECT_REF(made, 1u);
    const auto root = DocumentElementOf(made.Get());
    ASSERT_TRUE(root);
    HostStringPtr text;
    ASSERT_HR(S_OK, root->GetTagName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), text);
    ASSERT_HR(S_OK, root->GetNamespaceURI(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), text);
    ComPtr<IQV_XMLDOMDocumentType> type;
    ASSERT_HR(S_OK, made->GetDocumentType(type.Receive()));
    // A document made without a type answers with success and no type, not with an error.
    EXPECT_FALSE(type);
    // A document object of its own, with the default options.
    ULONG options = 0;
    ASSERT_HR(S_OK, made->GetDOMOptions(&options));
    EXPECT_EQ(options, ULONG{QVXML_OPT_DEFAULT});
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, root->GetOwnerDocument(owner.Receive()));
    // The root leads back to the wrapper the host was given, so the tree and the document object
    // are tied together from the start.
    EXPECT_EQ(owner.Get(), made.Get());
}

TEST_F(DOMImplementationTest, ANewDocumentTakesTheTypeAndItsWrapperFollows)
{
    const auto type = NewType(QV_TEXT("root"));
    // Custom data sits on this wrapper, which makes it a marker: finding it later shows that the
    // document did not make a fresh wrapper for the type.
    ASSERT_HR(S_OK, type->SetCustomData(Text(QV_TEXT("custom")).Get()));
    ComPtr<IQV_XMLDOMDocument> made;
    // The prefix q needs the namespace given beside it. The same name with a null namespace is
    // refused with 14 in a later test.
    ASSERT_HR(S_OK, implementation->CreateDocument(Text(QV_TEXT("urn:q")).Get(), Text(QV_TEXT("q:root")).Get(),
                                                   type.Get(), made.Receive()));
    ASSERT_TRUE(made);

    // The host's type wrapper reports the new document as its owner, and the
    // document hands out that same wrapper, custom data and all.
    ComPtr<IQV_XMLDOMDocument> owner;
    ASSERT_HR(S_OK, type->GetOwnerDocument(owner.Receive()));
    EXPECT_EQ(owner.Get(), made.Get());
    ComPtr<IQV_XMLDOMDocumentType> found;
    ASSERT_HR(S_OK, made->GetDocumentType(found.Receive()));
    // Pointer equality: one node has one wrapper, even after the node has changed owner.
    EXPECT_EQ(found.Get(), type.Get());
    HostStringPtr text;
    ASSERT_HR(S_OK, found->GetCustomData(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("custom"), text);
    ASSERT_HR(S_OK, DocumentElementOf(made.Get())->GetNamespaceURI(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("urn:q"), text);

    // It belongs to that tree now, and goes with it.
    owner.Reset();
    found.Reset();
    // This has to be the last reference to the document, which is why owner is reset first. If
    // owner still held one, the tree would stand and the type would go on answering.
    made.Reset();
    // The wrapper outlives its node and answers 2006, although the host created the type before
    // the document existed.
    EXPECT_RECORDED(type.Get(), type->GetName(text.Receive()), 2006, qvx::test::kNoXercesObject);
}

TEST_F(DOMImplementationTest, XercesRefusalsOfANewDocumentAreRecordedAndTheTypeStaysWhole)
{
    // One type serves all the cases and the successful call at the end, so a refusal that used it
    // up or damaged it would show in the next use.
    const auto type = NewType(QV_TEXT("root"));
    struct Case {
        const char* label;
        const WCHAR* namespaceURI;
        const WCHAR* name;
        ULONG code;
        const WCHAR* message;
    };
    // "1root" fails on its first character with 5. "q:root" is well formed but has a prefix and no
    // namespace, so it gives 14. "q:" has a namespace but nothing after the colon, and also gives
    // 14.
    const Case cases[] = {
        // clang-format off
        {"a bad character", nullptr, QV_TEXT("1root"), 5,
         QV_TEXT("INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMImplementation::CreateDocument().")},
        // clang-format on
        // clang-format off
        {"a prefix without a namespace", nullptr, QV_TEXT("q:root"), 14,
         QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMImplementation::CreateDocument().")},
        // clang-format on
        // clang-format off
        {"a malformed name", QV_TEXT("urn:q"), QV_TEXT("q:"), 14,
         QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMImplementation::CreateDocument().")},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A case without a namespace passes an empty holder, since Text is only given real
        // strings.
        const HostStringPtr uri = c.namespaceURI ? Text(c.namespaceURI) : HostStringPtr();
        // An address that is neither null nor a real object, to show that the method clears the
        // out on failure. It is a raw pointer because a ComPtr would try to release the value.
        IQV_XMLDOMDocument* made = reinterpret_cast<IQV_XMLDOMDocument*>(std::uintptr_t{1});
        EXPECT_RECORDED(implementation.Get(),
                        implementation->CreateDocument(uri.Get(), Text(c.name).Get(), type.Get(), &made), c.code,
                        c.message);
        EXPECT_EQ(made, nullptr);
        // The type is still of no document, whole and usable.
        ComPtr<IQV_XMLDOMDocument> owner;
        // Checked after each refusal, so a type left half attached is caught in the case that
        // caused it.
        ASSERT_HR(S_OK, type->GetOwnerDocument(owner.Receive()));
        EXPECT_FALSE(owner);
    }
    ComPtr<IQV_XMLDOMDocument> made;
    // Succeeds with the type that was in the three refused calls, which proves that it was still
    // free to be taken.
    ASSERT_HR(S_OK, implementation->CreateDocument(nullptr, Text(QV_TEXT("root")).Get(), type.Get(), made.Receive()));
    HostStringPtr name;
    ASSERT_HR(S_OK, type->GetName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), name);
}

TEST_F(DOMImplementationTest, ATypeThatAnotherDocumentHoldsIsAWrongDocumentError)
{
    const auto type = NewType(QV_TEXT("root"));
    ComPtr<IQV_XMLDOMDocument> first;
    // Takes the type. The variable first stays in scope, so the type still has a living owner when
    // the second call is refused.
    ASSERT_HR(S_OK, implementation->CreateDocument(nullptr, Text(QV_TEXT("root")).Get(), type.Get(), first.Receive()));
    ComPtr<IQV_XMLDOMDocument> second;
    EXPECT_RECORDED(
        implementation.Get(),
        // clang-format off
                    implementation->CreateDocument(nullptr, Text(QV_TEXT("root")).Get(), type.Get(), second.Receive()), 4,
                    QV_TEXT("WRONG DOCUMENT ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMImplementation::CreateDocument()."));
    // clang-format on
    EXPECT_FALSE(second);

    // So is one that a document made itself.
    const auto other = BuiltDocument(QV_TEXT("other"));
    ComPtr<IQV_XMLDOMDocumentType> made;
    // The type is created by the document but not inserted. Its owner is what counts, so it is
    // refused with the same code 4 as one that sits in a tree.
    ASSERT_HR(S_OK, other->CreateDocumentType(Text(QV_TEXT("made")).Get(), made.Receive()));
    EXPECT_RECORDED(
        implementation.Get(),
        // clang-format off
                    implementation->CreateDocument(nullptr, Text(QV_TEXT("root")).Get(), made.Get(), second.Receive()), 4,
                    QV_TEXT("WRONG DOCUMENT ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMImplementation::CreateDocument()."));
    // clang-format on
}

TEST_F(DOMImplementationTest, CreateDocumentNeedsANameAndAnOut)
{
    ComPtr<IQV_XMLDOMDocument> made;
    // The name is null while the out is good; the call after it has these the other way round, so
    // each check is seen by itself.
    EXPECT_RECORDED(implementation.Get(), implementation->CreateDocument(nullptr, nullptr, nullptr, made.Receive()),
                    2003, kInvalidPointer);
    EXPECT_RECORDED(implementation.Get(),
                    implementation->CreateDocument(nullptr, Text(QV_TEXT("root")).Get(), nullptr, nullptr), 2003,
                    kInvalidPointer);
}

TEST_F(DOMImplementationTest, TheErrorMethodsAnswerTheRecord)
{
    // Nothing has failed yet on this object, and 0 stands for that state.
    EXPECT_EQ(implementation->GetLastErrorCode(), 0u);
    HostStringPtr message;
    // The return value is the recorded code and the out gets the matching message, so one call
    // reads both.
    EXPECT_EQ(implementation->GetLastErrorString(message.Receive()), 0u);
    EXPECT_HOST_TEXT(QV_TEXT("NO EXCEPTION OCCURRED."), message);
    ULONG has = 0;
    // Fails on purpose to fill the record. Reading it below does not clear it.
    EXPECT_HR(E_UNEXPECTED, implementation->HasFeature(nullptr, nullptr, &has));
    EXPECT_EQ(implementation->GetLastErrorString(message.Receive()), 2003u);
    EXPECT_HOST_TEXT(kInvalidPointer, message);
    // A null out fails inside the conversion, which replaces the record.
    EXPECT_EQ(implementation->GetLastErrorString(nullptr), 2010u);
    // The failed read returned 2010 but left 2000 in the record, so the 2003 from before is lost.
    // For that reason this step has to come last.
    EXPECT_EQ(implementation->GetLastErrorCode(), 2000u);
}

}  // namespace
