// Inputs the fuzz targets found to crash, leak or hang the module's document
// object, each kept as the smallest load that showed it.
#include "DocumentTest.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"

namespace {

using qvx::test::DocumentTest;
using qvx::test::HostStringPtr;
using XERCES_CPP_NAMESPACE::DOMDocument;
using XERCES_CPP_NAMESPACE::DOMException;

class FuzzFindingsTest : public DocumentTest {
protected:
    // A document object that loaded text, entity references kept as nodes.
    static ComPtr<IQV_XMLDOMDocument> Loaded(const WCHAR* text)
    {
        ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        if (made) {
            EXPECT_HR(S_OK,
                      made->SetDOMOptions(QVXML_OPT_DEFAULT & ~(QVXML_OPT_VALIDATE | QVXML_OPT_EXPANDENTITYREFS)));
            EXPECT_HR(S_OK, made->LoadDocumentFromMemory(Text(text).Get()));
        }
        return made;
    }

    static WideString Saved(IQV_XMLDOMDocument* made)
    {
        HostStringPtr text;
        EXPECT_HR(S_OK, made->SaveDocumentIntoString(0, nullptr, text.Receive()));
        return text ? qvx::test::TextOf(text) : WideString();
    }

    static ComPtr<IQV_XMLDOMNode> ChildAt(IQV_XMLDOMNode* parent, ULONG index)
    {
        ComPtr<IQV_XMLDOMNodeList> children;
        EXPECT_HR(S_OK, parent->GetChildNodes(children.Receive()));
        ComPtr<IQV_XMLDOMNode> child;
        if (children) {
            EXPECT_HR(S_OK, children->Item(index, child.Receive()));
        }
        return child;
    }

    static ULONG LengthOf(IQV_XMLDOMNodeList* list)
    {
        ULONG length = 0;
        EXPECT_HR(S_OK, list->GetLength(&length));
        return length;
    }

