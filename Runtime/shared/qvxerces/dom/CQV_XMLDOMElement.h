// CQV_XMLDOMElement: the wrapper of a Xerces element (node type 1), with
// IQV_XMLDOMElement: the node slots, then the tag name, the attributes by
// name and by namespace, as texts or attribute wrappers, and live searches.
#pragma once

#include <xercesc/dom/DOMElement.hpp>

#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMElement.h"

class CQV_XMLDOMElement final
    : public NodeWrapperClass<CQV_XMLDOMElement, CQV_XMLDOMNode, IQV_XMLDOMElement, XERCES_CPP_NAMESPACE::DOMElement,
                              XERCES_CPP_NAMESPACE::DOMNode::ELEMENT_NODE> {
public:
    using DOMElement = XERCES_CPP_NAMESPACE::DOMElement;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMElement, IUnknown, IQV_XMLDOMElement),
        QV_INTERFACE_ENTRY(CQV_XMLDOMElement, IQV_XMLDOMElement, IQV_XMLDOMElement),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMElement),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMELEMENT_SLOTS(QV_DECLARE_SLOT)

private:
    ~CQV_XMLDOMElement() override = default;
    friend ComObjectBase;
};
