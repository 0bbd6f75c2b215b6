// CQV_XMLDOMNotation: the wrapper of a Xerces notation (node type 12), with
// IQV_XMLDOMNotation: the node slots, then the notation's identifiers. Like
// an entity, a notation is a member of its document type's map, which
// Xerces does not tell when the tree is freed; the tree mark detaches it.
#pragma once

#include <xercesc/dom/DOMNotation.hpp>

#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMNotation.h"

class CQV_XMLDOMNotation final
    : public NodeWrapperClass<CQV_XMLDOMNotation, CQV_XMLDOMNode, IQV_XMLDOMNotation, XERCES_CPP_NAMESPACE::DOMNotation,
                              XERCES_CPP_NAMESPACE::DOMNode::NOTATION_NODE> {
public:
    using DOMNotation = XERCES_CPP_NAMESPACE::DOMNotation;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMNotation, IUnknown, IQV_XMLDOMNotation),
        QV_INTERFACE_ENTRY(CQV_XMLDOMNotation, IQV_XMLDOMNotation, IQV_XMLDOMNotation),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMNotation),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMNOTATION_SLOTS(QV_DECLARE_SLOT)

private:
    ~CQV_XMLDOMNotation() override = default;
    friend ComObjectBase;
};