    static ComPtr<IQV_XMLDOMDocumentType> StandaloneType(IQV_XMLDOMDocument* made)
    {
        ComPtr<IQV_XMLDOMImplementation> implementation;
        EXPECT_HR(S_OK, made->GetImplementation(implementation.Receive()));
        ComPtr<IQV_XMLDOMDocumentType> type;
        if (implementation) {
            EXPECT_HR(S_OK, implementation->CreateDocumentType(Text(QV_TEXT("t")).Get(), Text(QV_TEXT("")).Get(),
                                                               Text(QV_TEXT("")).Get(), type.Receive()));
        }
        return type;
    }
};

// With exit on the first fatal error off, Xerces goes on after the broken
// start tag and delivers one end tag more than the tree has elements; it
// stepped from the document node to its null parent and crashed on the next.
TEST_F(FuzzFindingsTest, ExtraEndTagsAfterAFatalErrorAreDropped)
{
    for (const WCHAR* text : {QV_TEXT("<r?><b \u00FF</b></r"), QV_TEXT("<r?> <b \u00FF\u00FF</b></r"),
                              QV_TEXT("<r><b \u00FF</b></r></r></r>")}) {
        SCOPED_TRACE(qvx::test::Utf8(text));
        const ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        ASSERT_TRUE(made);
        ASSERT_HR(S_OK, made->SetDOMOptions(QVXML_OPT_DEFAULT & ~QVXML_OPT_EXITONFATAL));
        EXPECT_HR(S_OK, made->LoadDocumentFromMemory(Text(text).Get()));
        // A tree the broken start left without its document element cannot
        // be saved as a document that loads.
        const DOMDocument* const tree = TreeOf(made.Get());
        ASSERT_TRUE(tree);
        ComPtr<IQV_HostString> saved;
        EXPECT_HR(tree->getDocumentElement() ? S_OK : E_UNEXPECTED,
                  made->SaveDocumentIntoString(0, nullptr, saved.Receive()));
    }
}

// Going on after a broken document type declaration, Xerces started an entity
// reference in a tree without a document type and crashed looking the entity
// up in it.
TEST_F(FuzzFindingsTest, EntityReferencesAfterABrokenDocumentTypeAreNotBuilt)
{
    for (const ULONG expandOption : {ULONG{0}, ULONG{QVXML_OPT_EXPANDENTITYREFS}}) {
        SCOPED_TRACE(expandOption ? "expanding references" : "keeping reference nodes");
        const ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        ASSERT_TRUE(made);
        ASSERT_HR(S_OK,
                  made->SetDOMOptions((QVXML_OPT_DEFAULT & ~(QVXML_OPT_EXITONFATAL | QVXML_OPT_EXPANDENTITYREFS)) |
                                      expandOption));
        EXPECT_HR(S_OK, made->LoadDocumentFromMemory(Text(QV_TEXT("<!DOCTYPE r[<!ENTITYe>>><!DOCTYPE><a>&e")).Get()));
        ComPtr<IQV_HostString> saved;
        EXPECT_HR(S_OK, made->SaveDocumentIntoString(0, nullptr, saved.Receive()));
    }
}

// A document type's entity and notation maps took any node through
// SetNamedItem, the document element too: Xerces gave the element the type
// as its parent but left it in the document's children, and the document's
// element search then walked up from it past its root and crashed. The maps
// refuse every edit; the search answers the tree as it is.
TEST_F(FuzzFindingsTest, TheDeclarationsMapsLeaveTheTreeToTheElementSearch)
{
    const auto made =
        Loaded(QV_TEXT("<!DOCTYPE r [<!ENTITY e \"x\"><!NOTATION n SYSTEM \"n\">]><r><a/><a/><a><a/></a></r>"));
    ASSERT_TRUE(made);
    ComPtr<IQV_XMLDOMNodeList> search;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(QV_TEXT("a")).Get(), search.Receive()));
    ASSERT_TRUE(search);
    EXPECT_EQ(4u, LengthOf(search.Get()));
    const WideString before = Saved(made.Get());

    ComPtr<IQV_XMLDOMDocumentType> type;
    ASSERT_HR(S_OK, made->GetDocumentType(type.Receive()));
    ASSERT_TRUE(type);
    ComPtr<IQV_XMLDOMNamedNodeMap> entities;
    ComPtr<IQV_XMLDOMNamedNodeMap> notations;
    ASSERT_HR(S_OK, type->GetEntities(entities.Receive()));
    ASSERT_HR(S_OK, type->GetNotations(notations.Receive()));
    const auto root = As<IQV_XMLDOMNode>(DocumentElementOf(made.Get()).Get(), IID_IQV_XMLDOMNode);
    ASSERT_TRUE(root);
    for (IQV_XMLDOMNamedNodeMap* const map : {entities.Get(), notations.Get()}) {
        ComPtr<IQV_XMLDOMNode> out;
        EXPECT_HR(E_UNEXPECTED, map->SetNamedItem(root.Get(), out.Receive()));
        EXPECT_EQ(static_cast<ULONG>(DOMException::NO_MODIFICATION_ALLOWED_ERR), map->GetLastErrorCode());
        EXPECT_HR(E_UNEXPECTED, map->SetNamedItemNS(root.Get(), out.Receive()));
        EXPECT_FALSE(out);
    }

    EXPECT_EQ(4u, LengthOf(search.Get()));
    ComPtr<IQV_XMLDOMNodeList> everything;
    ASSERT_HR(S_OK, made->GetElementsByTagName(Text(QV_TEXT("*")).Get(), everything.Receive()));
    EXPECT_EQ(5u, LengthOf(everything.Get()));
    EXPECT_U16_EQ(before, Saved(made.Get()));
}

