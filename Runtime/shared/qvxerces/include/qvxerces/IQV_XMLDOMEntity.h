// The interface of the entity wrapper: the node slots, then the entity's
// public and system identifiers and the notation name of an unparsed entity.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

// The entity slots in table order, after the node slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMENTITY_SLOTS(X)                                         \
    X(32, HRESULT, GetPublicId, (IQV_HostString** publicId), (publicId)) \
    X(33, HRESULT, GetSystemId, (IQV_HostString** systemId), (systemId)) \
    X(34, HRESULT, GetNotationName, (IQV_HostString** notationName), (notationName))
// clang-format on

struct IQV_XMLDOMEntity : IQV_XMLDOMNode {
    QVXML_DOMENTITY_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMEntity() = default;
};
