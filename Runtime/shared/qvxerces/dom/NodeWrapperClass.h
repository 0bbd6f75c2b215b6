// NodeWrapperClass: the shape that every node wrapper class shares, written
// once. It takes the class, the wrapper it derives from (the node base or a
// level between, as the character-data wrapper), its interface, its Xerces
// type and its node type, and writes:
//   - the class's typed pointer (TypedNode), kNodeType and Create;
//   - GetDOMNode and the attach steps: Attach checks the node and joins the
//     tree's mark, then stores the typed pointer of every level (the class's,
//     then each base's, through StoreTypedPointers), links the wrapper and
//     sets the wrapped node; Reattach stores them again from the class's
//     pointer and links again; Detach unlinks and clears them all;
//   - a destructor that runs the class's own Detach, as every level's does.
// Each class then declares only what is its own: its interface table, its
// slots and its private destructor.
//
//   class CQV_XMLDOMComment final
//       : public NodeWrapperClass<CQV_XMLDOMComment, CQV_XMLDOMCharacterData, IQV_XMLDOMComment,
//                                 XERCES_CPP_NAMESPACE::DOMComment, XERCES_CPP_NAMESPACE::DOMNode::COMMENT_NODE> {
//   public:
//       static constexpr InterfaceMapEntry kInterfaces[] = { ... };
//       QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
//       QV_FORWARD_CHARACTERDATA_SLOTS(CQV_XMLDOMCharacterData)
//   private:
//       ~CQV_XMLDOMComment() override = default;
//       friend ComObjectBase;
//   };
#pragma once

#include <xercesc/dom/DOMNode.hpp>

#include "core/CQV_ComObject.h"
#include "dom/CQV_XMLDOMNode.h"

template <class Derived, class Base, class Interface, class Typed, XERCES_CPP_NAMESPACE::DOMNode::NodeType Type>
class NodeWrapperClass : public CQV_ComObject<Derived, Base, Interface> {
public:
    using DOMNode = XERCES_CPP_NAMESPACE::DOMNode;
    static constexpr auto kNodeType = Type;

    // A new wrapper attached to node, with its one reference in *out
    // (CQV_XMLDOMNode::CreateWrapper).
    static HRESULT Create(DOMNode* node, Derived** out) { return Base::template CreateWrapper<Derived>(node, out); }

    DOMNode* GetDOMNode() override { return m_typed; }
    int Attach(DOMNode* node) override
    {
        return this->AttachNode(node, Type, [this](DOMNode* attached) { StoreTypedPointers(attached); });
    }
    int Reattach() override
    {
        StoreTypedPointers(m_typed);
        this->ReattachNode(m_typed);
        return 0;
    }
    int Detach() override
    {
        this->DetachNode(m_typed, [this]() noexcept { StoreTypedPointers(nullptr); });
        return 0;
    }

protected:
    NodeWrapperClass() noexcept = default;
    ~NodeWrapperClass() override { NodeWrapperClass::Detach(); }

    // The class's own Xerces node: null while detached.
    Typed* TypedNode() const noexcept { return m_typed; }

    // This level's typed pointer and every level's below it, from one node.
    void StoreTypedPointers(DOMNode* node) noexcept
    {
        m_typed = static_cast<Typed*>(node);
        Base::StoreTypedPointers(node);
    }

private:
    Typed* m_typed = nullptr;
};
