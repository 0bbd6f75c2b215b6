// The document type wrapper with its custom-data text, and the entity and
// notation wrappers that its maps lead to; document types made outside any
// document, released with their wrapper or given a document later.
#include <cstdint>
#include <string>

#include "DomTest.h"
#include "Slots.h"
#include "dom/CQV_XMLDOMDocumentType.h"

// Drives the wrappers through the interface calls a host makes and compares the answers with live
// Xerces nodes. The first fixture parses one declaration and holds its wrapper; its tests go from
// there to a map, from the map to a member by name, and from the member to its texts. The second
// starts with a node that belongs to no document, so the node's lifetime hangs on the wrapper
// until a document takes the node over. Nodes are taken away through ReportDeleted or by resetting
// their document, and wrappers still held must then answer 2006. GetNodeWrapper shows whether a
// node is currently linked to a wrapper.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::CallSlot;
using qvx::test::HostStringPtr;
using qvx::test::TextOf;

// Expected together with code 2003, for a null argument.
constexpr WCHAR kInvalidPointer[] = QV_TEXT("A SUPPLIED POINTER IS INVALID.");
// Expected together with code 2006, for a wrapper whose node is gone.
constexpr WCHAR kGone[] = QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");

// Entities of every kind and notations with and without a public id; the
// parsed entity's content reaches the entity through its reference.
constexpr char kDeclarations[] =
    "<!DOCTYPE root [\n"
    "  <!NOTATION gif PUBLIC '-//QV//NOTATION GIF//EN' 'viewer'>\n"
    "  <!NOTATION png SYSTEM 'png-viewer'>\n"
    "  <!ENTITY greeting 'hello <b>world</b>'>\n"
    "  <!ENTITY logo SYSTEM 'logo.gif' NDATA gif>\n"
    "  <!ENTITY chapter PUBLIC '-//QV//TEXT CHAPTER//EN' 'chapter.xml'>\n"
    "]>\n"
    "<root>&greeting;</root>";

// A text getter's result; "(failed)" when it fails.
template <class Interface>
WideString Read(Interface* object, HRESULT (Interface::*getter)(IQV_HostString**))
{
    // S_OK with a null string also counts as failure. A test that expects QV_TEXT("") therefore
    // passes when the getter hands out a real, empty string, and not when it hands out nothing.
    HostStringPtr text;
    if ((object->*getter)(text.Receive()) != S_OK || !text)
        return QV_TEXT("(failed)");
    return TextOf(text);
}

// Holds the wrapper of the parsed document type for the length of a test, so custom data set
// through it stays until the test lets go of it.
class DocumentTypeTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        // A fatal failure here ends SetUp, and the test body is then skipped, so tests may use
        // declaration without checking it.
        ASSERT_TRUE(document.Parse(kDeclarations));
        declaration = WrapAs<IQV_XMLDOMDocumentType>(document->getDoctype(), IID_IQV_XMLDOMDocumentType);
        ASSERT_TRUE(declaration);
    }
    void TearDown() override
    {
        // Releases the wrapper before the base tears down. Left to the member's destructor, the
        // release would come after TearDown.
        declaration.Reset();
        DomTest::TearDown();
    }

    static ULONG LengthOf(IQV_XMLDOMNamedNodeMap* map)
    {
        // Starts at a value that no map here has, so a call that returns S_OK without writing
        // cannot pass for an empty map.
        ULONG length = 99;
        EXPECT_HR(S_OK, map->GetLength(&length));
        return length;
    }
    static ComPtr<IQV_XMLDOMNode> Named(IQV_XMLDOMNamedNodeMap* map, const WCHAR* name)
    {
        ComPtr<IQV_XMLDOMNode> node;
        // The expectation is not fatal: after a failure the pointer comes back empty, which is why
        // tests check what they get.
        EXPECT_HR(S_OK, map->GetNamedItem(Text(name).Get(), node.Receive()));
        return node;
    }
    ComPtr<IQV_XMLDOMNamedNodeMap> Entities()
    {
        // The fixture keeps no copy of the map; its lifetime is the caller's.
        ComPtr<IQV_XMLDOMNamedNodeMap> map;
        EXPECT_HR(S_OK, declaration->GetEntities(map.Receive()));
        return map;
    }
    ComPtr<IQV_XMLDOMNamedNodeMap> Notations()
    {
        ComPtr<IQV_XMLDOMNamedNodeMap> map;
        EXPECT_HR(S_OK, declaration->GetNotations(map.Receive()));
        return map;
    }

    ComPtr<IQV_XMLDOMDocumentType> declaration;
};

