// CQV_XMLDOMNotation: the wrapper of a Xerces notation (node type 12), with
// IQV_XMLDOMNotation: the node slots, then the notation's identifiers. Like
// an entity, a notation is a member of its document type's map, which
// Xerces does not tell when the tree is freed; the tree mark detaches it.
#pragma once

#include <xercesc/dom/DOMNotation.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMNotation.h"

class CQV_XMLDOMNotation final : public CQV_ComObject<CQV_XMLDOMNotation, CQV_XMLDOMNode, IQV_XMLDOMNotation> {
public:
    using DOMNotation = XERCES_CPP_NAMESPACE::DOMNotation;
    static constexpr auto kNodeType = DOMNode::NOTATION_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMNotation, IUnknown, IQV_XMLDOMNotation),
        QV_INTERFACE_ENTRY(CQV_XMLDOMNotation, IQV_XMLDOMNotation, IQV_XMLDOMNotation),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMNotation),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMNotation** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMNotation() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMNOTATION_SLOTS(QV_DECLARE_SLOT)

    DOMNode* GetDOMNode() override { return m_pNotation; }
    int Attach(DOMNode* node) override { return AttachAs(node, m_pNotation, kNodeType); }
    int Reattach() override { return ReattachAs(m_pNotation); }
    int Detach() override { return DetachAs(m_pNotation); }

private:
    ~CQV_XMLDOMNotation() override { CQV_XMLDOMNotation::Detach(); }
    friend ComObjectBase;

    DOMNotation* m_pNotation = nullptr;
};
