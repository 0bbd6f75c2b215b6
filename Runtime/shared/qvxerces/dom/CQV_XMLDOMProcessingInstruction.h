// CQV_XMLDOMProcessingInstruction: the wrapper of a Xerces processing
// instruction (node type 7), with IQV_XMLDOMProcessingInstruction: the node
// slots, then the instruction's target and data.
#pragma once

#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"

class CQV_XMLDOMProcessingInstruction final
    : public NodeWrapperClass<CQV_XMLDOMProcessingInstruction, CQV_XMLDOMNode, IQV_XMLDOMProcessingInstruction,
                              XERCES_CPP_NAMESPACE::DOMProcessingInstruction,
                              XERCES_CPP_NAMESPACE::DOMNode::PROCESSING_INSTRUCTION_NODE> {
public:
    using DOMProcessingInstruction = XERCES_CPP_NAMESPACE::DOMProcessingInstruction;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMProcessingInstruction, IUnknown, IQV_XMLDOMProcessingInstruction),
        QV_INTERFACE_ENTRY(CQV_XMLDOMProcessingInstruction, IQV_XMLDOMProcessingInstruction,
                           IQV_XMLDOMProcessingInstruction),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMProcessingInstruction),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMPROCESSINGINSTRUCTION_SLOTS(QV_DECLARE_SLOT)

private:
    ~CQV_XMLDOMProcessingInstruction() override = default;
    friend ComObjectBase;
};
