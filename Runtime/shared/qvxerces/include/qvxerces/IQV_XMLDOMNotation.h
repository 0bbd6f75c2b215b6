// The interface of the notation wrapper: the node slots, then the notation's
// public and system identifiers.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

// The notation slots in table order, after the node slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMNOTATION_SLOTS(X)                                       \
    X(32, HRESULT, GetPublicId, (IQV_HostString** publicId), (publicId)) \
    X(33, HRESULT, GetSystemId, (IQV_HostString** systemId), (systemId))
// clang-format on

struct IQV_XMLDOMNotation : IQV_XMLDOMNode {
    QVXML_DOMNOTATION_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMNotation() = default;
};
