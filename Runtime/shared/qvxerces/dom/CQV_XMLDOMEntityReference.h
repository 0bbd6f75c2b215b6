// CQV_XMLDOMEntityReference: the wrapper of a Xerces entity reference (node
// type 5), with IQV_XMLDOMEntityReference: the node slots and nothing of its
// own; the reference's content is its (read-only) children.
#pragma once

#include <xercesc/dom/DOMEntityReference.hpp>

#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"

class CQV_XMLDOMEntityReference final
    : public NodeWrapperClass<CQV_XMLDOMEntityReference, CQV_XMLDOMNode, IQV_XMLDOMEntityReference,
                              XERCES_CPP_NAMESPACE::DOMEntityReference,
                              XERCES_CPP_NAMESPACE::DOMNode::ENTITY_REFERENCE_NODE> {
public:
    using DOMEntityReference = XERCES_CPP_NAMESPACE::DOMEntityReference;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMEntityReference, IUnknown, IQV_XMLDOMEntityReference),
        QV_INTERFACE_ENTRY(CQV_XMLDOMEntityReference, IQV_XMLDOMEntityReference, IQV_XMLDOMEntityReference),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMEntityReference),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)

private:
    ~CQV_XMLDOMEntityReference() override = default;
    friend ComObjectBase;
};
