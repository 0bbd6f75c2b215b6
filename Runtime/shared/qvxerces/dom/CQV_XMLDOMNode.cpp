#include "dom/CQV_XMLDOMNode.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/dom/impl/DOMNodeBase.hpp>
#include <xercesc/dom/impl/DOMNodeImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "dom/CQV_XMLDOMNamedNodeMap.h"
#include "dom/CQV_XMLDOMNodeList.h"
#include "dom/CQV_XMLDOMTreeMark.h"
#include "dom/DeepTrees.h"
#include "dom/MethodFrame.h"
#include "dom/NewTrees.h"
#include "dom/NodeResults.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// The Xerces node behind a node argument: 2006 for a detached wrapper, whose
// node is gone or was never there (Xerces would take it for none).
DOMNode* NodeOfArgument(IQV_XMLDOMNode* argument)
{
    return Available(CQV_XMLDOMNode::FromArgument(argument)->GetDOMNode());
}

// The node of a child to insert under parent. Xerces dereferences a null new
// child, so a detached one is refused as a wrapper without its node. Xerces
// also takes the parent itself as its own child (appendChild, and any
// insertion of a fragment that holds the parent), which makes a cycle that
// every later walk of the tree follows for ever: refused as Xerces refuses an
// ancestor. Only a fragment needs the walk up, so that building a deep tree
// stays linear.
DOMNode* NewChildNode(CQV_XMLDOMNode& child, const DOMNode* parent)
{
    DOMNode* const node = Available(child.GetDOMNode());
    bool cycle = node == parent;
    if (node->getNodeType() == DOMNode::DOCUMENT_FRAGMENT_NODE)
        for (const DOMNode* above = parent; above && !cycle; above = above->getParentNode())
            cycle = above == node;
    if (cycle)
        throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0, XMLPlatformUtils::fgMemoryManager);
    return node;
}

// Xerces' replaceChild inserts the new child before the old one and then
// removes the old one: a child replaced by itself left the tree. It stays
// where it is instead, and is the result; a read-only parent still refuses
// the edit as Xerces refuses it first. A node that is not a child of parent
// is left to Xerces, which refuses it before it changes anything.
bool ReplacesItself(const DOMNode& parent, const DOMNode* newChild, const DOMNode* oldChild)
{
    if (newChild != oldChild || oldChild->getParentNode() != &parent)
        return false;
    const auto* const impl = dynamic_cast<const HasDOMNodeImpl*>(&parent);
    if (impl && impl->getNodeImpl()->isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0, XMLPlatformUtils::fgMemoryManager);
    return true;
}

// Xerces gives a document type made outside any document to a document
// before it looks at the reference child, and leaves it so when it then
// refuses a reference child of another parent: a type of the tree that the
// tree does not hold. Refused first, as Xerces refuses it (NOT_FOUND_ERR),
// unless Xerces refuses the type itself before it gives it anything (the
// document has a type already).
void RefuseForeignReference(const DOMNode& parent, const DOMNode& newChild, const DOMNode* reference)
{
    if (!reference || reference->getParentNode() == &parent || parent.getNodeType() != DOMNode::DOCUMENT_NODE ||
        !IsStandaloneDocumentType(newChild) || static_cast<const DOMDocument&>(parent).getDoctype())
        return;
    throw DOMException(DOMException::NOT_FOUND_ERR, 0, XMLPlatformUtils::fgMemoryManager);
}

}  // namespace

// During destruction a virtual call would not reach a derived class, so the qualified name states
// which Detach runs. A derived wrapper clears its own typed pointer in its own destructor, before
// this one.
CQV_XMLDOMNode::~CQV_XMLDOMNode() { CQV_XMLDOMNode::Detach(); }

// The base links nothing and reports success; a concrete wrapper overrides Attach and Reattach to
// store its typed node.
int CQV_XMLDOMNode::Attach(DOMNode*) { return 0; }

int CQV_XMLDOMNode::Reattach() { return 0; }

// Runs both when the wrapper is destroyed and when its node is deleted, so one wrapper may pass
// here twice. The reference count is not touched: the host's references stay valid.
int CQV_XMLDOMNode::Detach()
{
    m_pNode = nullptr;
    LeaveTree();
    return 0;
}

CQV_XMLDOMNode* CQV_XMLDOMNode::GetXMLDOMDocument() noexcept
{
    if (!m_pNode)
        return nullptr;
    // In the DOM a document has no owner document, so getOwnerDocument would give null here; the
    // document's wrapper has to answer with itself.
    if (m_pNode->getNodeType() == DOMNode::DOCUMENT_NODE)
        return this;
    return GetNodeWrapper(m_pNode->getOwnerDocument());
}

