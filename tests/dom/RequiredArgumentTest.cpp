// Each required argument of each interface alone: one row per argument, that
// one null and every other valid, so that each check is reached on its own
// (a call with every argument null stops at the first). A null required
// argument answers E_UNEXPECTED with 2003 recorded, and changes nothing.
#include <functional>
#include <string>
#include <vector>

#include "DocumentTest.h"
#include "qvxerces/IQV_XMLDOMAttr.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMEntity.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/IQV_XMLDOMNotation.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"
#include "qvxerces/QVXMLGuids.h"

namespace {

using namespace qvx::test;

// One row: the argument left null, the call with it, and the message the
// refusal records.
template <class Interface>
struct NullArgument {
    // Label in the form "Method parameter", such as "ReplaceChild oldChild". ExpectEachRefused
    // puts it in the failure trace, because the rows of a table share one assertion line and the
    // line number alone can't tell them apart.
    const char* argument;
    // Takes the object as a parameter, so a row can't run on an object other than the one whose
    // record is checked. Being a std::function, it holds both the captureless lambdas and those
    // that capture by reference. The captured locals have to outlive the call, which they do
    // because a table is run before ExpectEachRefused returns.
    std::function<HRESULT(Interface&)> call;
    // The generic text, used by a row that gives two initializers. A row with a third initializer
    // replaces it, as the two CreateDocument rows of the document test do.
    const WCHAR* message = kInvalidPointer;
};

// Holds one valid value for the arguments that the rows share, so that a row can leave a single
// argument null and fill in the rest. GoogleTest constructs a new fixture for each test, and SetUp
// builds the document again, so a change made in one test can't reach another. The tables
// themselves run in order on one object, so a refusal that did change something would be seen by
// the rows after it and by the checks that follow some of the tables.
class RequiredArgumentTest : public DocumentTest {
protected:
    // A failed ASSERT returns from here at once, and GoogleTest then skips the test body. That is
    // what lets the tests dereference root, attributes and implementation without checking them
    // again.
    void SetUp() override
    {
        // The base fixture comes first, since the steps below use its helpers.
        DocumentTest::SetUp();
        built = BuiltDocument();
        ASSERT_TRUE(built);
        root = DocumentElementOf(built.Get());
        ASSERT_TRUE(root);
        // Gives the root its one attribute, item="value". The element test reads this value back
        // and the map test counts on a length of 1, so a second attribute here would break the
        // latter.
        ASSERT_HR(S_OK, root->SetAttribute(name.Get(), value.Get()));
        ASSERT_HR(S_OK, built->CreateElement(name.Get(), child.Receive()));
        // Stays unattached. It has the same name as the root's attribute and serves as the valid
        // node in the SetNamedItem row whose out is null, and as the object of the attribute
        // table.
        ASSERT_HR(S_OK, built->CreateAttribute(name.Get(), attribute.Receive()));
        // Not inserted in the tree. It is the valid new child in the ReplaceChild row with a null
        // oldChild, so if it turned up under the root, that call was not refused. Its five
        // characters of data also give the offsets of the character data rows something to lie in.
        ASSERT_HR(S_OK, built->CreateComment(value.Get(), comment.Receive()));
        ASSERT_HR(S_OK, built->CreateProcessingInstruction(name.Get(), value.Get(), instruction.Receive()));
        ComPtr<IQV_XMLDOMNode> appended;
        // Makes child a real child of the root. The rows that pass it as reference child or old
        // child then have nothing wrong but their null, since a node from elsewhere could be
        // refused for not being a child.
        ASSERT_HR(S_OK, root->AppendChild(Node(child), appended.Receive()));
        ASSERT_HR(S_OK, root->GetAttributes(attributes.Receive()));
        // The result alone doesn't show that a map came back, and the map test dereferences this
        // pointer.
        ASSERT_TRUE(attributes);
        ASSERT_HR(S_OK, built->GetImplementation(implementation.Receive()));
        ASSERT_TRUE(implementation);
    }

    // Gives the plain node pointer that the tree calls take, through the implicit conversion from
    // a derived interface, so Object has to derive from IQV_XMLDOMNode or the call doesn't
    // compile. The caller's ComPtr has to stay alive while the pointer is used.
    template <class Object>
    static IQV_XMLDOMNode* Node(const ComPtr<Object>& object)
    {
        return object.Get();
    }

    // Every row of a table on object: E_UNEXPECTED with 2003 and the row's
    // message.
    template <class Interface>
    static void ExpectEachRefused(Interface& object, const std::vector<NullArgument<Interface>>& rows)
    {
        // Rows run in the order written, on the same object, without a reset in between.
        for (const NullArgument<Interface>& row : rows) {
            // The label lasts for this iteration, so a failure below is reported with its own row
            // and not with an earlier one.
            SCOPED_TRACE(row.argument);
            // Checks the code and the message as well as the result. A call that fails for another
            // reason, such as a node not found or an offset out of range, therefore doesn't pass
            // as a refused null. It is an EXPECT and not an ASSERT, so that the rows after a
            // failing one still run.
            EXPECT_RECORDED(&object, row.call(object), 2003, row.message);
        }
    }

