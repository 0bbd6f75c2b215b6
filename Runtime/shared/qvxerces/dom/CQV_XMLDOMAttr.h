// CQV_XMLDOMAttr: the wrapper of a Xerces attribute (node type 2), with
// IQV_XMLDOMAttr: the node slots, then the name, the specified flag, the
// value, the owner element, and a test and repair of its child list.
#pragma once

#include <xercesc/dom/DOMAttr.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMAttr.h"

class CQV_XMLDOMAttr final : public CQV_ComObject<CQV_XMLDOMAttr, CQV_XMLDOMNode, IQV_XMLDOMAttr> {
public:
    using DOMAttr = XERCES_CPP_NAMESPACE::DOMAttr;
    static constexpr auto kNodeType = DOMNode::ATTRIBUTE_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMAttr, IUnknown, IQV_XMLDOMAttr),
        QV_INTERFACE_ENTRY(CQV_XMLDOMAttr, IQV_XMLDOMAttr, IQV_XMLDOMAttr),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMAttr),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMAttr** out) { return CreateWrapper(node, out); }

    // The attribute behind an attribute argument the host passed; throws 2003
    // for an object that is not one of the module's attribute wrappers. Null
    // for a detached wrapper.
    static DOMAttr* AttributeOfArgument(IQV_XMLDOMAttr* argument);

    CQV_XMLDOMAttr() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMATTR_SLOTS(QV_DECLARE_SLOT)

    DOMNode* GetDOMNode() override { return m_pAttr; }
    int Attach(DOMNode* node) override { return AttachAs(node, m_pAttr, kNodeType); }
    int Reattach() override { return ReattachAs(m_pAttr); }
    int Detach() override { return DetachAs(m_pAttr); }

    DOMAttr* GetDOMAttr() const noexcept { return m_pAttr; }

private:
    ~CQV_XMLDOMAttr() override { CQV_XMLDOMAttr::Detach(); }
    friend ComObjectBase;

    DOMAttr* m_pAttr = nullptr;
};
