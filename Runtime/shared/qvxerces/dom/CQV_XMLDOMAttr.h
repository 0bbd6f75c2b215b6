// CQV_XMLDOMAttr: the wrapper of a Xerces attribute (node type 2), with
// IQV_XMLDOMAttr: the node slots, then the name, the specified flag, the
// value, the owner element, and a test and repair of its child list.
#pragma once

#include <xercesc/dom/DOMAttr.hpp>

#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMAttr.h"

class CQV_XMLDOMAttr final
    : public NodeWrapperClass<CQV_XMLDOMAttr, CQV_XMLDOMNode, IQV_XMLDOMAttr, XERCES_CPP_NAMESPACE::DOMAttr,
                              XERCES_CPP_NAMESPACE::DOMNode::ATTRIBUTE_NODE> {
public:
    using DOMAttr = XERCES_CPP_NAMESPACE::DOMAttr;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMAttr, IUnknown, IQV_XMLDOMAttr),
        QV_INTERFACE_ENTRY(CQV_XMLDOMAttr, IQV_XMLDOMAttr, IQV_XMLDOMAttr),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMAttr),
    };

    // The attribute behind an attribute argument the host passed; throws 2003
    // for an object that is not one of the module's attribute wrappers. Null
    // for a detached wrapper.
    static DOMAttr* AttributeOfArgument(IQV_XMLDOMAttr* argument);

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMATTR_SLOTS(QV_DECLARE_SLOT)

    DOMAttr* GetDOMAttr() const noexcept { return TypedNode(); }

private:
    ~CQV_XMLDOMAttr() override = default;
    friend ComObjectBase;
};
