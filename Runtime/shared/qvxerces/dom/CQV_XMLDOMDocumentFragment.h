// CQV_XMLDOMDocumentFragment: the wrapper of a Xerces document fragment
// (node type 11), with IQV_XMLDOMDocumentFragment: the node slots and
// nothing of its own. When the fragment's children move into a tree, the
// wrapper stays with the fragment, which is then empty.
#pragma once

#include <xercesc/dom/DOMDocumentFragment.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"

class CQV_XMLDOMDocumentFragment final
    : public CQV_ComObject<CQV_XMLDOMDocumentFragment, CQV_XMLDOMNode, IQV_XMLDOMDocumentFragment> {
public:
    using DOMDocumentFragment = XERCES_CPP_NAMESPACE::DOMDocumentFragment;
    static constexpr auto kNodeType = DOMNode::DOCUMENT_FRAGMENT_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocumentFragment, IUnknown, IQV_XMLDOMDocumentFragment),
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocumentFragment, IQV_XMLDOMDocumentFragment, IQV_XMLDOMDocumentFragment),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMDocumentFragment),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMDocumentFragment** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMDocumentFragment() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)

    DOMNode* GetDOMNode() override { return m_pDocumentFragment; }
    int Attach(DOMNode* node) override { return AttachAs(node, m_pDocumentFragment, kNodeType); }
    int Reattach() override { return ReattachAs(m_pDocumentFragment); }
    int Detach() override { return DetachAs(m_pDocumentFragment); }

private:
    ~CQV_XMLDOMDocumentFragment() override { CQV_XMLDOMDocumentFragment::Detach(); }
    friend ComObjectBase;

    DOMDocumentFragment* m_pDocumentFragment = nullptr;
};
