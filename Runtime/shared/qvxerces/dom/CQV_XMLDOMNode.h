// CQV_XMLDOMNode: the base of the node wrappers. A wrapper holds one Xerces
// node, is linked to it as the node's user data (dom/NodeLinks.h) and is the
// node's user-data handler, and answers IQV_XMLDOMNode with the one
// implementation of its slots. Each class adds its interface and typed
// pointer through NodeWrapperClass (dom/NodeWrapperClass.h), which writes the
// shape they share, and is made final there:
//
//   class CQV_XMLDOMElement final
//       : public NodeWrapperClass<CQV_XMLDOMElement, CQV_XMLDOMNode, IQV_XMLDOMElement, DOMElement,
//                                 DOMNode::ELEMENT_NODE> {
//   public:
//       static constexpr InterfaceMapEntry kInterfaces[] = {
//           QV_INTERFACE_ENTRY(CQV_XMLDOMElement, IUnknown, IQV_XMLDOMElement),
//           QV_INTERFACE_ENTRY(CQV_XMLDOMElement, IQV_XMLDOMElement, IQV_XMLDOMElement),
//           QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMElement),
//       };
//       QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
//       QVXML_DOMELEMENT_SLOTS(QV_DECLARE_SLOT)
//   private:
//       ~CQV_XMLDOMElement() override = default;
//       friend ComObjectBase;
//   };
//
// Every wrapper also joins its tree's mark (dom/CQV_XMLDOMTreeMark.h), so it
// detaches when the tree goes even when Xerces does not tell its node.
#pragma once

#include <new>

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMUserDataHandler.hpp>

#include "core/CQV_ReferenceCountedObject.h"
#include "dom/CQV_XMLDOMTreeMark.h"
#include "dom/NodeLinks.h"
#include "dom/NewTrees.h"
#include "dom/NodeSlotForwarding.h"
#include "qvxerces/IQV_XMLDOMNode.h"

// {7B919869-42D1-4A86-8E46-DD314776AF13}: answered only by the module's own
// node wrappers, with their node interface; how a node argument is told
// apart from a foreign object. No host ever sees it.
inline constexpr IID IID_QV_NodeWrapper = {
    0x7B919869, 0x42D1, 0x4A86, {0x8E, 0x46, 0xDD, 0x31, 0x47, 0x76, 0xAF, 0x13}};

// The rows that every wrapper class's table ends with: the node interface and
// the private identifier, both the base's own node interface.
#define QV_NODE_WRAPPER_ENTRIES(Class)                         \
    QV_INTERFACE_ENTRY(Class, IQV_XMLDOMNode, CQV_XMLDOMNode), \
        QV_INTERFACE_ENTRY_FOR(IID_QV_NodeWrapper, Class, IQV_XMLDOMNode, CQV_XMLDOMNode)

