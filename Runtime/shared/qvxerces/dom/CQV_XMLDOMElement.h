// CQV_XMLDOMElement: the wrapper of a Xerces element (node type 1), with
// IQV_XMLDOMElement: the node slots, then the tag name, the attributes by
// name and by namespace, as texts or attribute wrappers, and live searches.
#pragma once

#include <xercesc/dom/DOMElement.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMElement.h"

class CQV_XMLDOMElement final : public CQV_ComObject<CQV_XMLDOMElement, CQV_XMLDOMNode, IQV_XMLDOMElement> {
public:
    using DOMElement = XERCES_CPP_NAMESPACE::DOMElement;
    static constexpr auto kNodeType = DOMNode::ELEMENT_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMElement, IUnknown, IQV_XMLDOMElement),
        QV_INTERFACE_ENTRY(CQV_XMLDOMElement, IQV_XMLDOMElement, IQV_XMLDOMElement),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMElement),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMElement** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMElement() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMELEMENT_SLOTS(QV_DECLARE_SLOT)

    DOMNode* GetDOMNode() override { return m_pElement; }
    int Attach(DOMNode* node) override { return AttachAs(node, m_pElement, kNodeType); }
    int Reattach() override { return ReattachAs(m_pElement); }
    int Detach() override { return DetachAs(m_pElement); }

private:
    ~CQV_XMLDOMElement() override { CQV_XMLDOMElement::Detach(); }
    friend ComObjectBase;

    DOMElement* m_pElement = nullptr;
};
