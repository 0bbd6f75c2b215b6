// CQV_XMLDOMEntityReference: the wrapper of a Xerces entity reference (node
// type 5), with IQV_XMLDOMEntityReference: the node slots and nothing of its
// own; the reference's content is its (read-only) children.
#pragma once

#include <xercesc/dom/DOMEntityReference.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"

class CQV_XMLDOMEntityReference final
    : public CQV_ComObject<CQV_XMLDOMEntityReference, CQV_XMLDOMNode, IQV_XMLDOMEntityReference> {
public:
    using DOMEntityReference = XERCES_CPP_NAMESPACE::DOMEntityReference;
    // AttachAs is given this constant along with the node. Attach takes a plain DOMNode, so the
    // type it expects has to travel with the call.
    static constexpr auto kNodeType = DOMNode::ENTITY_REFERENCE_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMEntityReference, IUnknown, IQV_XMLDOMEntityReference),
        QV_INTERFACE_ENTRY(CQV_XMLDOMEntityReference, IQV_XMLDOMEntityReference, IQV_XMLDOMEntityReference),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMEntityReference),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMEntityReference** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMEntityReference() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)

    DOMNode* GetDOMNode() override { return m_pEntityReference; }
    // m_pEntityReference is passed by reference to the shared helper so that the typed pointer
    // kept here is set along with the base's link.
    int Attach(DOMNode* node) override { return AttachAs(node, m_pEntityReference, kNodeType); }
    int Reattach() override { return ReattachAs(m_pEntityReference); }
    int Detach() override { return DetachAs(m_pEntityReference); }

private:
    // CQV_XMLDOMNode's destructor runs its own Detach after this one, and a deleted node may have
    // detached the wrapper before, so detaching has to bear being repeated.
    ~CQV_XMLDOMEntityReference() override { CQV_XMLDOMEntityReference::Detach(); }
    // With a private destructor only ComObjectBase can destroy the wrapper; a holder can release
    // it but not delete it.
    friend ComObjectBase;

    DOMEntityReference* m_pEntityReference = nullptr;
};