TEST_F(DocumentTypeTest, ADeclarationWithASubsetAndNoIdentifiers)
{
    EXPECT_U16_EQ(QV_TEXT("root"), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetName));
    // A missing identifier reads as empty text with S_OK, not as an error.
    EXPECT_U16_EQ(QV_TEXT(""), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetPublicId));
    EXPECT_U16_EQ(QV_TEXT(""), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetSystemId));
    const WideString subset = Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetInternalSubset);
    EXPECT_NE(subset.find(QV_TEXT("<!ENTITY greeting")), WideString::npos) << qvx::test::Utf8(subset);
    // Equality alone would also hold if both texts were empty; the search above rules that out.
    EXPECT_U16_EQ(WideStringView(document->getDoctype()->getInternalSubset()), subset);
}

TEST_F(DocumentTypeTest, ADeclarationWithoutSubsetHasEmptyMaps)
{
    ASSERT_TRUE(document.Parse("<!DOCTYPE root><root/>"));
    // The new parse brings a new document type, so the wrapper fetched in SetUp has to be replaced
    // before the getters are asked.
    declaration = WrapAs<IQV_XMLDOMDocumentType>(document->getDoctype(), IID_IQV_XMLDOMDocumentType);
    EXPECT_U16_EQ(QV_TEXT(""), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetInternalSubset));
    // Held to the end of the test, so its address cannot be reused by the map that the later call
    // makes.
    const auto entities = Entities();
    const auto notations = Notations();
    ASSERT_TRUE(entities && notations);
    EXPECT_EQ(LengthOf(entities.Get()), 0u);
    EXPECT_EQ(LengthOf(notations.Get()), 0u);
    // A new map on every call.
    EXPECT_NE(Entities().Get(), entities.Get());
    // The declaration keeps no reference to a map it hands out: the second map went at the end of
    // its statement, and the one count left is this variable's.
    EXPECT_REF(entities, 1u);
}

TEST_F(DocumentTypeTest, TheIdentifiersOfADeclarationThatHasThem)
{
    // Built without a parser, so the identifiers come straight from createDocumentType and there
    // is no internal subset. The document takes the document type over and releases it with
    // itself.
    const OwnedDocument made(Implementation()->createDocument(
        nullptr, QV_TEXT("html"),
        Implementation()->createDocumentType(QV_TEXT("html"), QV_TEXT("-//QV//DTD PAGE//EN"), QV_TEXT("page.dtd"))));
    const auto page = WrapAs<IQV_XMLDOMDocumentType>(made->getDoctype(), IID_IQV_XMLDOMDocumentType);
    ASSERT_TRUE(page);
    EXPECT_U16_EQ(QV_TEXT("html"), Read(page.Get(), &IQV_XMLDOMDocumentType::GetName));
    EXPECT_U16_EQ(QV_TEXT("-//QV//DTD PAGE//EN"), Read(page.Get(), &IQV_XMLDOMDocumentType::GetPublicId));
    EXPECT_U16_EQ(QV_TEXT("page.dtd"), Read(page.Get(), &IQV_XMLDOMDocumentType::GetSystemId));
    EXPECT_U16_EQ(QV_TEXT(""), Read(page.Get(), &IQV_XMLDOMDocumentType::GetInternalSubset));
}