    // Serves as element name, attribute name, instruction target and local name, so it has to stay
    // a valid XML name without a colon. The const members are initialized before SetUp runs, which
    // uses them.
    const HostStringPtr name = Text(QV_TEXT("item"));
    const HostStringPtr value = Text(QV_TEXT("value"));
    // Namespace and qualified name belong together: the prefix q is only valid with a namespace,
    // and the local part of q:item is the text in name. Creating calls take space with qualified,
    // and lookups take space with name.
    const HostStringPtr space = Text(QV_TEXT("urn:q"));
    const HostStringPtr qualified = Text(QV_TEXT("q:item"));
    // The first of the COM pointers to be declared. Members are destroyed in reverse order, so the
    // references to nodes, map and implementation go before the one to the document.
    ComPtr<IQV_XMLDOMDocument> built;
    ComPtr<IQV_XMLDOMElement> root;
    ComPtr<IQV_XMLDOMElement> child;
    ComPtr<IQV_XMLDOMAttr> attribute;
    ComPtr<IQV_XMLDOMComment> comment;
    ComPtr<IQV_XMLDOMProcessingInstruction> instruction;
    ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
    ComPtr<IQV_XMLDOMImplementation> implementation;
    // Where a row's valid outs go.
    ComPtr<IQV_XMLDOMNode> nodeOut;
    // Valid string out for the rows whose null is another argument. Its content isn't looked at,
    // since those calls are expected to be refused.
    HostStringPtr textOut;
    // Valid out for the IsSupported and HasFeature rows, where the null is the feature or the
    // version.
    ULONG flagOut = 0;
};

// Runs the node methods on the root through the base node interface, then looks at the tree. The
// second part is needed because a call could report the refusal and still have moved a node.
TEST_F(RequiredArgumentTest, EveryNodeArgumentIsCheckedAlone)
{
    // The node that really is under the root. With it as reference or old child, the null newChild
    // is the one thing wrong in the InsertBefore and ReplaceChild rows.
    IQV_XMLDOMNode* const element = Node(child);
    // The four calls that change children have rows for their input nodes but none for their out,
    // and InsertBefore has none for its reference child, so this table says nothing about a null
    // there. CloneNode gets 1 as its first argument to leave the null out alone at fault.
    // IsSupported gets name and value as feature and version: they need to be non-null, not to
    // name a real feature.
    ExpectEachRefused<IQV_XMLDOMNode>(
        *Node(root),
        {
            {"GetNodeName name", [](IQV_XMLDOMNode& node) { return node.GetNodeName(nullptr); }},
            {"GetNodeValue value", [](IQV_XMLDOMNode& node) { return node.GetNodeValue(nullptr); }},
            {"GetNodeType type", [](IQV_XMLDOMNode& node) { return node.GetNodeType(nullptr); }},
            {"GetParentNode parent", [](IQV_XMLDOMNode& node) { return node.GetParentNode(nullptr); }},
            {"GetChildNodes children", [](IQV_XMLDOMNode& node) { return node.GetChildNodes(nullptr); }},
            {"GetFirstChild child", [](IQV_XMLDOMNode& node) { return node.GetFirstChild(nullptr); }},
            {"GetLastChild child", [](IQV_XMLDOMNode& node) { return node.GetLastChild(nullptr); }},
            {"GetNextSibling sibling", [](IQV_XMLDOMNode& node) { return node.GetNextSibling(nullptr); }},
            {"GetPreviousSibling sibling", [](IQV_XMLDOMNode& node) { return node.GetPreviousSibling(nullptr); }},
            {"GetAttributes attributes", [](IQV_XMLDOMNode& node) { return node.GetAttributes(nullptr); }},
            {"GetOwnerDocument document", [](IQV_XMLDOMNode& node) { return node.GetOwnerDocument(nullptr); }},
            {"GetNamespaceURI namespaceURI", [](IQV_XMLDOMNode& node) { return node.GetNamespaceURI(nullptr); }},
            {"GetPrefix prefix", [](IQV_XMLDOMNode& node) { return node.GetPrefix(nullptr); }},
            {"GetLocalName localName", [](IQV_XMLDOMNode& node) { return node.GetLocalName(nullptr); }},
            {"InsertBefore newChild",
             [&](IQV_XMLDOMNode& node) { return node.InsertBefore(nullptr, element, nodeOut.Receive()); }},
            {"ReplaceChild newChild",
             [&](IQV_XMLDOMNode& node) { return node.ReplaceChild(nullptr, element, nodeOut.Receive()); }},
            {"ReplaceChild oldChild",
             [&](IQV_XMLDOMNode& node) { return node.ReplaceChild(Node(comment), nullptr, nodeOut.Receive()); }},
            {"RemoveChild oldChild",
             [&](IQV_XMLDOMNode& node) { return node.RemoveChild(nullptr, nodeOut.Receive()); }},
            {"AppendChild newChild",
             [&](IQV_XMLDOMNode& node) { return node.AppendChild(nullptr, nodeOut.Receive()); }},
            {"HasChildNodes hasChildren", [](IQV_XMLDOMNode& node) { return node.HasChildNodes(nullptr); }},
            {"CloneNode clone", [](IQV_XMLDOMNode& node) { return node.CloneNode(1, nullptr); }},
            {"IsSupported feature",
             [&](IQV_XMLDOMNode& node) { return node.IsSupported(nullptr, value.Get(), &flagOut); }},
            {"IsSupported version",
             [&](IQV_XMLDOMNode& node) { return node.IsSupported(name.Get(), nullptr, &flagOut); }},
            {"IsSupported supported",
             [&](IQV_XMLDOMNode& node) { return node.IsSupported(name.Get(), value.Get(), nullptr); }},
            {"SetNodeValue value", [](IQV_XMLDOMNode& node) { return node.SetNodeValue(nullptr); }},
            {"SetPrefix prefix", [](IQV_XMLDOMNode& node) { return node.SetPrefix(nullptr); }},
        });
    // Nothing moved: the child is still the root's only child.
    ComPtr<IQV_XMLDOMNodeList> children;
    // Asks for the list after the table has run. If ReplaceChild had taken a null oldChild as an
    // append, comment would be there too and the count would be 2; if a null RemoveChild had
    // removed something, it would be 0.
    ASSERT_HR(S_OK, root->GetChildNodes(children.Receive()));
    ULONG count = 0;
    ASSERT_HR(S_OK, children->GetLength(&count));
    EXPECT_EQ(count, 1u);
    ComPtr<IQV_XMLDOMNode> first;
    // The count can't show a swap. If comment had taken the place of child, there would still be
    // one node, but its name would be #comment and not item.
    ASSERT_HR(S_OK, root->GetFirstChild(first.Receive()));
    HostStringPtr firstName;
    ASSERT_HR(S_OK, first->GetNodeName(firstName.Receive()));
    EXPECT_U16_EQ(QV_TEXT("item"), TextOf(firstName));
}

// Covers the attribute and lookup methods of the element, with and without namespaces, and then
// reads the root's attribute back.
TEST_F(RequiredArgumentTest, EveryElementArgumentIsCheckedAlone)
{
    // A method with several required arguments has a row for each one, with the others filled from
    // the fixture. GetAttributeNS, for example, takes (null, name, out), then (space, null, out),
    // then (space, name, null).
    ExpectEachRefused<IQV_XMLDOMElement>(
        *root.Get(),
        {
            {"GetTagName tagName", [](IQV_XMLDOMElement& element) { return element.GetTagName(nullptr); }},
            {"GetAttribute name",
             [&](IQV_XMLDOMElement& element) { return element.GetAttribute(nullptr, textOut.Receive()); }},
            {"GetAttribute value",
             [&](IQV_XMLDOMElement& element) { return element.GetAttribute(name.Get(), nullptr); }},
            {"GetAttributeNode name",
             [&](IQV_XMLDOMElement& element) {
                 // The out is a local because the fixture has no spare ComPtr for attribute
                 // results. It lives until the lambda returns, so a node handed out by mistake
                 // would be released with it and not carried into the next row.
                 ComPtr<IQV_XMLDOMAttr> out;
                 return element.GetAttributeNode(nullptr, out.Receive());
             }},
            {"GetAttributeNode attribute",
             [&](IQV_XMLDOMElement& element) { return element.GetAttributeNode(name.Get(), nullptr); }},
            {"GetElementsByTagName name",
             [&](IQV_XMLDOMElement& element) {
                 ComPtr<IQV_XMLDOMNodeList> out;
                 return element.GetElementsByTagName(nullptr, out.Receive());
             }},
            {"GetElementsByTagName elements",
             [&](IQV_XMLDOMElement& element) { return element.GetElementsByTagName(name.Get(), nullptr); }},
            {"SetAttribute name",
             [&](IQV_XMLDOMElement& element) { return element.SetAttribute(nullptr, value.Get()); }},
            {"SetAttribute value",
             [&](IQV_XMLDOMElement& element) { return element.SetAttribute(name.Get(), nullptr); }},
            {"SetAttributeNode attribute",
             [&](IQV_XMLDOMElement& element) {
                 // This null is the attribute to set. The out is valid, and there is no row with a
                 // null out for this method.
                 ComPtr<IQV_XMLDOMAttr> out;
                 return element.SetAttributeNode(nullptr, out.Receive());
             }},
            {"RemoveAttributeNode attribute",
             [&](IQV_XMLDOMElement& element) {
                 ComPtr<IQV_XMLDOMAttr> out;
                 return element.RemoveAttributeNode(nullptr, out.Receive());
             }},
            {"RemoveAttribute name", [](IQV_XMLDOMElement& element) { return element.RemoveAttribute(nullptr); }},
            {"GetAttributeNS namespaceURI",
             [&](IQV_XMLDOMElement& element) {
                 // DOM itself reads a null namespace as "no namespace", but this interface counts
                 // the argument as required. The row keeps that difference: the null has to be
                 // refused, not looked up as an attribute without a namespace.
                 return element.GetAttributeNS(nullptr, name.Get(), textOut.Receive());
             }},
            {"GetAttributeNS localName",
             [&](IQV_XMLDOMElement& element) {
                 return element.GetAttributeNS(space.Get(), nullptr, textOut.Receive());
             }},
            {"GetAttributeNS value",
             [&](IQV_XMLDOMElement& element) { return element.GetAttributeNS(space.Get(), name.Get(), nullptr); }},
            {"SetAttributeNS namespaceURI",
             [&](IQV_XMLDOMElement& element) { return element.SetAttributeNS(nullptr, qualified.Get(), value.Get()); }},
            {"SetAttributeNS qualifiedName",
             [&](IQV_XMLDOMElement& element) { return element.SetAttributeNS(space.Get(), nullptr, value.Get()); }},
            {"SetAttributeNS value",
             [&](IQV_XMLDOMElement& element) { return element.SetAttributeNS(space.Get(), qualified.Get(), nullptr); }},
            {"RemoveAttributeNS namespaceURI",
             [&](IQV_XMLDOMElement& element) { return element.RemoveAttributeNS(nullptr, name.Get()); }},
            {"RemoveAttributeNS localName",
             [&](IQV_XMLDOMElement& element) { return element.RemoveAttributeNS(space.Get(), nullptr); }},
            {"GetAttributeNodeNS namespaceURI",
             [&](IQV_XMLDOMElement& element) {
                 // Nothing on the root is in urn:q, so a lookup with valid arguments would find no
                 // attribute. The refusal has to come from the null and not from the result of the
                 // search.
                 ComPtr<IQV_XMLDOMAttr> out;
                 return element.GetAttributeNodeNS(nullptr, name.Get(), out.Receive());
             }},
            {"GetAttributeNodeNS localName",
             [&](IQV_XMLDOMElement& element) {
                 ComPtr<IQV_XMLDOMAttr> out;
                 return element.GetAttributeNodeNS(space.Get(), nullptr, out.Receive());
             }},
            {"GetAttributeNodeNS attribute",
             [&](IQV_XMLDOMElement& element) { return element.GetAttributeNodeNS(space.Get(), name.Get(), nullptr); }},
            {"SetAttributeNodeNS attribute",
             [&](IQV_XMLDOMElement& element) {
                 ComPtr<IQV_XMLDOMAttr> out;
                 return element.SetAttributeNodeNS(nullptr, out.Receive());
             }},
            {"GetElementsByTagNameNS namespaceURI",
             [&](IQV_XMLDOMElement& element) {
                 // The list is a local for the same reason as the attribute outs: its type has no
                 // member in the fixture.
                 ComPtr<IQV_XMLDOMNodeList> out;
                 return element.GetElementsByTagNameNS(nullptr, name.Get(), out.Receive());
             }},
            {"GetElementsByTagNameNS localName",
             [&](IQV_XMLDOMElement& element) {
                 ComPtr<IQV_XMLDOMNodeList> out;
                 return element.GetElementsByTagNameNS(space.Get(), nullptr, out.Receive());
             }},
            {"GetElementsByTagNameNS elements",
             [&](IQV_XMLDOMElement& element) {
                 return element.GetElementsByTagNameNS(space.Get(), name.Get(), nullptr);
             }},
        });
    // The attribute set up stays as it was.
    HostStringPtr kept;
    // The calls that set or remove with a null could have touched this attribute. Had SetAttribute
    // stored the null as an empty text, kept would be empty here and not "value".
    ASSERT_HR(S_OK, root->GetAttribute(name.Get(), kept.Receive()));
    EXPECT_U16_EQ(QV_TEXT("value"), TextOf(kept));
}

// Runs the create calls on the built document. Most rows expect the default message; the first two
// carry their own, because there the record says which parameter was null.
TEST_F(RequiredArgumentTest, EveryDocumentFactoryArgumentIsCheckedAlone)
{
    ExpectEachRefused<IQV_XMLDOMDocument>(
        *built.Get(),
        {
            // CreateDocument names the parameter in its record.
            {"CreateDocument documentElementQualifiedName",
             [&](IQV_XMLDOMDocument& made) {
                 // The first, fourth and fifth arguments are null in both CreateDocument rows, so
                 // they aren't what is refused. Here the second is null and name fills the third;
                 // the next row has them the other way round. Result and code are the same for
                 // both, so the message is what tells the two checks apart. Its text is two
                 // adjacent literals that the compiler joins, hence the blank at the end of the
                 // first.
                 return made.CreateDocument(nullptr, nullptr, name.Get(), nullptr, nullptr);
             },
             // clang-format off
             QV_TEXT("A SUPPLIED POINTER IS INVALID. EXCEPTION OCCURRED IN FUNCTION: ")
             QV_TEXT("CQV_XMLDOMDocument::CreateDocument(). EXTRA INFORMATION: pDoumentElementQualifiedName.")},
            // clang-format on
            {"CreateDocument documentTypeQualifiedName",
             [&](IQV_XMLDOMDocument& made) {
                 // With the second argument valid, the call has to get past the first name check
                 // to reach the one for the third. Leaving both null would stop at one of them and
                 // not show the other.
                 return made.CreateDocument(nullptr, name.Get(), nullptr, nullptr, nullptr);
             },
             // clang-format off
             QV_TEXT("A SUPPLIED POINTER IS INVALID. EXCEPTION OCCURRED IN FUNCTION: ")
             QV_TEXT("CQV_XMLDOMDocument::CreateDocument(). EXTRA INFORMATION: pDocumentTypeQualifiedName.")},
            // clang-format on
            {"CreateElement tagName",
             [](IQV_XMLDOMDocument& made) {
                 // No capture is needed where a row uses nothing but its own out.
                 ComPtr<IQV_XMLDOMElement> out;
                 return made.CreateElement(nullptr, out.Receive());
             }},
            {"CreateElement element",
             [&](IQV_XMLDOMDocument& made) { return made.CreateElement(name.Get(), nullptr); }},
            {"CreateDocumentFragment fragment",
             [](IQV_XMLDOMDocument& made) { return made.CreateDocumentFragment(nullptr); }},
            {"CreateTextNode data",
             [](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMText> out;
                 return made.CreateTextNode(nullptr, out.Receive());
             }},
            {"CreateTextNode text",
             [&](IQV_XMLDOMDocument& made) { return made.CreateTextNode(value.Get(), nullptr); }},
            {"CreateComment data",
             [](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMComment> out;
                 return made.CreateComment(nullptr, out.Receive());
             }},
            {"CreateComment comment",
             [&](IQV_XMLDOMDocument& made) { return made.CreateComment(value.Get(), nullptr); }},
            {"CreateCDATASection data",
             [](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMCDATASection> out;
                 return made.CreateCDATASection(nullptr, out.Receive());
             }},
            {"CreateCDATASection section",
             [&](IQV_XMLDOMDocument& made) { return made.CreateCDATASection(value.Get(), nullptr); }},
            {"CreateDocumentType name",
             [](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMDocumentType> out;
                 return made.CreateDocumentType(nullptr, out.Receive());
             }},
            {"CreateDocumentType documentType",
             [&](IQV_XMLDOMDocument& made) { return made.CreateDocumentType(name.Get(), nullptr); }},
            {"CreateProcessingInstruction target",
             [&](IQV_XMLDOMDocument& made) {
                 // Target, data and out get a row each. The name is a legal target, so a check of
                 // the target's characters has nothing to object to in the two rows that pass it.
                 ComPtr<IQV_XMLDOMProcessingInstruction> out;
                 return made.CreateProcessingInstruction(nullptr, value.Get(), out.Receive());
             }},
            {"CreateProcessingInstruction data",
             [&](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMProcessingInstruction> out;
                 return made.CreateProcessingInstruction(name.Get(), nullptr, out.Receive());
             }},
            {"CreateProcessingInstruction instruction",
             [&](IQV_XMLDOMDocument& made) {
                 return made.CreateProcessingInstruction(name.Get(), value.Get(), nullptr);
             }},
            {"CreateAttribute name",
             [](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMAttr> out;
                 return made.CreateAttribute(nullptr, out.Receive());
             }},
            {"CreateAttribute attribute",
             [&](IQV_XMLDOMDocument& made) { return made.CreateAttribute(name.Get(), nullptr); }},
            {"CreateEntityReference name",
             [](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMEntityReference> out;
                 return made.CreateEntityReference(nullptr, out.Receive());
             }},
            {"CreateEntityReference reference",
             [&](IQV_XMLDOMDocument& made) { return made.CreateEntityReference(name.Get(), nullptr); }},
            {"CreateElementNS namespaceURI",
             [&](IQV_XMLDOMDocument& made) {
                 // The qualified name has a prefix, which DOM doesn't allow without a namespace.
                 // The row expects the pointer refusal with 2003 all the same, so the null has to
                 // be caught before the prefix is judged against the namespace.
                 ComPtr<IQV_XMLDOMElement> out;
                 return made.CreateElementNS(nullptr, qualified.Get(), out.Receive());
             }},
            {"CreateElementNS qualifiedName",
             [&](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMElement> out;
                 return made.CreateElementNS(space.Get(), nullptr, out.Receive());
             }},
            {"CreateElementNS element",
             [&](IQV_XMLDOMDocument& made) { return made.CreateElementNS(space.Get(), qualified.Get(), nullptr); }},
            {"CreateAttributeNS namespaceURI",
             [&](IQV_XMLDOMDocument& made) {
                 // The same pairing as for elements: a prefixed name with a null namespace has to
                 // give the pointer refusal, not a namespace error.
                 ComPtr<IQV_XMLDOMAttr> out;
                 return made.CreateAttributeNS(nullptr, qualified.Get(), out.Receive());
             }},
            {"CreateAttributeNS qualifiedName",
             [&](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMAttr> out;
                 return made.CreateAttributeNS(space.Get(), nullptr, out.Receive());
             }},
            {"CreateAttributeNS attribute",
             [&](IQV_XMLDOMDocument& made) { return made.CreateAttributeNS(space.Get(), qualified.Get(), nullptr); }},
        });
}

// Runs on the map of the root's attributes that SetUp fetched, and counts its entries at the end.
TEST_F(RequiredArgumentTest, EveryNamedNodeMapArgumentIsCheckedAlone)
{
    // Index 0 in the Item row is in range, since the map has one entry, and GetNamedItem asks for
    // the name of that entry. GetNamedItemNS with a null out asks for urn:q, where the map has
    // nothing, so the null is refused even though there is no node to hand out. Of the set and
    // remove calls, SetNamedItem is the one with a row for its out.
    ExpectEachRefused<IQV_XMLDOMNamedNodeMap>(
        *attributes.Get(),
        {
            {"SetNamedItem node",
             [&](IQV_XMLDOMNamedNodeMap& map) { return map.SetNamedItem(nullptr, nodeOut.Receive()); }},
            {"SetNamedItem replaced",
             [&](IQV_XMLDOMNamedNodeMap& map) { return map.SetNamedItem(Node(attribute), nullptr); }},
            {"Item node", [](IQV_XMLDOMNamedNodeMap& map) { return map.Item(0, nullptr); }},
            {"GetNamedItem name",
             [&](IQV_XMLDOMNamedNodeMap& map) { return map.GetNamedItem(nullptr, nodeOut.Receive()); }},
            {"GetNamedItem node", [&](IQV_XMLDOMNamedNodeMap& map) { return map.GetNamedItem(name.Get(), nullptr); }},
            {"GetLength length", [](IQV_XMLDOMNamedNodeMap& map) { return map.GetLength(nullptr); }},
            {"RemoveNamedItem name",
             [&](IQV_XMLDOMNamedNodeMap& map) { return map.RemoveNamedItem(nullptr, nodeOut.Receive()); }},
            {"GetNamedItemNS namespaceURI",
             [&](IQV_XMLDOMNamedNodeMap& map) { return map.GetNamedItemNS(nullptr, name.Get(), nodeOut.Receive()); }},
            {"GetNamedItemNS localName",
             [&](IQV_XMLDOMNamedNodeMap& map) { return map.GetNamedItemNS(space.Get(), nullptr, nodeOut.Receive()); }},
            {"GetNamedItemNS node",
             [&](IQV_XMLDOMNamedNodeMap& map) { return map.GetNamedItemNS(space.Get(), name.Get(), nullptr); }},
            {"SetNamedItemNS node",
             [&](IQV_XMLDOMNamedNodeMap& map) { return map.SetNamedItemNS(nullptr, nodeOut.Receive()); }},
            {"RemoveNamedItemNS namespaceURI",
             [&](IQV_XMLDOMNamedNodeMap& map) {
                 // Name and out are valid. The entry called item is in no namespace, and a null
                 // taken as "no namespace" could match and remove it, which the length below would
                 // show.
                 return map.RemoveNamedItemNS(nullptr, name.Get(), nodeOut.Receive());
             }},
            {"RemoveNamedItemNS localName",
             [&](IQV_XMLDOMNamedNodeMap& map) {
                 return map.RemoveNamedItemNS(space.Get(), nullptr, nodeOut.Receive());
             }},
        });
    ULONG length = 0;
    // Asks the same map the rows ran on. A removal that went through would leave 0 and an added
    // node 2.
    ASSERT_HR(S_OK, attributes->GetLength(&length));
    EXPECT_EQ(length, 1u);
}

TEST_F(RequiredArgumentTest, EveryImplementationArgumentIsCheckedAlone)
{
    // A feature and version that DOM defines, so the HasFeature rows have a sensible question with
    // one part missing. Both strings are captured by reference and live until the test ends, after
    // the table has run.
    const HostStringPtr version = Text(QV_TEXT("2.0"));
    const HostStringPtr core = Text(QV_TEXT("Core"));
    // The implementation's HasFeature, CreateDocumentType and CreateDocument, with a row for each
    // argument that is required.
    ExpectEachRefused<IQV_XMLDOMImplementation>(
        *implementation.Get(),
        {
            {"HasFeature feature",
             [&](IQV_XMLDOMImplementation& it) { return it.HasFeature(nullptr, version.Get(), &flagOut); }},
            {"HasFeature version",
             [&](IQV_XMLDOMImplementation& it) { return it.HasFeature(core.Get(), nullptr, &flagOut); }},
            {"HasFeature hasFeature",
             [&](IQV_XMLDOMImplementation& it) { return it.HasFeature(core.Get(), version.Get(), nullptr); }},
            {"CreateDocumentType qualifiedName",
             [&](IQV_XMLDOMImplementation& it) {
                 ComPtr<IQV_XMLDOMDocumentType> out;
                 // The same text stands in for public and system id. The ids have to be non-null
                 // here, while DOM itself lets them be null.
                 return it.CreateDocumentType(nullptr, value.Get(), value.Get(), out.Receive());
             }},
            {"CreateDocumentType publicId",
             [&](IQV_XMLDOMImplementation& it) {
                 ComPtr<IQV_XMLDOMDocumentType> out;
                 return it.CreateDocumentType(name.Get(), nullptr, value.Get(), out.Receive());
             }},
            {"CreateDocumentType systemId",
             [&](IQV_XMLDOMImplementation& it) {
                 ComPtr<IQV_XMLDOMDocumentType> out;
                 return it.CreateDocumentType(name.Get(), value.Get(), nullptr, out.Receive());
             }},
            {"CreateDocumentType documentType",
             [&](IQV_XMLDOMImplementation& it) {
                 return it.CreateDocumentType(name.Get(), value.Get(), value.Get(), nullptr);
             }},
            {"CreateDocument qualifiedName",
             [&](IQV_XMLDOMImplementation& it) {
                 // Namespace and document type stay null in both CreateDocument rows and aren't
                 // what is refused, so the qualified name is the one at fault here. In the next
                 // row the name is valid and the out is null. Unlike the document's own
                 // CreateDocument, these rows expect the default message.
                 ComPtr<IQV_XMLDOMDocument> out;
                 return it.CreateDocument(nullptr, nullptr, nullptr, out.Receive());
             }},
            {"CreateDocument document",
             [&](IQV_XMLDOMImplementation& it) { return it.CreateDocument(nullptr, name.Get(), nullptr, nullptr); }},
        });
}

TEST_F(RequiredArgumentTest, EveryCharacterDataAndInstructionArgumentIsCheckedAlone)
{
    // The character data methods are reached through a comment. Offset 0 and count 1 lie inside
    // the five characters of "value", so SubstringData, InsertData and ReplaceData can't fail on a
    // range and the null is left as the reason.
    ExpectEachRefused<IQV_XMLDOMComment>(
        *comment.Get(),
        {
            {"SetData data", [](IQV_XMLDOMComment& data) { return data.SetData(nullptr); }},
            {"GetData data", [](IQV_XMLDOMComment& data) { return data.GetData(nullptr); }},
            {"GetLength length", [](IQV_XMLDOMComment& data) { return data.GetLength(nullptr); }},
            {"SubstringData data", [](IQV_XMLDOMComment& data) { return data.SubstringData(0, 1, nullptr); }},
            {"AppendData data", [](IQV_XMLDOMComment& data) { return data.AppendData(nullptr); }},
            {"InsertData data", [](IQV_XMLDOMComment& data) { return data.InsertData(0, nullptr); }},
            {"ReplaceData data", [](IQV_XMLDOMComment& data) { return data.ReplaceData(0, 1, nullptr); }},
        });
    ExpectEachRefused<IQV_XMLDOMProcessingInstruction>(
        *instruction.Get(),
        {
            {"GetTarget target", [](IQV_XMLDOMProcessingInstruction& it) { return it.GetTarget(nullptr); }},
            {"GetData data", [](IQV_XMLDOMProcessingInstruction& it) { return it.GetData(nullptr); }},
            {"SetData data", [](IQV_XMLDOMProcessingInstruction& it) { return it.SetData(nullptr); }},
        });
    // This attribute was not put on an element, so GetOwnerElement has no owner to give. A null
    // out has to be refused all the same.
    ExpectEachRefused<IQV_XMLDOMAttr>(
        *attribute.Get(), {
                              {"GetName name", [](IQV_XMLDOMAttr& it) { return it.GetName(nullptr); }},
                              {"GetSpecified specified", [](IQV_XMLDOMAttr& it) { return it.GetSpecified(nullptr); }},
                              {"GetValue value", [](IQV_XMLDOMAttr& it) { return it.GetValue(nullptr); }},
                              {"SetValue value", [](IQV_XMLDOMAttr& it) { return it.SetValue(nullptr); }},
                              {"GetOwnerElement owner", [](IQV_XMLDOMAttr& it) { return it.GetOwnerElement(nullptr); }},
                              {"RequireTextNodeCreation required",
                               [](IQV_XMLDOMAttr& it) { return it.RequireTextNodeCreation(nullptr); }},
                          });
    HostStringPtr kept;
    // Reads back the comment after the calls that write. If ReplaceData(0, 1, null) had taken the
    // null as an empty text, one character would be gone and the data would be "alue".
    ASSERT_HR(S_OK, comment->GetData(kept.Receive()));
    EXPECT_U16_EQ(QV_TEXT("value"), TextOf(kept));
}

// The document methods that find, import and save, kept apart from the create calls.
TEST_F(RequiredArgumentTest, EveryDocumentNavigationImportAndSaveArgumentIsCheckedAlone)
{
    // ImportNode with a null out gets child, a node of this same document, as its valid source.
    // The SaveDocument row passes null for the second argument too, but its label names the file
    // name as the one under test.
    ExpectEachRefused<IQV_XMLDOMDocument>(
        *built.Get(),
        {
            {"GetDocumentType documentType", [](IQV_XMLDOMDocument& made) { return made.GetDocumentType(nullptr); }},
            {"GetImplementation implementation",
             [](IQV_XMLDOMDocument& made) { return made.GetImplementation(nullptr); }},
            {"GetDocumentElement element", [](IQV_XMLDOMDocument& made) { return made.GetDocumentElement(nullptr); }},
            {"GetElementsByTagName tagName",
             [](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMNodeList> out;
                 return made.GetElementsByTagName(nullptr, out.Receive());
             }},
            {"GetElementsByTagName elements",
             [&](IQV_XMLDOMDocument& made) { return made.GetElementsByTagName(name.Get(), nullptr); }},
            {"GetElementsByTagNameNS namespaceURI",
             [&](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMNodeList> out;
                 return made.GetElementsByTagNameNS(nullptr, name.Get(), out.Receive());
             }},
            {"GetElementsByTagNameNS localName",
             [&](IQV_XMLDOMDocument& made) {
                 ComPtr<IQV_XMLDOMNodeList> out;
                 return made.GetElementsByTagNameNS(space.Get(), nullptr, out.Receive());
             }},
            {"GetElementsByTagNameNS elements",
             [&](IQV_XMLDOMDocument& made) { return made.GetElementsByTagNameNS(space.Get(), name.Get(), nullptr); }},
            {"GetElementById elementId",
             [](IQV_XMLDOMDocument& made) {
                 // The out is valid, so the null id is the one thing to refuse.
                 ComPtr<IQV_XMLDOMElement> out;
                 return made.GetElementById(nullptr, out.Receive());
             }},
            {"GetElementById element",
             [&](IQV_XMLDOMDocument& made) { return made.GetElementById(name.Get(), nullptr); }},
            {"ImportNode node",
             [&](IQV_XMLDOMDocument& made) { return made.ImportNode(nullptr, 1, nodeOut.Receive()); }},
            {"ImportNode imported", [&](IQV_XMLDOMDocument& made) { return made.ImportNode(Node(child), 1, nullptr); }},
            {"SaveDocument fileName", [&](IQV_XMLDOMDocument& made) { return made.SaveDocument(nullptr, nullptr, 0); }},
            {"SaveDocumentIntoString text",
             [](IQV_XMLDOMDocument& made) { return made.SaveDocumentIntoString(0, nullptr, nullptr); }},
        });
}

TEST_F(RequiredArgumentTest, EveryDocumentTypeEntityNotationListAndTextArgumentIsCheckedAlone)
{
    // Entities and notations come from a document type that has been parsed, as DOM has no calls
    // to create them. The built document can't supply them, so this test loads its own.
    ComPtr<IQV_XMLDOMDocument> loaded = NewDocument();
    ASSERT_TRUE(loaded);
    // Each part of the text feeds a table below: the DOCTYPE gives the document type, its subset
    // one notation and one entity, and the content a text node of three characters. The temporary
    // string lives until the load has returned, so its pointer stays valid for the call.
    ASSERT_HR(S_OK,
              loaded->LoadDocumentFromMemory(
                  Text(QV_TEXT("<!DOCTYPE r [<!NOTATION n SYSTEM \"n.bin\"><!ENTITY e \"text\">]><r>abc</r>")).Get()));
    ComPtr<IQV_XMLDOMDocumentType> type;
    ASSERT_HR(S_OK, loaded->GetDocumentType(type.Receive()));
    // Checked apart from the result, because a document without a DOCTYPE has no type to give and
    // the table dereferences this pointer.
    ASSERT_TRUE(type);
    ExpectEachRefused<IQV_XMLDOMDocumentType>(
        *type.Get(),
        {
            {"GetName name", [](IQV_XMLDOMDocumentType& it) { return it.GetName(nullptr); }},
            {"GetEntities entities", [](IQV_XMLDOMDocumentType& it) { return it.GetEntities(nullptr); }},
            {"GetNotations notations", [](IQV_XMLDOMDocumentType& it) { return it.GetNotations(nullptr); }},
            {"GetPublicId publicId", [](IQV_XMLDOMDocumentType& it) { return it.GetPublicId(nullptr); }},
            {"GetSystemId systemId", [](IQV_XMLDOMDocumentType& it) { return it.GetSystemId(nullptr); }},
            {"GetInternalSubset subset", [](IQV_XMLDOMDocumentType& it) { return it.GetInternalSubset(nullptr); }},
            {"SetCustomData data", [](IQV_XMLDOMDocumentType& it) { return it.SetCustomData(nullptr); }},
            {"GetCustomData data", [](IQV_XMLDOMDocumentType& it) { return it.GetCustomData(nullptr); }},
        });

    ComPtr<IQV_XMLDOMNamedNodeMap> entities;
    ComPtr<IQV_XMLDOMNamedNodeMap> notations;
    ASSERT_HR(S_OK, type->GetEntities(entities.Receive()));
    ASSERT_HR(S_OK, type->GetNotations(notations.Receive()));
    ComPtr<IQV_XMLDOMNode> entityNode;
    ComPtr<IQV_XMLDOMNode> notationNode;
    // The subset declares one entity and one notation, so index 0 is enough to reach them. Taking
    // a declaration out of the text above leaves nothing here for the tables to run on.
    ASSERT_HR(S_OK, entities->Item(0, entityNode.Receive()));
    ASSERT_HR(S_OK, notations->Item(0, notationNode.Receive()));
    // The map hands out plain nodes, so the derived interface is asked for by its IID. The
    // template argument and the IID have to name the same interface, or the pointer would be used
    // as a type it isn't.
    const auto entity = As<IQV_XMLDOMEntity>(entityNode.Get(), IID_IQV_XMLDOMEntity);
    const auto notation = As<IQV_XMLDOMNotation>(notationNode.Get(), IID_IQV_XMLDOMNotation);
    // An empty pointer means that the node doesn't offer the interface; the tables would
    // dereference it.
    ASSERT_TRUE(entity);
    ASSERT_TRUE(notation);
    // Besides its own getters, the entity is asked for its children through its own interface.
    // GetNotationName has to refuse the null even though e is a parsed entity and names no
    // notation.
    ExpectEachRefused<IQV_XMLDOMEntity>(
        *entity.Get(),
        {
            {"GetPublicId publicId", [](IQV_XMLDOMEntity& it) { return it.GetPublicId(nullptr); }},
            {"GetSystemId systemId", [](IQV_XMLDOMEntity& it) { return it.GetSystemId(nullptr); }},
            {"GetNotationName notationName", [](IQV_XMLDOMEntity& it) { return it.GetNotationName(nullptr); }},
            {"GetChildNodes children", [](IQV_XMLDOMEntity& it) { return it.GetChildNodes(nullptr); }},
            {"GetFirstChild child", [](IQV_XMLDOMEntity& it) { return it.GetFirstChild(nullptr); }},
            {"HasChildNodes hasChildren", [](IQV_XMLDOMEntity& it) { return it.HasChildNodes(nullptr); }},
        });
    ExpectEachRefused<IQV_XMLDOMNotation>(
        *notation.Get(), {
                             {"GetPublicId publicId", [](IQV_XMLDOMNotation& it) { return it.GetPublicId(nullptr); }},
                             {"GetSystemId systemId", [](IQV_XMLDOMNotation& it) { return it.GetSystemId(nullptr); }},
                         });

    ComPtr<IQV_XMLDOMElement> element;
    ASSERT_HR(S_OK, loaded->GetDocumentElement(element.Receive()));
    ComPtr<IQV_XMLDOMNodeList> children;
    // The list holds the one text node of r, so index 0 in the Item row is in range.
    ASSERT_HR(S_OK, element->GetChildNodes(children.Receive()));
    ExpectEachRefused<IQV_XMLDOMNodeList>(
        *children.Get(), {
                             {"Item node", [](IQV_XMLDOMNodeList& it) { return it.Item(0, nullptr); }},
                             {"GetLength length", [](IQV_XMLDOMNodeList& it) { return it.GetLength(nullptr); }},
                         });
    ComPtr<IQV_XMLDOMNode> textNode;
    ASSERT_HR(S_OK, element->GetFirstChild(textNode.Receive()));
    // SplitText belongs to the text interface, while GetFirstChild gives a plain node.
    const auto text = As<IQV_XMLDOMText>(textNode.Get(), IID_IQV_XMLDOMText);
    ASSERT_TRUE(text);
    // Offset 1 lies inside "abc", where a valid call would split it into "a" and "bc". The null
    // out is therefore the reason for the refusal, not the offset.
    ExpectEachRefused<IQV_XMLDOMText>(
        *text.Get(), {{"SplitText newText", [](IQV_XMLDOMText& it) { return it.SplitText(1, nullptr); }}});
}

}  // namespace
