// The interface of the processing-instruction wrapper: the node slots, then
// the instruction's target and its data, read and set.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

// The processing-instruction slots in table order, after the node slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMPROCESSINGINSTRUCTION_SLOTS(X)                    \
    X(32, HRESULT, GetTarget, (IQV_HostString** target), (target)) \
    X(33, HRESULT, GetData, (IQV_HostString** data), (data))       \
    X(34, HRESULT, SetData, (IQV_HostString* data), (data))
// clang-format on

struct IQV_XMLDOMProcessingInstruction : IQV_XMLDOMNode {
    QVXML_DOMPROCESSINGINSTRUCTION_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMProcessingInstruction() = default;
};