// Xerces' replaceChild inserts the new child before the old one, which for
// the same node does nothing, and then removes the old one: a child replaced
// by itself left the tree, and its document kept it as its document element.
// It stays where it is and is the result; a read-only parent and a node that
// is no child of the parent are refused as before.
TEST_F(FuzzFindingsTest, AChildReplacedByItselfStaysWhereItIs)
{
    const struct {
        const char* label;
        const WCHAR* text;
        bool underTheDocument;
        ULONG index;
        bool theOnlyOneOfItsKind;
    } cases[] = {
        {"the first of three", QV_TEXT("<r><a/><b/><c/></r>"), false, 0, false},
        {"the middle one", QV_TEXT("<r><a/><b/><c/></r>"), false, 1, false},
        {"the last one", QV_TEXT("<r><a/><b/><c/></r>"), false, 2, false},
        {"an only child", QV_TEXT("<r><a>t</a></r>"), false, 0, false},
        {"a text", QV_TEXT("<r>t<a/></r>"), false, 0, false},
        {"the document element", QV_TEXT("<!--c--><r><a/></r>"), true, 1, true},
        {"a comment of the document", QV_TEXT("<!--c--><r><a/></r>"), true, 0, false},
        {"the document type", QV_TEXT("<!DOCTYPE r><r/>"), true, 0, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        const auto made = Loaded(each.text);
        ASSERT_TRUE(made);
        const WideString before = Saved(made.Get());
        const ComPtr<IQV_XMLDOMNode> parent =
            each.underTheDocument ? As<IQV_XMLDOMNode>(made.Get(), IID_IQV_XMLDOMNode)
                                  : As<IQV_XMLDOMNode>(DocumentElementOf(made.Get()).Get(), IID_IQV_XMLDOMNode);
        ASSERT_TRUE(parent);
        const ComPtr<IQV_XMLDOMNode> child = ChildAt(parent.Get(), each.index);
        ASSERT_TRUE(child);
        ComPtr<IQV_XMLDOMNode> replaced;
        EXPECT_HR(S_OK, parent->ReplaceChild(child.Get(), child.Get(), replaced.Receive()));
        EXPECT_EQ(child.Get(), replaced.Get());
        EXPECT_EQ(child.Get(), ChildAt(parent.Get(), each.index).Get());
        EXPECT_U16_EQ(before, Saved(made.Get()));
        // The document still knows its element and type, and takes no second one.
        if (each.theOnlyOneOfItsKind) {
            EXPECT_HR(E_UNEXPECTED, parent->AppendChild(child.Get(), nullptr));
            EXPECT_U16_EQ(before, Saved(made.Get()));
        }
    }

    const auto made = Loaded(QV_TEXT("<!DOCTYPE r [<!ENTITY e \"<x/><y/>\">]><r><a><b/></a>&e;</r>"));
    ASSERT_TRUE(made);
    const WideString before = Saved(made.Get());
    const auto root = As<IQV_XMLDOMNode>(DocumentElementOf(made.Get()).Get(), IID_IQV_XMLDOMNode);
    ASSERT_TRUE(root);
    const ComPtr<IQV_XMLDOMNode> reference = ChildAt(root.Get(), 1);
    ASSERT_TRUE(reference);
    const ComPtr<IQV_XMLDOMNode> readOnly = ChildAt(reference.Get(), 0);
    ASSERT_TRUE(readOnly);
    EXPECT_HR(E_UNEXPECTED, reference->ReplaceChild(readOnly.Get(), readOnly.Get(), nullptr));
    EXPECT_EQ(static_cast<ULONG>(DOMException::NO_MODIFICATION_ALLOWED_ERR), reference->GetLastErrorCode());
    const ComPtr<IQV_XMLDOMNode> grandchild = ChildAt(ChildAt(root.Get(), 0).Get(), 0);
    ASSERT_TRUE(grandchild);
    EXPECT_HR(E_UNEXPECTED, root->ReplaceChild(grandchild.Get(), grandchild.Get(), nullptr));
    EXPECT_EQ(static_cast<ULONG>(DOMException::NOT_FOUND_ERR), root->GetLastErrorCode());
    EXPECT_U16_EQ(before, Saved(made.Get()));
}

// An empty qualified name reached Xerces' setAttributeNS as a null text,
// which it reads without looking: it is refused as the empty name it is.
TEST_F(FuzzFindingsTest, SetAttributeNSRefusesAnEmptyQualifiedName)
{
    const auto made = Loaded(QV_TEXT("<r a='1'/>"));
    ASSERT_TRUE(made);
    const WideString before = Saved(made.Get());
    const auto root = DocumentElementOf(made.Get());
    ASSERT_TRUE(root);
    for (const WCHAR* uri : {QV_TEXT(""), QV_TEXT("urn:x")}) {
        SCOPED_TRACE(qvx::test::Utf8(uri));
        EXPECT_HR(E_UNEXPECTED,
                  root->SetAttributeNS(Text(uri).Get(), Text(QV_TEXT("")).Get(), Text(QV_TEXT("v")).Get()));
        EXPECT_EQ(static_cast<ULONG>(DOMException::NAMESPACE_ERR), root->GetLastErrorCode());
    }
    EXPECT_U16_EQ(before, Saved(made.Get()));
}

// A document type that the implementation object makes lives outside every
// tree's memory, and Xerces frees it with a tree only while it is the tree's
// child: one removed from its document, or given the document by an
// insertion that Xerces then refused for its reference child, outlived the
// tree unfreed (the sanitizer build's leak check sees it). Removed, it goes
// with its tree; a refused insertion leaves it outside every tree, free to
// go into another.
TEST_F(FuzzFindingsTest, AStandaloneDocumentTypeGoesWithTheTreeItWasGiven)
{
    for (const bool keepTheWrapper : {false, true}) {
        SCOPED_TRACE(keepTheWrapper ? "its wrapper held past the tree" : "its wrapper let go first");
        ComPtr<IQV_XMLDOMDocumentType> type;
        {
            const auto made = Loaded(QV_TEXT("<r/>"));
            ASSERT_TRUE(made);
            type = StandaloneType(made.Get());
            ASSERT_TRUE(type);
            const auto documentNode = As<IQV_XMLDOMNode>(made.Get(), IID_IQV_XMLDOMNode);
            const auto typeNode = As<IQV_XMLDOMNode>(type.Get(), IID_IQV_XMLDOMNode);
            ASSERT_HR(S_OK, documentNode->InsertBefore(typeNode.Get(), ChildAt(documentNode.Get(), 0).Get(), nullptr));
            ASSERT_HR(S_OK, documentNode->RemoveChild(typeNode.Get(), nullptr));
            EXPECT_U16_EQ(QV_TEXT("<r/>\n"), Saved(made.Get()));
            if (!keepTheWrapper)
                type.Reset();
        }
        if (type) {
            HostStringPtr name;
            EXPECT_HR(E_UNEXPECTED, type->GetName(name.Receive()));
            EXPECT_EQ(2006u, type->GetLastErrorCode());
        }
    }

    // A created document hands its own type over the same way.
    {
        const auto made = BuiltDocument();
        ASSERT_TRUE(made);
        ComPtr<IQV_XMLDOMDocumentType> own;
        ASSERT_HR(S_OK, made->GetDocumentType(own.Receive()));
        ASSERT_TRUE(own);
        const auto documentNode = As<IQV_XMLDOMNode>(made.Get(), IID_IQV_XMLDOMNode);
        ASSERT_HR(S_OK, documentNode->RemoveChild(As<IQV_XMLDOMNode>(own.Get(), IID_IQV_XMLDOMNode).Get(), nullptr));
    }

    const auto first = Loaded(QV_TEXT("<r/>"));
    const auto second = Loaded(QV_TEXT("<s/>"));
    ASSERT_TRUE(first && second);
    const auto type = StandaloneType(first.Get());
    ASSERT_TRUE(type);
    const auto typeNode = As<IQV_XMLDOMNode>(type.Get(), IID_IQV_XMLDOMNode);
    const auto documentNode = As<IQV_XMLDOMNode>(first.Get(), IID_IQV_XMLDOMNode);
    ComPtr<IQV_XMLDOMElement> loose;
    ASSERT_HR(S_OK, first->CreateElement(Text(QV_TEXT("loose")).Get(), loose.Receive()));
    const auto looseNode = As<IQV_XMLDOMNode>(loose.Get(), IID_IQV_XMLDOMNode);
    EXPECT_HR(E_UNEXPECTED, documentNode->InsertBefore(typeNode.Get(), looseNode.Get(), nullptr));
    EXPECT_EQ(static_cast<ULONG>(DOMException::NOT_FOUND_ERR), documentNode->GetLastErrorCode());
    EXPECT_HR(E_UNEXPECTED, documentNode->ReplaceChild(typeNode.Get(), looseNode.Get(), nullptr));
    EXPECT_EQ(static_cast<ULONG>(DOMException::NOT_FOUND_ERR), documentNode->GetLastErrorCode());
    ComPtr<IQV_XMLDOMDocument> owner;
    EXPECT_HR(S_OK, typeNode->GetOwnerDocument(owner.Receive()));
    EXPECT_FALSE(owner);
    // Refused before Xerces gives it anything (the document has a type
    // already): the type stays out of every tree, whole.
    const auto typed = Loaded(QV_TEXT("<!DOCTYPE r><r/>"));
    ASSERT_TRUE(typed);
    const auto typedNode = As<IQV_XMLDOMNode>(typed.Get(), IID_IQV_XMLDOMNode);
    const auto typedRoot = ChildAt(typedNode.Get(), 1);
    EXPECT_HR(E_UNEXPECTED, typedNode->InsertBefore(typeNode.Get(), typedRoot.Get(), nullptr));
    EXPECT_EQ(static_cast<ULONG>(DOMException::HIERARCHY_REQUEST_ERR), typedNode->GetLastErrorCode());
    EXPECT_HR(E_UNEXPECTED, typedNode->ReplaceChild(typeNode.Get(), typedRoot.Get(), nullptr));
    EXPECT_EQ(static_cast<ULONG>(DOMException::HIERARCHY_REQUEST_ERR), typedNode->GetLastErrorCode());
    EXPECT_HR(S_OK, typeNode->GetOwnerDocument(owner.Receive()));
    EXPECT_FALSE(owner);

    const auto other = As<IQV_XMLDOMNode>(second.Get(), IID_IQV_XMLDOMNode);
    EXPECT_HR(S_OK, other->InsertBefore(typeNode.Get(), ChildAt(other.Get(), 0).Get(), nullptr));
    EXPECT_U16_EQ(QV_TEXT("<!DOCTYPE t>\n<s/>\n"), Saved(second.Get()));
}

}  // namespace
