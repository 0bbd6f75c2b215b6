// The interface of the document type wrapper: the node slots, then the
// declaration's name, entities, notations, identifiers and internal subset,
// and a custom-data text that the host keeps in the wrapper and a save
// writes into the declaration.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

// The document type slots in table order, after the node slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMDOCUMENTTYPE_SLOTS(X)                                              \
    X(32, HRESULT, GetName, (IQV_HostString** name), (name))                        \
    X(33, HRESULT, GetEntities, (IQV_XMLDOMNamedNodeMap** entities), (entities))    \
    X(34, HRESULT, GetNotations, (IQV_XMLDOMNamedNodeMap** notations), (notations)) \
    X(35, HRESULT, GetPublicId, (IQV_HostString** publicId), (publicId))            \
    X(36, HRESULT, GetSystemId, (IQV_HostString** systemId), (systemId))            \
    X(37, HRESULT, GetInternalSubset, (IQV_HostString** subset), (subset))          \
    /* The custom-data text lives in the wrapper only, never in the node. */        \
    X(38, HRESULT, SetCustomData, (IQV_HostString* data), (data))                   \
    X(39, HRESULT, GetCustomData, (IQV_HostString** data), (data))
// clang-format on

struct IQV_XMLDOMDocumentType : IQV_XMLDOMNode {
    QVXML_DOMDOCUMENTTYPE_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMDocumentType() = default;
};