TEST_F(DocumentTypeTest, EntitiesAndNotationsAreReachedThroughTheMaps)
{
    const auto entities = Entities();
    const auto notations = Notations();
    ASSERT_TRUE(entities && notations);
    // Counts the declared entities: greeting, logo and chapter. The predefined ones such as amp
    // are not in the map.
    EXPECT_EQ(LengthOf(entities.Get()), 3u);
    EXPECT_EQ(LengthOf(notations.Get()), 2u);

    // Empty text stands for an absent value. For example, logo has a system id and, through NDATA
    // gif, a notation name, but no public id; chapter is a parsed external entity, so its notation
    // name is empty.
    const struct {
        const WCHAR* name;
        const WCHAR* publicId;
        const WCHAR* systemId;
        const WCHAR* notationName;
    } entityCases[] = {
        // A parsed entity lacks all three.
        {QV_TEXT("greeting"), QV_TEXT(""), QV_TEXT(""), QV_TEXT("")},
        {QV_TEXT("logo"), QV_TEXT(""), QV_TEXT("logo.gif"), QV_TEXT("gif")},
        {QV_TEXT("chapter"), QV_TEXT("-//QV//TEXT CHAPTER//EN"), QV_TEXT("chapter.xml"), QV_TEXT("")},
    };
    for (const auto& c : entityCases) {
        SCOPED_TRACE(qvx::test::Utf8(c.name));
        // The temporary from Named lives until the end of this statement, long enough for As to
        // query it; entity then holds its own reference.
        const auto entity = As<IQV_XMLDOMEntity>(Named(entities.Get(), c.name).Get(), IID_IQV_XMLDOMEntity);
        ASSERT_TRUE(entity);
        EXPECT_U16_EQ(c.publicId, Read(entity.Get(), &IQV_XMLDOMEntity::GetPublicId));
        EXPECT_U16_EQ(c.systemId, Read(entity.Get(), &IQV_XMLDOMEntity::GetSystemId));
        EXPECT_U16_EQ(c.notationName, Read(entity.Get(), &IQV_XMLDOMEntity::GetNotationName));
        // Interface is spelled out because the two arguments would deduce different types: the
        // entity's from the object, the node's from the getter.
        EXPECT_U16_EQ(c.name, Read<IQV_XMLDOMNode>(entity.Get(), &IQV_XMLDOMNode::GetNodeName));
    }

    const struct {
        const WCHAR* name;
        const WCHAR* publicId;
        const WCHAR* systemId;
    } notationCases[] = {{QV_TEXT("gif"), QV_TEXT("-//QV//NOTATION GIF//EN"), QV_TEXT("viewer")},
                         {QV_TEXT("png"), QV_TEXT(""), QV_TEXT("png-viewer")}};
    for (const auto& c : notationCases) {
        SCOPED_TRACE(qvx::test::Utf8(c.name));
        const auto notation = As<IQV_XMLDOMNotation>(Named(notations.Get(), c.name).Get(), IID_IQV_XMLDOMNotation);
        ASSERT_TRUE(notation);
        EXPECT_U16_EQ(c.publicId, Read(notation.Get(), &IQV_XMLDOMNotation::GetPublicId));
        EXPECT_U16_EQ(c.systemId, Read(notation.Get(), &IQV_XMLDOMNotation::GetSystemId));
    }
    // The same node gives the same wrapper while it is held.
    const auto logo = Named(entities.Get(), QV_TEXT("logo"));
    EXPECT_EQ(Named(entities.Get(), QV_TEXT("logo")).Get(), logo.Get());
}