class CQV_XMLDOMNode : public CQV_ReferenceCountedObject,
                       public IQV_XMLDOMNode,
                       public XERCES_CPP_NAMESPACE::DOMUserDataHandler,
                       private CQV_XMLDOMTreeMark::Member {
public:
    using DOMNode = XERCES_CPP_NAMESPACE::DOMNode;

    QVXML_DOMNODE_SLOTS(QV_DECLARE_SLOT)

    // The private operations, which each class replaces for its typed
    // pointers. Attach gives -1 for a null node and -2 for one of another
    // type; the others give 0.
    virtual DOMNode* GetDOMNode() { return m_pNode; }
    virtual int Attach(DOMNode* node);
    virtual int Reattach();
    virtual int Detach();

    void SetDOMNode(DOMNode* node) noexcept { m_pNode = node; }

    // The document object that owns the wrapper's node, without a reference:
    // a document wrapper answers itself; null when none is linked.
    CQV_XMLDOMNode* GetXMLDOMDocument() noexcept;

    // The node interface that navigation hands out and QueryInterface gives.
    IQV_XMLDOMNode* NodeInterface() noexcept { return this; }

    // The wrapper behind a node argument the host passed; throws 2003 for an
    // object that is not one of the module's wrappers.
    static CQV_XMLDOMNode* FromArgument(IQV_XMLDOMNode* argument);

    // After an insertion: a wrapper outside every tree whose node has just
    // received a document (a document type made outside any) is attached to
    // it again, so that it joins that tree's mark.
    void JoinTreeIfAdopted();

    // Xerces' insertion of child's node, newNode, into parent by insert
    // (which answers the inserted node), and what goes with it: a document
    // type made outside any document that the insertion gives one, whole or
    // (when memory runs out inside Xerces) in part, joins that tree's mark,
    // and the tree keeps it (CQV_XMLDOMTreeMark) in room made before
    // anything changed.
    template <class Insert>
    static XERCES_CPP_NAMESPACE::DOMNode* InsertNewChild(XERCES_CPP_NAMESPACE::DOMNode& parent, CQV_XMLDOMNode& child,
                                                         XERCES_CPP_NAMESPACE::DOMNode& newNode, Insert&& insert)
    {
        const bool standaloneType = IsStandaloneDocumentType(newNode);
        if (standaloneType)
            CQV_XMLDOMTreeMark::MakeRoomForHeapDocumentType(parent);
        XERCES_CPP_NAMESPACE::DOMNode* result = nullptr;
        try {
            result = insert();
        } catch (...) {
            if (standaloneType)
                FollowAdoption(child, newNode, std::nothrow);
            throw;
        }
        if (standaloneType)
            FollowAdoption(child, newNode);
        else
            child.JoinTreeIfAdopted();
        return result;
    }

    // After an insertion of a document type made outside any document:
    // its wrapper joins the tree that gave it a document, and the tree keeps
    // it. Kept only once the wrapper is in the tree, which then tells the
    // wrapper before it releases the type. The nothrow form stops where
    // memory runs out.
    static void FollowAdoption(CQV_XMLDOMNode& child, XERCES_CPP_NAMESPACE::DOMNode& documentType);
    static void FollowAdoption(CQV_XMLDOMNode& child, XERCES_CPP_NAMESPACE::DOMNode& documentType,
                               const std::nothrow_t&) noexcept;

    // The wrapper's membership of its tree's mark, for a walk that makes
    // wrappers in that tree (CQV_XMLDOMTreeMark::KnownTree).
    const CQV_XMLDOMTreeMark::Member& TreeMembership() const noexcept { return *this; }

    // NODE_DELETED detaches the wrapper; every other operation is ignored, so
    // clones and imports get wrappers of their own.
    void handle(DOMOperationType operation, const XMLCh* key, void* data, const DOMNode* source,
                DOMNode* destination) override;

    CQV_XMLDOMNode(const CQV_XMLDOMNode&) = delete;
    CQV_XMLDOMNode& operator=(const CQV_XMLDOMNode&) = delete;

protected:
    CQV_XMLDOMNode() noexcept = default;
    ~CQV_XMLDOMNode() override;

    // The per-class creator: E_INVALIDARG for a null node or out,
    // E_ACCESSDENIED for a node of another type than Wrapper::kNodeType,
    // otherwise a new attached wrapper with its one reference in *out and
    // S_OK. Lets the allocator's std::bad_alloc pass.
    template <class Wrapper>
    static HRESULT CreateWrapper(DOMNode* node, Wrapper** out);

    // The node level's part of a class's attach steps, around the class's
    // own pointers: Attach refuses a null node (-1) or one of another type
    // (-2), joins the tree's mark, stores the class's pointers, links the
    // wrapper and sets the wrapped node; Reattach joins and links again;
    // Detach unlinks, clears the class's pointers and the wrapped node, and
    // leaves the mark.
    template <class StorePointers>
    int AttachNode(DOMNode* node, DOMNode::NodeType type, StorePointers&& storePointers);
    void ReattachNode(DOMNode* node);
    template <class ClearPointers>
    void DetachNode(DOMNode* node, ClearPointers&& clearPointers) noexcept;

    // The same steps for a class that keeps its one typed pointer itself.
    template <class Typed>
    int AttachAs(DOMNode* node, Typed*& typed, DOMNode::NodeType type)
    {
        return AttachNode(node, type, [&typed](DOMNode* attached) { typed = static_cast<Typed*>(attached); });
    }
    template <class Typed>
    int ReattachAs(Typed* typed)
    {
        ReattachNode(typed);
        return 0;
    }
    template <class Typed>
    int DetachAs(Typed*& typed) noexcept
    {
        DetachNode(typed, [&typed]() noexcept { typed = nullptr; });
        return 0;
    }

    // The node level keeps no typed pointer of its own: its wrapped node is
    // set by the steps above (NodeWrapperClass stores each level's pointers).
    void StoreTypedPointers(DOMNode*) noexcept {}

    // The wrapped node, for the base's own methods.
    DOMNode* Node() const noexcept { return m_pNode; }

private:
    void TreeGone() noexcept override { Detach(); }

    DOMNode* m_pNode = nullptr;
    // The host's own value (slots 30 and 31).
    ULONG64 m_hostValue = 0;
};

template <class Wrapper>
HRESULT CQV_XMLDOMNode::CreateWrapper(DOMNode* node, Wrapper** out)
{
    if (!node || !out)
        return E_INVALIDARG;
    *out = nullptr;
    if (node->getNodeType() != Wrapper::kNodeType)
        return E_ACCESSDENIED;
    ComPtr<Wrapper> wrapper(new Wrapper());
    if (wrapper->Attach(node) == 0)
        *out = wrapper.Detach();
    return S_OK;
}

template <class StorePointers>
int CQV_XMLDOMNode::AttachNode(DOMNode* node, DOMNode::NodeType type, StorePointers&& storePointers)
{
    if (!node)
        return -1;
    if (node->getNodeType() != type)
        return -2;
    JoinTreeOf(node);
    storePointers(node);
    BindNodeWrapper(node, this);
    SetDOMNode(node);
    return 0;
}

inline void CQV_XMLDOMNode::ReattachNode(DOMNode* node)
{
    if (node)
        JoinTreeOf(node);
    BindNodeWrapper(node, this);
    SetDOMNode(node);
}

template <class ClearPointers>
void CQV_XMLDOMNode::DetachNode(DOMNode* node, ClearPointers&& clearPointers) noexcept
{
    BindNodeWrapper(node, nullptr);
    clearPointers();
    SetDOMNode(nullptr);
    LeaveTree();
}
