// CQV_XMLDOMDocumentFragment: the wrapper of a Xerces document fragment
// (node type 11), with IQV_XMLDOMDocumentFragment: the node slots and
// nothing of its own. When the fragment's children move into a tree, the
// wrapper stays with the fragment, which is then empty.
#pragma once

#include <xercesc/dom/DOMDocumentFragment.hpp>

#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"

class CQV_XMLDOMDocumentFragment final
    : public NodeWrapperClass<CQV_XMLDOMDocumentFragment, CQV_XMLDOMNode, IQV_XMLDOMDocumentFragment,
                              XERCES_CPP_NAMESPACE::DOMDocumentFragment,
                              XERCES_CPP_NAMESPACE::DOMNode::DOCUMENT_FRAGMENT_NODE> {
public:
    using DOMDocumentFragment = XERCES_CPP_NAMESPACE::DOMDocumentFragment;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocumentFragment, IUnknown, IQV_XMLDOMDocumentFragment),
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocumentFragment, IQV_XMLDOMDocumentFragment, IQV_XMLDOMDocumentFragment),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMDocumentFragment),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)

private:
    ~CQV_XMLDOMDocumentFragment() override = default;
    friend ComObjectBase;
};