// Another class could implement IQV_XMLDOMNode, and a plain cast of such an object would be
// undefined. The object is therefore asked for IID_QV_NodeWrapper, and one that does not know it
// is refused. The argument must not be null; callers test that first.
CQV_XMLDOMNode* CQV_XMLDOMNode::FromArgument(IQV_XMLDOMNode* argument)
{
    void* found = nullptr;
    if (FAILED(argument->QueryInterface(IID_QV_NodeWrapper, &found)) || !found)
        throw CQVXML_Exception(QVXML_ERR_INVALID_POINTER);
    // A void pointer has to be read as the type it stands for, here IUnknown, before it is cast
    // down; going straight to the wrapper class would skip any address adjustment between the
    // bases.
    auto* const node = static_cast<IQV_XMLDOMNode*>(static_cast<IUnknown*>(found));
    // The caller holds the argument's reference for the call.
    node->Release();
    return static_cast<CQV_XMLDOMNode*>(node);
}

void CQV_XMLDOMNode::JoinTreeIfAdopted()
{
    // Only a document type made outside any document is out of every tree;
    // inserted into one, it now has its owner document.
    if (!InTree())
        Reattach();
}

void CQV_XMLDOMNode::FollowAdoption(CQV_XMLDOMNode& child, DOMNode& documentType)
{
    // A type that Xerces refused before it gave it a document is as it was.
    if (!documentType.getOwnerDocument())
        return;
    child.JoinTreeIfAdopted();
    if (child.InTree())
        CQV_XMLDOMTreeMark::KeepHeapDocumentType(static_cast<DOMDocumentType&>(documentType));
}

void CQV_XMLDOMNode::FollowAdoption(CQV_XMLDOMNode& child, DOMNode& documentType, const std::nothrow_t&) noexcept
{
    try {
        FollowAdoption(child, documentType);
    } catch (...) {
    }
}

// Xerces calls this for operations on a node that carries the handler. Only deletion matters: a
// clone, import or rename leaves the original node, and so the link, valid. Detach is virtual, so
// the derived wrapper's typed pointer is dropped as well.
void CQV_XMLDOMNode::handle(DOMOperationType operation, const XMLCh*, void*, const DOMNode*, DOMNode*)
{
    if (operation == NODE_DELETED)
        Detach();
}

// The result is cleared before the node is looked at, so a call on a detached wrapper fails with
// null in *name. The other getters keep the same order.
HRESULT CQV_XMLDOMNode::GetNodeName(IQV_HostString** name)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetNodeName()"), [&] {
        *Required(name) = nullptr;
        ReturnText(Available(Node())->getNodeName(), name);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetNodeValue(IQV_HostString** value)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetNodeValue()"), [&] {
        *Required(value) = nullptr;
        // Elements, documents and document types have no value, and Xerces answers null for them;
        // text and attributes give their content.
        ReturnText(Available(Node())->getNodeValue(), value);
        return S_OK;
    });
}