TEST_F(DocumentTypeTest, TheCustomDataTextLivesExactlyAsLongAsItsWrapper)
{
    EXPECT_U16_EQ(QV_TEXT(""), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetCustomData));
    ASSERT_HR(S_OK, declaration->SetCustomData(Text(QV_TEXT("<!-- kept -->")).Get()));
    EXPECT_U16_EQ(QV_TEXT("<!-- kept -->"), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetCustomData));
    // A refused null leaves the stored text as it was, which the next read confirms.
    EXPECT_RECORDED(declaration.Get(), declaration->SetCustomData(nullptr), 2003, kInvalidPointer);
    EXPECT_U16_EQ(QV_TEXT("<!-- kept -->"), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetCustomData));

    // While it is held, the node gives the same wrapper, with its text, which
    // is the text the writer reads; the node itself never has it.
    auto again = WrapAs<IQV_XMLDOMDocumentType>(document->getDoctype(), IID_IQV_XMLDOMDocumentType);
    EXPECT_EQ(again.Get(), declaration.Get());
    // The link gives the common node wrapper; the cast yields null if the document type were
    // wrapped by another class, and the assertion stops the test before it is used.
    auto* const wrapper = dynamic_cast<CQV_XMLDOMDocumentType*>(GetNodeWrapper(document->getDoctype()));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_U16_EQ(QV_TEXT("<!-- kept -->"), WideStringView(wrapper->GetCustomDataString().Pointer()));
    EXPECT_EQ(WideStringView(document->getDoctype()->getInternalSubset()).find(QV_TEXT("kept")), WideStringView::npos);

    // Once the host lets go, the text goes, and a new wrapper starts without.
    again.Reset();
    // Both pointers hold the same object, so the wrapper goes with this second release, and its
    // link to the node with it.
    declaration.Reset();
    EXPECT_EQ(GetNodeWrapper(document->getDoctype()), nullptr);
    declaration = WrapAs<IQV_XMLDOMDocumentType>(document->getDoctype(), IID_IQV_XMLDOMDocumentType);
    EXPECT_U16_EQ(QV_TEXT(""), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetCustomData));

    // The empty text is no custom data.
    ASSERT_HR(S_OK, declaration->SetCustomData(Text(QV_TEXT("x")).Get()));
    // Replaces the x set just before, so the empty read that follows proves a cleared text and not
    // one that was never set.
    ASSERT_HR(S_OK, declaration->SetCustomData(Text(QV_TEXT("")).Get()));
    EXPECT_U16_EQ(QV_TEXT(""), Read(declaration.Get(), &IQV_XMLDOMDocumentType::GetCustomData));
}

