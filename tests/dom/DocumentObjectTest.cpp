// The document object: a new one, its options word, CreateDocument with its
// records, and the creation of nodes, through its interface as the host
// calls it.
#include <cstdint>
#include <functional>
#include <string>

#include "DocumentTest.h"

// Calls document objects from NewDocument and BuiltDocument and checks, as each case needs, the
// HRESULT, the out argument and the recorded error code and message. NewDocument gives a document
// without a tree, so calls that need one record 2006; BuiltDocument gives one that has a tree, so
// creations succeed. Where the interface does not show a state, TreeOf reaches the Xerces document
// underneath. The node-creation tests run over tables: a Creation row wraps one method in a
// uniform signature, the test takes over the reference it returns, and ExpectNewNodeOf checks what
// new nodes share.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::kInvalidPointer;
using qvx::test::kNoXercesObject;

class DocumentObjectTest : public qvx::test::DocumentTest {};

// A pointer no call may leave in an out argument.
template <class T>
T* Sentinel()
{
    // Address 1 is neither null nor an object, so it may be compared but not dereferenced or
    // released. A call that leaves its out argument untouched fails the comparison with nullptr
    // that follows.
    return reinterpret_cast<T*>(std::uintptr_t{1});
}

TEST_F(DocumentObjectTest, ANewDocumentHasTheDefaultOptionsAndNoTree)
{
    const auto made = NewDocument();
    ASSERT_TRUE(made);
    ULONG options = 0;
    EXPECT_HR(S_OK, made->GetDOMOptions(&options));
    // The literal is checked beside the named constant, so that changing the value of
    // QVXML_OPT_DEFAULT fails here even though the next line would still pass.
    EXPECT_EQ(options, 0x5Bu);
    EXPECT_EQ(options, ULONG{QVXML_OPT_DEFAULT});
    // A null out argument is accepted here with S_OK, unlike in the creation calls below, which
    // record 2003 for it.
    EXPECT_HR(S_OK, made->GetDOMOptions(nullptr));

    // Node creation checks its arguments first, then the tree.
    IQV_XMLDOMElement* element = Sentinel<IQV_XMLDOMElement>();
    // Both arguments are good, so the missing tree is what gets recorded. The out argument must be
    // null after the failure, or the host could release a pointer it was never given.
    EXPECT_RECORDED(made.Get(), made->CreateElement(Text(QV_TEXT("a")).Get(), &element), 2006, kNoXercesObject);
    EXPECT_EQ(element, nullptr);
    // Either null argument gives 2003 on the same treeless document that gave 2006 above; that
    // difference is what proves the order of the checks.
    EXPECT_RECORDED(made.Get(), made->CreateElement(Text(QV_TEXT("a")).Get(), nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(made.Get(), made->CreateElement(nullptr, &element), 2003, kInvalidPointer);

    // So do the node slots and navigation.
    HostStringPtr name;
    EXPECT_RECORDED(made.Get(), made->GetNodeName(name.Receive()), 2006, kNoXercesObject);
    ComPtr<IQV_XMLDOMElement> root;
    EXPECT_RECORDED(made.Get(), made->GetDocumentElement(root.Receive()), 2006, kNoXercesObject);
    EXPECT_RECORDED(made.Get(), made->GetDocumentElement(nullptr), 2003, kInvalidPointer);
}

TEST_F(DocumentObjectTest, TheOptionsWordKeepsEveryBit)
{
    const auto made = NewDocument();
    for (const ULONG value :
         {ULONG{0xFFFFFFFFu}, ULONG{0u}, ULONG{0x400u}, ULONG{QVXML_OPT_NAMESPACES | QVXML_OPT_NOINDENT}}) {
        EXPECT_HR(S_OK, made->SetDOMOptions(value));
        ULONG options = 7;
        EXPECT_HR(S_OK, made->GetDOMOptions(&options));
        EXPECT_EQ(options, value);
    }
    EXPECT_HR(S_OK, made->Reserved());
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(DocumentObjectTest, ADocumentThatHasATreeLoadsNothing)
{
    const auto made = BuiltDocument();
    // S_FALSE counts as success for SUCCEEDED, and no error is recorded either, so a caller that
    // tests only for failure cannot tell this refusal from a load.
    EXPECT_HR(S_FALSE, made->LoadDocument(Text(QV_TEXT("file.xml")).Get()));
    EXPECT_HR(S_FALSE, made->LoadDocumentFromMemory(Text(QV_TEXT("<a/>")).Get()));
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(DocumentObjectTest, TheErrorCollectionIsMadeWithTheDocumentAndIsTheSameEachTime)
{
    // The count is compared with its earlier value, so collections that the factory made before
    // this point do not matter.
    const ULONG before = factory.CreateCollectionCalls();
    // Not const as in most other tests, because the document is released by hand below.
    auto made = NewDocument();
    EXPECT_EQ(factory.CreateCollectionCalls(), before + 1);
    ComPtr<IQV_HostCollection> errors;
    ComPtr<IQV_HostCollection> again;
    ASSERT_HR(S_OK, made->GetParseErrors(errors.Receive()));
    ASSERT_TRUE(errors);
    ASSERT_HR(S_OK, made->GetParseErrors(again.Receive()));
    EXPECT_EQ(again.Get(), errors.Get());
    EXPECT_REF(errors, 3u);  // the document's and these two
    // Both a null out argument and a null listener are accepted with S_OK.
    EXPECT_HR(S_OK, made->GetParseErrors(nullptr));
    EXPECT_HR(S_OK, made->SetParseErrorListener(nullptr, 7));

    // The document gives its reference back as it goes.
    again.Reset();
    made.Reset();
    EXPECT_REF(errors, 1u);
}

TEST_F(DocumentObjectTest, ADocumentMadeWithoutAFactoryHasNoErrorCollection)
{
    // The factory is taken away only while the document is being made, which is when the
    // collection is created.
    ASSERT_HR(S_OK, QV_SetObjectFactory(nullptr));
    const auto made = NewDocument();
    // Put back before made is checked, so an early return there leaves the factory in place. It
    // also means GetParseErrors runs with a factory available and still gives null: the collection
    // is not made late on demand.
    ASSERT_HR(S_OK, QV_SetObjectFactory(&factory));
    ASSERT_TRUE(made);
    IQV_HostCollection* errors = Sentinel<IQV_HostCollection>();
    // A missing collection is reported as S_OK with a null pointer, so a host has to test the
    // pointer and not just the result.
    EXPECT_HR(S_OK, made->GetParseErrors(&errors));
    EXPECT_EQ(errors, nullptr);
}

TEST_F(DocumentObjectTest, QueryInterfaceAnswersTheDocumentAndTheNodeInterface)
{
    const auto made = NewDocument();
    const auto unknown = As<IUnknown>(made.Get(), IID_IUnknown);
    EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(made.Get()));
    const auto node = As<IQV_XMLDOMNode>(made.Get(), IID_IQV_XMLDOMNode);
    ASSERT_TRUE(node);
    EXPECT_EQ(As<IQV_XMLDOMDocument>(node.Get(), IID_IQV_XMLDOMDocument).Get(), made.Get());
    EXPECT_REF(made, 3u);  // the test's, unknown's and node's
    for (const IID* other :
         {&IID_IQV_XMLDOMElement, &IID_IQV_XMLDOMDocumentType, &IID_IQV_XMLDOMImplementation, &IID_IClassFactory}) {
        EXPECT_NOT_SUPPORTS(made, *other);
    }
}

TEST_F(DocumentObjectTest, CreateDocumentRecordsWhichNameIsMissing)
{
    const auto made = NewDocument();
    // clang-format off
    EXPECT_RECORDED(made.Get(), made->CreateDocument(nullptr, nullptr, Text(QV_TEXT("t")).Get(), nullptr, nullptr), 2003,
                    QV_TEXT("A SUPPLIED POINTER IS INVALID. EXCEPTION OCCURRED IN FUNCTION: ")
                    QV_TEXT("CQV_XMLDOMDocument::CreateDocument(). EXTRA INFORMATION: pDoumentElementQualifiedName."));
    // clang-format on
    // clang-format off
    EXPECT_RECORDED(made.Get(), made->CreateDocument(nullptr, Text(QV_TEXT("e")).Get(), nullptr, nullptr, nullptr), 2003,
                    QV_TEXT("A SUPPLIED POINTER IS INVALID. EXCEPTION OCCURRED IN FUNCTION: ")
                    QV_TEXT("CQV_XMLDOMDocument::CreateDocument(). EXTRA INFORMATION: pDocumentTypeQualifiedName."));
    // clang-format on
    // The element's name is asked for first.
    EXPECT_RECORDED(made.Get(), made->CreateDocument(nullptr, nullptr, nullptr, nullptr, nullptr), 2003,
                    // clang-format off
                    QV_TEXT("A SUPPLIED POINTER IS INVALID. EXCEPTION OCCURRED IN FUNCTION: ")
                    QV_TEXT("CQV_XMLDOMDocument::CreateDocument(). EXTRA INFORMATION: pDoumentElementQualifiedName."));
    // clang-format on
}

TEST_F(DocumentObjectTest, CreateDocumentBuildsATreeOfADocumentTypeAndADocumentElement)
{
    const auto made = NewDocument();
    ASSERT_HR(S_OK, made->CreateDocument(Text(QV_TEXT("")).Get(), Text(QV_TEXT("root")).Get(),
                                         Text(QV_TEXT("root")).Get(), nullptr, nullptr));

    const auto root = DocumentElementOf(made.Get());
    ASSERT_TRUE(root);
    HostStringPtr text;
    ASSERT_HR(S_OK, root->GetTagName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), text);
    ASSERT_HR(S_OK, root->GetNamespaceURI(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), text);
    // The document element is the last child, after the document type.
    ComPtr<IQV_XMLDOMNode> last;
    ASSERT_HR(S_OK, made->GetLastChild(last.Receive()));
    EXPECT_EQ(As<IQV_XMLDOMElement>(last.Get(), IID_IQV_XMLDOMElement).Get(), root.Get());

    DOMDocument* const tree = TreeOf(made.Get());
    ASSERT_NE(tree->getDoctype(), nullptr);
    EXPECT_EQ(tree->getFirstChild(), tree->getDoctype());
    EXPECT_U16_EQ(QV_TEXT("root"), tree->getDoctype()->getName());
    EXPECT_EQ(tree->getDoctype()->getPublicId(), nullptr);
    EXPECT_EQ(tree->getDoctype()->getSystemId(), nullptr);
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(DocumentObjectTest, CreateDocumentGivesTheElementItsNamespaceAndTheTypeItsIds)
{
    const auto made = NewDocument();
    ASSERT_HR(S_OK, made->CreateDocument(Text(QV_TEXT("urn:q")).Get(), Text(QV_TEXT("q:root")).Get(),
                                         Text(QV_TEXT("q:root")).Get(), Text(QV_TEXT("-//Q//DTD Root//EN")).Get(),
                                         Text(QV_TEXT("root.dtd")).Get()));
    const auto root = DocumentElementOf(made.Get());
    ASSERT_TRUE(root);
    HostStringPtr text;
    ASSERT_HR(S_OK, root->GetNamespaceURI(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("urn:q"), text);
    ASSERT_HR(S_OK, root->GetPrefix(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("q"), text);
    const DOMDocumentType* const type = TreeOf(made.Get())->getDoctype();
    ASSERT_NE(type, nullptr);
    EXPECT_U16_EQ(QV_TEXT("-//Q//DTD Root//EN"), type->getPublicId());
    EXPECT_U16_EQ(QV_TEXT("root.dtd"), type->getSystemId());
}

TEST_F(DocumentObjectTest, CreateDocumentRecordsTheNamesXercesRefusesAndKeepsTheTreeItHad)
{
    struct Case {
        const char* label;
        const WCHAR* namespaceURI;
        const WCHAR* elementName;
        const WCHAR* typeName;
        ULONG code;
        const WCHAR* message;
    };
    const Case cases[] = {
        // clang-format off
        {"element name with a bad character", nullptr, QV_TEXT("1root"), QV_TEXT("root"), 5,
         QV_TEXT("INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMDocument::CreateDocument().")},
        // clang-format on
        // clang-format off
        {"document type name with a bad character", nullptr, QV_TEXT("root"), QV_TEXT("ro ot"), 5,
         QV_TEXT("INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMDocument::CreateDocument().")},
        // clang-format on
        // clang-format off
        {"empty document type name", nullptr, QV_TEXT("root"), QV_TEXT(""), 5,
         QV_TEXT("INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMDocument::CreateDocument().")},
        // clang-format on
        // clang-format off
        {"prefix without a namespace", nullptr, QV_TEXT("q:root"), QV_TEXT("root"), 14,
         QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMDocument::CreateDocument().")},
        // clang-format on
        // clang-format off
        {"namespace without an element", QV_TEXT("urn:q"), QV_TEXT(""), QV_TEXT("root"), 14,
         QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMDocument::CreateDocument().")},
        // clang-format on
    };
    const auto made = BuiltDocument(QV_TEXT("kept"));
    const auto kept = DocumentElementOf(made.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const HostStringPtr uri = c.namespaceURI ? Text(c.namespaceURI) : HostStringPtr();
        EXPECT_RECORDED(
            made.Get(),
            made->CreateDocument(uri.Get(), Text(c.elementName).Get(), Text(c.typeName).Get(), nullptr, nullptr),
            c.code, c.message);
        // Nothing of the new tree is left; the old one stands.
        HostStringPtr name;
        ASSERT_HR(S_OK, kept->GetTagName(name.Receive()));
        EXPECT_HOST_TEXT(QV_TEXT("kept"), name);
        EXPECT_EQ(DocumentElementOf(made.Get()).Get(), kept.Get());
    }
}

TEST_F(DocumentObjectTest, AnEmptyElementNameMakesATreeWithoutADocumentElement)
{
    const auto made = NewDocument();
    ASSERT_HR(S_OK,
              made->CreateDocument(nullptr, Text(QV_TEXT("")).Get(), Text(QV_TEXT("root")).Get(), nullptr, nullptr));
    ComPtr<IQV_XMLDOMElement> root;
    EXPECT_HR(S_OK, made->GetDocumentElement(root.Receive()));
    EXPECT_FALSE(root);
    EXPECT_NE(TreeOf(made.Get())->getDoctype(), nullptr);
}

TEST_F(DocumentObjectTest, TheTreesErrorCheckingFollowsTheOptionsWord)
{
    const auto made = NewDocument();
    ASSERT_HR(S_OK, made->SetDOMOptions(QVXML_OPT_DEFAULT & ~ULONG{QVXML_OPT_ERRORCHECKING}));
    ASSERT_HR(S_OK,
              made->CreateDocument(nullptr, Text(QV_TEXT("a")).Get(), Text(QV_TEXT("a")).Get(), nullptr, nullptr));
    EXPECT_FALSE(TreeOf(made.Get())->getStrictErrorChecking());

    // Read when the tree is made, not afterwards.
    ASSERT_HR(S_OK, made->SetDOMOptions(QVXML_OPT_ERRORCHECKING));
    EXPECT_FALSE(TreeOf(made.Get())->getStrictErrorChecking());
    ASSERT_HR(S_OK,
              made->CreateDocument(nullptr, Text(QV_TEXT("b")).Get(), Text(QV_TEXT("b")).Get(), nullptr, nullptr));
    EXPECT_TRUE(TreeOf(made.Get())->getStrictErrorChecking());
}

// One node-creation method, called with one text as its name, target or data
// argument.
struct Creation {
    const char* label;
    // The recorded method name; for the data creations, the node's name.
    const WCHAR* name;
    // A plain function pointer, so the lambdas in the tables can capture nothing. The out argument
    // is an IUnknown slot in every row, which lets one loop call methods with different interface
    // types.
    HRESULT (*create)(IQV_XMLDOMDocument* made, IQV_HostString* text, IUnknown** out);
    // Compared with what GetNodeType returns, so the host's type numbers have to equal those of
    // Xerces.
    DOMNode::NodeType type;
    // The interface that the creation's out argument must already be, not just one it can be asked
    // for.
    const IID* classInterface;
};

// Lets a method with a typed out argument write into an IUnknown slot. The pointer is stored
// unadjusted, which works because a COM interface begins with the methods of IUnknown.
template <class Interface>
Interface** OutAs(IUnknown** out)
{
    return reinterpret_cast<Interface**>(out);
}

// The methods whose argument is a name that Xerces checks.
const Creation kNamedCreations[] = {
    {"element", QV_TEXT("CQV_XMLDOMDocument::CreateElement()"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateElement(n, OutAs<IQV_XMLDOMElement>(o));
     },
     DOMNode::ELEMENT_NODE, &IID_IQV_XMLDOMElement},
    {"attribute", QV_TEXT("CQV_XMLDOMDocument::CreateAttribute()"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateAttribute(n, OutAs<IQV_XMLDOMAttr>(o));
     },
     DOMNode::ATTRIBUTE_NODE, &IID_IQV_XMLDOMAttr},
    {"element with a namespace", QV_TEXT("CQV_XMLDOMDocument::CreateElementNS()"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateElementNS(qvx::test::MakeHostString(QV_TEXT("urn:q")).Get(), n, OutAs<IQV_XMLDOMElement>(o));
     },
     DOMNode::ELEMENT_NODE, &IID_IQV_XMLDOMElement},
    {"attribute with a namespace", QV_TEXT("CQV_XMLDOMDocument::CreateAttributeNS()"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateAttributeNS(qvx::test::MakeHostString(QV_TEXT("urn:q")).Get(), n, OutAs<IQV_XMLDOMAttr>(o));
     },
     DOMNode::ATTRIBUTE_NODE, &IID_IQV_XMLDOMAttr},
    {"document type", QV_TEXT("CQV_XMLDOMDocument::CreateDocumentType()"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateDocumentType(n, OutAs<IQV_XMLDOMDocumentType>(o));
     },
     DOMNode::DOCUMENT_TYPE_NODE, &IID_IQV_XMLDOMDocumentType},
    {"entity reference", QV_TEXT("CQV_XMLDOMDocument::CreateEntityReference()"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateEntityReference(n, OutAs<IQV_XMLDOMEntityReference>(o));
     },
     DOMNode::ENTITY_REFERENCE_NODE, &IID_IQV_XMLDOMEntityReference},
    {"processing instruction", QV_TEXT("CQV_XMLDOMDocument::CreateProcessingInstruction()"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateProcessingInstruction(n, qvx::test::MakeHostString(QV_TEXT("data")).Get(),
                                               OutAs<IQV_XMLDOMProcessingInstruction>(o));
     },
     DOMNode::PROCESSING_INSTRUCTION_NODE, &IID_IQV_XMLDOMProcessingInstruction},
};

// The methods whose argument is data that any text may be.
const Creation kDataCreations[] = {
    {"text", QV_TEXT("#text"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateTextNode(n, OutAs<IQV_XMLDOMText>(o));
     },
     DOMNode::TEXT_NODE, &IID_IQV_XMLDOMText},
    {"comment", QV_TEXT("#comment"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateComment(n, OutAs<IQV_XMLDOMComment>(o));
     },
     DOMNode::COMMENT_NODE, &IID_IQV_XMLDOMComment},
    {"CDATA section", QV_TEXT("#cdata-section"),
     [](IQV_XMLDOMDocument* d, IQV_HostString* n, IUnknown** o) {
         return d->CreateCDATASection(n, OutAs<IQV_XMLDOMCDATASection>(o));
     },
     DOMNode::CDATA_SECTION_NODE, &IID_IQV_XMLDOMCDATASection},
};

class NodeCreationTest : public qvx::test::DocumentTest {
protected:
    // What every new node is: parentless, of the tree, in its class interface.
    static void ExpectNewNodeOf(IQV_XMLDOMDocument* made, IUnknown* created, DOMNode::NodeType expectedType,
                                const IID& classInterface, WideStringView name)
    {
        // ASSERT returns from this helper only; the calling loop goes on with its next row.
        ASSERT_NE(created, nullptr);
        // Must come before the queries below, since each of them adds a reference. The caller may
        // hold one reference and no more.
        EXPECT_REF(created, 1u);
        // The out is the class interface itself.
        EXPECT_EQ(As<IUnknown>(created, classInterface).Get(), created);
        const auto node = As<IQV_XMLDOMNode>(created, IID_IQV_XMLDOMNode);
        ASSERT_TRUE(node);
        ULONG type = 0;
        ASSERT_HR(S_OK, node->GetNodeType(&type));
        EXPECT_EQ(type, static_cast<ULONG>(expectedType));
        HostStringPtr text;
        ASSERT_HR(S_OK, node->GetNodeName(text.Receive()));
        EXPECT_HOST_TEXT(name, text);
        ComPtr<IQV_XMLDOMNode> parent;
        // Having no parent is a success with a null pointer, not an error.
        ASSERT_HR(S_OK, node->GetParentNode(parent.Receive()));
        EXPECT_FALSE(parent);
        ComPtr<IQV_XMLDOMDocument> owner;
        ASSERT_HR(S_OK, node->GetOwnerDocument(owner.Receive()));
        // The owner is the same object the host called, not a second wrapper over the same tree.
        EXPECT_EQ(owner.Get(), made);
    }
};

TEST_F(NodeCreationTest, EveryNamedCreationMakesAParentlessNodeOfTheTreeInItsClassInterface)
{
    const auto made = BuiltDocument();
    for (const Creation& c : kNamedCreations) {
        SCOPED_TRACE(c.label);
        IUnknown* raw = nullptr;
        ASSERT_HR(S_OK, c.create(made.Get(), Text(QV_TEXT("name")).Get(), &raw));
        // Takes over the reference that the creation returned without adding another, as the count
        // of 1 in ExpectNewNodeOf requires.
        const ComPtr<IUnknown> created(raw);
        ExpectNewNodeOf(made.Get(), created.Get(), c.type, *c.classInterface, QV_TEXT("name"));
    }
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(NodeCreationTest, EveryDataCreationTakesAnyTextAsItsValue)
{
    const auto made = BuiltDocument();
    for (const Creation& c : kDataCreations) {
        // The first text holds characters that markup would need escaped; the second is empty,
        // which is fine as data but refused as a name.
        for (const WCHAR* data : {QV_TEXT("1 < 2 & ]]"), QV_TEXT("")}) {
            SCOPED_TRACE(std::string(c.label) + ": '" + qvx::test::Utf8(data) + "'");
            IUnknown* raw = nullptr;
            ASSERT_HR(S_OK, c.create(made.Get(), Text(data).Get(), &raw));
            const ComPtr<IUnknown> created(raw);
            ExpectNewNodeOf(made.Get(), created.Get(), c.type, *c.classInterface, c.name);
            HostStringPtr value;
            // The value comes back exactly as given: escaping belongs to saving, not to the node.
            ASSERT_HR(S_OK, As<IQV_XMLDOMNode>(created.Get(), IID_IQV_XMLDOMNode)->GetNodeValue(value.Receive()));
            EXPECT_HOST_TEXT(data, value);
        }
    }

    // CreateDocumentFragment takes no text, so it does not fit the Creation signature and is
    // checked on its own.
    IQV_XMLDOMDocumentFragment* fragment = nullptr;
    ASSERT_HR(S_OK, made->CreateDocumentFragment(&fragment));
    const ComPtr<IUnknown> held(reinterpret_cast<IUnknown*>(fragment));
    ExpectNewNodeOf(made.Get(), held.Get(), DOMNode::DOCUMENT_FRAGMENT_NODE, IID_IQV_XMLDOMDocumentFragment,
                    QV_TEXT("#document-fragment"));
    EXPECT_EQ(made->GetLastErrorCode(), 0u);
}

TEST_F(NodeCreationTest, ANameXercesRefusesIsAnInvalidCharacterError)
{
    const auto made = BuiltDocument();
    for (const Creation& c : kNamedCreations) {
        // A digit at the start, a space inside, and no characters at all. The rows with a
        // namespace must also give 5 and not 14, since these names have no prefix to object to.
        for (const WCHAR* bad : {QV_TEXT("1name"), QV_TEXT("na me"), QV_TEXT("")}) {
            SCOPED_TRACE(std::string(c.label) + ": '" + qvx::test::Utf8(bad) + "'");
            IUnknown* created = Sentinel<IUnknown>();
            // The expected message is built from the row's method name, so the element row must
            // end in CQV_XMLDOMDocument::CreateElement() and a full stop.
            EXPECT_RECORDED(made.Get(), c.create(made.Get(), Text(bad).Get(), &created), 5,
                            // clang-format off
                            QV_TEXT("INVALID CHARACTER ERROR. EXCEPTION OCCURRED IN FUNCTION: ") + WideString(c.name) +
                                QV_TEXT("."));
            // clang-format on
            EXPECT_EQ(created, nullptr);
        }
    }
}

TEST_F(NodeCreationTest, AQualifiedNameOutsideItsNamespaceIsANamespaceError)
{
    const auto made = BuiltDocument();
    ComPtr<IQV_XMLDOMElement> element;
    // clang-format off
    EXPECT_RECORDED(made.Get(), made->CreateElementNS(Text(QV_TEXT("")).Get(), Text(QV_TEXT("q:a")).Get(), element.Receive()), 14,
                    QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMDocument::CreateElementNS()."));
    // clang-format on
    ComPtr<IQV_XMLDOMAttr> attribute;
    EXPECT_RECORDED(
        made.Get(),
        // clang-format off
                    made->CreateAttributeNS(Text(QV_TEXT("urn:q")).Get(), Text(QV_TEXT("xmlns:a")).Get(), attribute.Receive()), 14,
                    QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMDocument::CreateAttributeNS()."));
    // clang-format on
    // An empty namespace is none at all.
    ASSERT_HR(S_OK, made->CreateElementNS(Text(QV_TEXT("")).Get(), Text(QV_TEXT("a")).Get(), element.Receive()));
    HostStringPtr uri;
    ASSERT_HR(S_OK, element->GetNamespaceURI(uri.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), uri);
}

TEST_F(NodeCreationTest, EveryCreationArgumentIsRequiredBeforeTheTreeIsAskedFor)
{
    // Without a tree, so that 2003 can only come before the tree's 2006.
    const auto made = NewDocument();
    const auto name = Text(QV_TEXT("n"));
    IUnknown* out = nullptr;
    struct Case {
        const char* label;
        std::function<HRESULT()> call;
    };
    const Case cases[] = {
        {"CreateElement name",
         [&] { return made->CreateElement(nullptr, reinterpret_cast<IQV_XMLDOMElement**>(&out)); }},
        {"CreateElementNS namespace",
         [&] { return made->CreateElementNS(nullptr, name.Get(), reinterpret_cast<IQV_XMLDOMElement**>(&out)); }},
        {"CreateElementNS name",
         [&] { return made->CreateElementNS(name.Get(), nullptr, reinterpret_cast<IQV_XMLDOMElement**>(&out)); }},
        {"CreateAttributeNS namespace",
         [&] { return made->CreateAttributeNS(nullptr, name.Get(), reinterpret_cast<IQV_XMLDOMAttr**>(&out)); }},
        {"CreateAttribute out", [&] { return made->CreateAttribute(name.Get(), nullptr); }},
        {"CreateTextNode data",
         [&] { return made->CreateTextNode(nullptr, reinterpret_cast<IQV_XMLDOMText**>(&out)); }},
        {"CreateComment out", [&] { return made->CreateComment(name.Get(), nullptr); }},
        {"CreateCDATASection data",
         [&] { return made->CreateCDATASection(nullptr, reinterpret_cast<IQV_XMLDOMCDATASection**>(&out)); }},
        {"CreateDocumentType name",
         [&] { return made->CreateDocumentType(nullptr, reinterpret_cast<IQV_XMLDOMDocumentType**>(&out)); }},
        {"CreateProcessingInstruction target",
         [&] {
             return made->CreateProcessingInstruction(nullptr, name.Get(),
                                                      reinterpret_cast<IQV_XMLDOMProcessingInstruction**>(&out));
         }},
        {"CreateProcessingInstruction data",
         [&] {
             return made->CreateProcessingInstruction(name.Get(), nullptr,
                                                      reinterpret_cast<IQV_XMLDOMProcessingInstruction**>(&out));
         }},
        {"CreateEntityReference out", [&] { return made->CreateEntityReference(name.Get(), nullptr); }},
        {"CreateDocumentFragment out", [&] { return made->CreateDocumentFragment(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_RECORDED(made.Get(), c.call(), 2003, kInvalidPointer);
        EXPECT_EQ(out, nullptr);
    }
}

}  // namespace