// The number is the DOM's own, such as 1 for an element, 3 for text or 9 for a document. No node
// type is 0, so the 0 left by a failure cannot be mistaken for one.
HRESULT CQV_XMLDOMNode::GetNodeType(ULONG* type)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetNodeType()"), [&] {
        *Required(type) = 0;
        *type = Available(Node())->getNodeType();
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetParentNode(IQV_XMLDOMNode** parent)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetParentNode()"), [&] {
        *Required(parent) = nullptr;
        // A relative lies in the same tree as this node, so this wrapper's mark is put up while
        // ReturnNode works. The object needs a name: an unnamed temporary would end before the
        // next line.
        const CQV_XMLDOMTreeMark::KnownTree knownTree(*this);
        ReturnNode(Available(Node())->getParentNode(), parent);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetChildNodes(IQV_XMLDOMNodeList** children)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetChildNodes()"), [&] {
        *Required(children) = nullptr;
        // Xerces' list is live and follows later insertions and removals. Node() goes along to
        // tell the new collection which tree it depends on.
        DOMNodeList* const list = Available(Node())->getChildNodes();
        if (list)
            *children = CQV_XMLDOMNodeList::MakeFor(list, Node());
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetFirstChild(IQV_XMLDOMNode** child)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetFirstChild()"), [&] {
        *Required(child) = nullptr;
        const CQV_XMLDOMTreeMark::KnownTree knownTree(*this);
        // A node without children gives null from Xerces, which is an answer and not a failure.
        ReturnNode(Available(Node())->getFirstChild(), child);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetLastChild(IQV_XMLDOMNode** child)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetLastChild()"), [&] {
        *Required(child) = nullptr;
        const CQV_XMLDOMTreeMark::KnownTree knownTree(*this);
        ReturnNode(Available(Node())->getLastChild(), child);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetNextSibling(IQV_XMLDOMNode** sibling)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetNextSibling()"), [&] {
        *Required(sibling) = nullptr;
        const CQV_XMLDOMTreeMark::KnownTree knownTree(*this);
        ReturnNode(Available(Node())->getNextSibling(), sibling);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetPreviousSibling(IQV_XMLDOMNode** sibling)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetPreviousSibling()"), [&] {
        *Required(sibling) = nullptr;
        const CQV_XMLDOMTreeMark::KnownTree knownTree(*this);
        ReturnNode(Available(Node())->getPreviousSibling(), sibling);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetAttributes(IQV_XMLDOMNamedNodeMap** attributes)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetAttributes()"), [&] {
        *Required(attributes) = nullptr;
        // Only elements have attributes. For other nodes Xerces gives null and the host gets S_OK
        // with null, while an element without attributes gets an empty map.
        DOMNamedNodeMap* const map = Available(Node())->getAttributes();
        if (map)
            *attributes = CQV_XMLDOMNamedNodeMap::MakeFor(map, Node(), QVXML_ERR_NAMED_NODE_MAP);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetOwnerDocument(IQV_XMLDOMDocument** document)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetOwnerDocument()"), [&] {
        *Required(document) = nullptr;
        // Null for a document itself and for a document type that is in no document.
        // CreateDocument relies on the latter to see whether the new tree took the type.
        ReturnNode(Available(Node())->getOwnerDocument(), document);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetNamespaceURI(IQV_HostString** namespaceURI)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetNamespaceURI()"), [&] {
        *Required(namespaceURI) = nullptr;
        ReturnText(Available(Node())->getNamespaceURI(), namespaceURI);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetPrefix(IQV_HostString** prefix)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetPrefix()"), [&] {
        *Required(prefix) = nullptr;
        ReturnText(Available(Node())->getPrefix(), prefix);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::GetLocalName(IQV_HostString** localName)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetLocalName()"), [&] {
        *Required(localName) = nullptr;
        // Xerces knows a local name only for elements and attributes made with the namespace-aware
        // calls; others give null.
        ReturnText(Available(Node())->getLocalName(), localName);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::InsertBefore(IQV_XMLDOMNode* newChild, IQV_XMLDOMNode* referenceChild,
                                     IQV_XMLDOMNode** inserted)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::InsertBefore()"), [&] {
        Required(newChild);
        if (inserted)
            *inserted = nullptr;
        DOMNode* const node = Available(Node());
        CQV_XMLDOMNode* const child = FromArgument(newChild);
        DOMNode* const newNode = NewChildNode(*child, node);
        DOMNode* const reference = referenceChild ? NodeOfArgument(referenceChild) : nullptr;
        RefuseForeignReference(*node, *newNode, reference);
        DOMNode* const result =
            InsertNewChild(*node, *child, *newNode, [&] { return node->insertBefore(newNode, reference); });
        if (inserted)
            ReturnNode(result, inserted);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::ReplaceChild(IQV_XMLDOMNode* newChild, IQV_XMLDOMNode* oldChild, IQV_XMLDOMNode** replaced)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::ReplaceChild()"), [&] {
        Required(newChild);
        Required(oldChild);
        if (replaced)
            *replaced = nullptr;
        DOMNode* const node = Available(Node());
        CQV_XMLDOMNode* const child = FromArgument(newChild);
        DOMNode* const newNode = NewChildNode(*child, node);
        DOMNode* const oldNode = NodeOfArgument(oldChild);
        RefuseForeignReference(*node, *newNode, oldNode);
        DOMNode* const result = InsertNewChild(*node, *child, *newNode, [&] {
            return ReplacesItself(*node, newNode, oldNode) ? oldNode : node->replaceChild(newNode, oldNode);
        });
        if (replaced)
            ReturnNode(result, replaced);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::RemoveChild(IQV_XMLDOMNode* oldChild, IQV_XMLDOMNode** removed)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::RemoveChild()"), [&] {
        Required(oldChild);
        if (removed)
            *removed = nullptr;
        DOMNode* const node = Available(Node());
        // The node is unlinked, not freed: it still belongs to its document, so wrappers on it
        // keep working and it can be inserted again.
        DOMNode* const result = node->removeChild(NodeOfArgument(oldChild));
        if (removed)
            ReturnNode(result, removed);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::AppendChild(IQV_XMLDOMNode* newChild, IQV_XMLDOMNode** appended)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::AppendChild()"), [&] {
        Required(newChild);
        if (appended)
            *appended = nullptr;
        DOMNode* const node = Available(Node());
        CQV_XMLDOMNode* const child = FromArgument(newChild);
        DOMNode* const newNode = NewChildNode(*child, node);
        DOMNode* const result = InsertNewChild(*node, *child, *newNode, [&] { return node->appendChild(newNode); });
        if (appended)
            ReturnNode(result, appended);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::HasChildNodes(ULONG* hasChildren)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::HasChildNodes()"), [&] {
        Required(hasChildren);
        *hasChildren = Flag(Available(Node())->hasChildNodes());
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::CloneNode(ULONG deep, IQV_XMLDOMNode** clone)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::CloneNode()"), [&] {
        *Required(clone) = nullptr;
        DOMNode* const node = Available(Node());
        // Xerces cannot clone a document type that belongs to no document
        // (it reaches for the missing document): refused as unsupported.
        if (node->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE && !node->getOwnerDocument())
            throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0, XMLPlatformUtils::fgMemoryManager);
        // The check has to come before cloneNode, which would otherwise have built the copy
        // already. A shallow clone copies no subtree of children and skips it.
        if (deep)
            RefuseDeepCopy(*node);
        // Any nonzero deep counts as true, so 2 asks for a deep copy just as 1 does. The clone has
        // no parent until it is inserted.
        ReturnNode(node->cloneNode(deep != 0), clone);
        return S_OK;
    });
}