TEST_F(DocumentTypeTest, ADetachedDeclarationAnswersTwoThousandSixAfterItsArgumentChecks)
{
    // The text is kept in the wrapper, not in the node, yet GetCustomData is still expected to
    // fail with 2006 once the node is gone.
    ASSERT_HR(S_OK, declaration->SetCustomData(Text(QV_TEXT("set before")).Get()));
    ReportDeleted(document->getDoctype());

    // The text getters leave the caller's variable alone.
    const HostStringPtr held = Text(QV_TEXT("held"));
    // A plain copy of the pointer without a reference of its own; held keeps the string alive. A
    // getter that cleared or replaced the variable would break the comparison below.
    IQV_HostString* text = held.Get();
    EXPECT_RECORDED(declaration.Get(), declaration->GetName(&text), 2006, kGone);
    EXPECT_RECORDED(declaration.Get(), declaration->GetInternalSubset(&text), 2006, kGone);
    EXPECT_RECORDED(declaration.Get(), declaration->GetCustomData(&text), 2006, kGone);
    EXPECT_EQ(text, held.Get());
    EXPECT_RECORDED(declaration.Get(), declaration->SetCustomData(Text(QV_TEXT("x")).Get()), 2006, kGone);
    // The maps' out is cleared first.
    auto* map = reinterpret_cast<IQV_XMLDOMNamedNodeMap*>(std::uintptr_t{8});
    // The out variable starts as 8, a non-null value that is not dereferenced, so finding null
    // afterwards proves that the call wrote to it even though it failed.
    EXPECT_RECORDED(declaration.Get(), declaration->GetEntities(&map), 2006, kGone);
    EXPECT_EQ(map, nullptr);
    // Set again because the previous call cleared it.
    map = reinterpret_cast<IQV_XMLDOMNamedNodeMap*>(std::uintptr_t{8});
    EXPECT_RECORDED(declaration.Get(), declaration->GetNotations(&map), 2006, kGone);
    EXPECT_EQ(map, nullptr);

    // With both faults present, a null argument and a missing node, the answer is 2003: the
    // argument is checked first.
    EXPECT_RECORDED(declaration.Get(), declaration->GetName(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(declaration.Get(), declaration->GetEntities(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(declaration.Get(), declaration->SetCustomData(nullptr), 2003, kInvalidPointer);
}

TEST_F(DocumentTypeTest, TheEntitysOwnNavigationReadsItsEntity)
{
    const auto greeting =
        As<IQV_XMLDOMEntity>(Named(Entities().Get(), QV_TEXT("greeting")).Get(), IID_IQV_XMLDOMEntity);
    ASSERT_TRUE(greeting);
    const auto node = As<IQV_XMLDOMNode>(greeting.Get(), IID_IQV_XMLDOMNode);

    // Its content, through both of its tables.
    for (IQV_XMLDOMNode* table : {static_cast<IQV_XMLDOMNode*>(greeting.Get()), node.Get()}) {
        // CallSlot picks the function by its position in the table, so each pass checks what that
        // table really holds there, whatever the C++ name would resolve to.
        IQV_XMLDOMNode* first = nullptr;
        ASSERT_HR(S_OK, CallSlot<HRESULT>(table, 8, &first));  // GetFirstChild
        // Takes over the reference that the call handed out, so it is released at the end of the
        // pass.
        const ComPtr<IQV_XMLDOMNode> held(first);
        EXPECT_U16_EQ(QV_TEXT("hello "), Read<IQV_XMLDOMNode>(held.Get(), &IQV_XMLDOMNode::GetNodeValue));
    }
    ComPtr<IQV_XMLDOMNode> last;
    ASSERT_HR(S_OK, greeting->GetLastChild(last.Receive()));
    EXPECT_U16_EQ(QV_TEXT("b"), Read<IQV_XMLDOMNode>(last.Get(), &IQV_XMLDOMNode::GetNodeName));
    ComPtr<IQV_XMLDOMNodeList> children;
    ASSERT_HR(S_OK, greeting->GetChildNodes(children.Receive()));
    ULONG count = 0;
    ASSERT_HR(S_OK, children->GetLength(&count));
    // The content 'hello <b>world</b>' gives two children, the text "hello " and the element b;
    // "world" belongs to b and is not counted.
    EXPECT_EQ(count, 2u);
    // Neither 0 nor 1, so the 1 expected below must come from the call.
    ULONG hasChildren = 9;
    ASSERT_HR(S_OK, greeting->HasChildNodes(&hasChildren));
    EXPECT_EQ(hasChildren, 1u);
    // A map member has no siblings.
    ComPtr<IQV_XMLDOMNode> sibling;
    ASSERT_HR(S_OK, greeting->GetNextSibling(sibling.Receive()));
    EXPECT_FALSE(sibling);
    ASSERT_HR(S_OK, greeting->GetPreviousSibling(sibling.Receive()));
    EXPECT_FALSE(sibling);

    // Detached, the navigation (on the entity pointer) and the node slots (on
    // the node pointer) both answer 2006.
    ReportDeleted(document->getDoctype()->getEntities()->getNamedItem(QV_TEXT("greeting")));
    ComPtr<IQV_XMLDOMNode> none;
    EXPECT_RECORDED(greeting.Get(), greeting->GetFirstChild(none.Receive()), 2006, kGone);
    EXPECT_RECORDED(greeting.Get(), greeting->GetLastChild(none.Receive()), 2006, kGone);
    EXPECT_RECORDED(greeting.Get(), greeting->GetNextSibling(none.Receive()), 2006, kGone);
    EXPECT_RECORDED(greeting.Get(), greeting->GetPreviousSibling(none.Receive()), 2006, kGone);
    EXPECT_RECORDED(greeting.Get(), greeting->GetChildNodes(children.Receive()), 2006, kGone);
    // The variable held the list of two children before the failed call; no stale list may remain
    // in it.
    EXPECT_FALSE(children);
    EXPECT_RECORDED(greeting.Get(), greeting->HasChildNodes(&hasChildren), 2006, kGone);
    HostStringPtr name;
    EXPECT_RECORDED(greeting.Get(), greeting->GetNodeName(name.Receive()), 2006, kGone);
    auto* text = reinterpret_cast<IQV_HostString*>(std::uintptr_t{8});
    // Unlike the text getters of the document type, this one clears the caller's variable before
    // it fails: 8 becomes null.
    EXPECT_RECORDED(greeting.Get(), greeting->GetPublicId(&text), 2006, kGone);
    EXPECT_EQ(text, nullptr);
    EXPECT_RECORDED(greeting.Get(), greeting->GetFirstChild(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(greeting.Get(), greeting->HasChildNodes(nullptr), 2003, kInvalidPointer);
}

// A document type made by Xerces' implementation, outside any document.
class UnownedDocumentTypeTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        // With no document to own it, the node is released by its wrapper. This plain pointer
        // merely observes, and is valid after the wrapper goes only if a document has taken the
        // node.
        node =
            Implementation()->createDocumentType(QV_TEXT("page"), QV_TEXT("-//QV//DTD PAGE//EN"), QV_TEXT("page.dtd"));
        ASSERT_EQ(node->getOwnerDocument(), nullptr);
        CQV_XMLDOMDocumentType* made = nullptr;
        ASSERT_HR(S_OK, CQV_XMLDOMDocumentType::Create(node, &made));
        // Takes over the reference from Create without adding one, so resetting this pointer is
        // the last release unless a test obtains another.
        wrapper = ComPtr<CQV_XMLDOMDocumentType>(made);
        ASSERT_TRUE(wrapper);
    }
    void TearDown() override
    {
        wrapper.Reset();
        DomTest::TearDown();
    }

    DOMDocumentType* node = nullptr;
    ComPtr<CQV_XMLDOMDocumentType> wrapper;
};

TEST_F(UnownedDocumentTypeTest, AnswersUnlinkedAndGoesWithItsWrapper)
{
    // Xerces keeps user data in a document; this node has none.
    EXPECT_EQ(GetNodeWrapper(node), nullptr);
    EXPECT_U16_EQ(QV_TEXT("page"), Read<IQV_XMLDOMDocumentType>(wrapper.Get(), &IQV_XMLDOMDocumentType::GetName));
    HostStringPtr text;
    ASSERT_HR(S_OK, wrapper->GetPublicId(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("-//QV//DTD PAGE//EN"), text);
    // Custom data works without a document because the text is the wrapper's own.
    ASSERT_HR(S_OK, wrapper->SetCustomData(Text(QV_TEXT("custom")).Get()));
    ASSERT_HR(S_OK, wrapper->GetCustomData(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("custom"), text);
    // No map outlives what it reads: none is made for a declaration in no tree.
    ComPtr<IQV_XMLDOMNamedNodeMap> map;
    EXPECT_HR(S_OK, wrapper->GetEntities(map.Receive()));
    EXPECT_FALSE(map);
    EXPECT_HR(S_OK, wrapper->GetNotations(map.Receive()));
    EXPECT_FALSE(map);
    // S_OK with a null map is a regular answer here, so no error may have been recorded.
    EXPECT_EQ(wrapper->GetLastErrorCode(), 0u);
    auto* owner = reinterpret_cast<IQV_XMLDOMDocument*>(std::uintptr_t{8});
    ASSERT_HR(S_OK, wrapper->GetOwnerDocument(&owner));
    EXPECT_EQ(owner, nullptr);
    // The last Release releases the node too (the sanitizer build sees a
    // leak otherwise).
    wrapper.Reset();
}

TEST_F(UnownedDocumentTypeTest, CloningIsRefusedAsUnsupported)
{
    // Xerces itself would reach for the missing document.
    ComPtr<IQV_XMLDOMNode> clone;
    // Refused with code 9 before anything is made, and clone stays empty.
    EXPECT_RECORDED(wrapper.Get(), wrapper->CloneNode(1, clone.Receive()), 9,
                    // clang-format off
                    QV_TEXT("THE REQUESTED OPERATION IS NOT SUPPORTED. EXCEPTION OCCURRED IN FUNCTION: ")
                    QV_TEXT("CQV_XMLDOMNode::CloneNode()."));
    // clang-format on
    EXPECT_FALSE(clone);
}

TEST_F(UnownedDocumentTypeTest, InsertedIntoADocumentItJoinsThatTree)
{
    OwnedDocument made(Implementation()->createDocument(nullptr, QV_TEXT("page"), nullptr));
    // Inserted through Xerces here, as the node methods insert it; they then
    // ask the argument's wrapper to join.
    made->insertBefore(node, made->getDocumentElement());
    // The insertion changed the node's owner behind the wrapper's back; the wrapper has yet to
    // take notice.
    ASSERT_EQ(node->getOwnerDocument(), made.get());
    // Links the wrapper to the node now that there is a document to keep the link in. The end of
    // the tree can then reach the wrapper, which is what the 2006 after the reset depends on.
    wrapper->JoinTreeIfAdopted();
    EXPECT_EQ(GetNodeWrapper(node), static_cast<CQV_XMLDOMNode*>(wrapper.Get()));
    made.reset();
    HostStringPtr name;
    EXPECT_HR(E_UNEXPECTED, wrapper->GetName(name.Receive()));
    EXPECT_EQ(wrapper->GetLastErrorCode(), 2006u);
}

TEST_F(UnownedDocumentTypeTest, IsLinkedAgainOnceGivenADocumentAndGoesWithThatTree)
{
    // Set while the node has no document, to show that linking keeps the same wrapper and its
    // text.
    ASSERT_HR(S_OK, wrapper->SetCustomData(Text(QV_TEXT("custom")).Get()));
    OwnedDocument made(Implementation()->createDocument(nullptr, QV_TEXT("page"), node));
    ASSERT_EQ(node->getOwnerDocument(), made.get());
    // Zero means success. Creating the document gave the node its owner, but the link has to be
    // made by this call.
    ASSERT_EQ(wrapper->Reattach(), 0);

    EXPECT_EQ(GetNodeWrapper(node), wrapper.Get());
    const auto found = WrapAs<IQV_XMLDOMDocumentType>(node, IID_IQV_XMLDOMDocumentType);
    // The lookup by node finds the existing wrapper instead of making a second one, which would
    // have no custom data.
    EXPECT_EQ(found.Get(), static_cast<IQV_XMLDOMDocumentType*>(wrapper.Get()));
    HostStringPtr text;
    ASSERT_HR(S_OK, found->GetCustomData(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("custom"), text);
    ComPtr<IQV_XMLDOMNamedNodeMap> entities;
    ASSERT_HR(S_OK, found->GetEntities(entities.Receive()));
    // A declaration in a tree does give a map, even with no entities declared; without a document
    // the same call gave null.
    ASSERT_TRUE(entities);

    // The tree owns the node now: it goes with the tree, and so does the
    // wrapper's hold on it.
    made.reset();
    EXPECT_RECORDED(found.Get(), found->GetName(text.Receive()), 2006, kGone);
    ULONG length = 0;
    // The map was made from the same tree, so while still held it answers 2006 too instead of
    // reading a node that is gone.
    EXPECT_RECORDED(entities.Get(), entities->GetLength(&length), 2006, kGone);
}

TEST_F(UnownedDocumentTypeTest, AWrapperReleasedAfterTheNodeWasGivenADocumentLeavesItToTheTree)
{
    OwnedDocument made(Implementation()->createDocument(nullptr, QV_TEXT("page"), node));
    ASSERT_EQ(wrapper->Reattach(), 0);
    // The last release of the wrapper, which here must not release the node: the document owns it.
    // A second release would come when the document goes.
    wrapper.Reset();
    EXPECT_EQ(GetNodeWrapper(node), nullptr);
    EXPECT_EQ(made->getDoctype(), node);
    // Reads from the node itself, to show that it is still usable and not merely that the
    // document's pointer is unchanged.
    EXPECT_EQ(WideStringView(node->getName()), QV_TEXT("page"));
}

}  // namespace