// The DOM has no way to set a node's name through this call. Returning without GuardMethod leaves
// the recorded failure as it was.
HRESULT CQV_XMLDOMNode::SetNodeName() { return E_NOTIMPL; }

HRESULT CQV_XMLDOMNode::SetNodeValue(IQV_HostString* value)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::SetNodeValue()"), [&] {
        Required(value);
        DOMNode* const node = Available(Node());
        // On nodes whose value is null by definition, such as elements, the DOM gives this call no
        // effect.
        node->setNodeValue(TextOf(value));
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::SetPrefix(IQV_HostString* prefix)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::SetPrefix()"), [&] {
        Required(prefix);
        DOMNode* const node = Available(Node());
        // The node name changes with the prefix, so a:item with prefix b becomes b:item, while the
        // namespace URI stays the same. Xerces throws for a prefix that does not fit the node.
        node->setPrefix(TextOf(prefix));
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::Normalize()
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::Normalize()"), [&] {
        // Adjacent text nodes in the subtree are merged and empty ones removed: "ab" followed by
        // "cd" becomes one node "abcd". A wrapper on a node merged away no longer stands for a
        // part of the tree.
        Available(Node())->normalize();
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNode::IsSupported(IQV_HostString* feature, IQV_HostString* version, ULONG* supported)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::IsSupported()"), [&] {
        Required(feature);
        Required(version);
        Required(supported);
        DOMNode* const node = Available(Node());
        const CQVXML_String featureText = TextOf(feature);
        const CQVXML_String versionText = TextOf(version);
        *supported = Flag(node->isSupported(featureText, versionText));
        return S_OK;
    });
}

ULONG CQV_XMLDOMNode::GetLastErrorCode() { return LastErrorCode(*this, QV_TEXT("CQV_XMLDOMNode::GetLastErrorCode()")); }

ULONG CQV_XMLDOMNode::GetLastErrorString(IQV_HostString** message)
{
    return LastErrorString(*this, QV_TEXT("CQV_XMLDOMNode::GetLastErrorString()"), message);
}

// The value lives in the wrapper, not in the Xerces node, so it can be read even after a detach. A
// null pointer is ignored and still gives S_OK.
HRESULT CQV_XMLDOMNode::GetUserData(ULONG64* value)
{
    if (value)
        *value = m_hostValue;
    return S_OK;
}

HRESULT CQV_XMLDOMNode::SetUserData(ULONG64 value)
{
    // Kept as a bare number; nothing is freed or told when it is replaced.
    m_hostValue = value;
    return S_OK;
}
