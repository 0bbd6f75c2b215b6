// The interface of the attribute wrapper: the node slots, then the
// attribute's own: its name, whether it was specified, its value, its owner
// element, and a test and a repair of its child list for the host.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

struct IQV_XMLDOMElement;

// The attribute slots in table order, after the node slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMATTR_SLOTS(X)                                                  \
    X(32, HRESULT, GetName, (IQV_HostString** name), (name))                    \
    X(33, HRESULT, GetSpecified, (ULONG* specified), (specified))               \
    X(34, HRESULT, GetValue, (IQV_HostString** value), (value))                 \
    X(35, HRESULT, SetValue, (IQV_HostString* value), (value))                  \
    X(36, HRESULT, GetOwnerElement, (IQV_XMLDOMElement** owner), (owner))       \
    /* 1 when the child list reports one child but yields none at index 0. */   \
    X(37, HRESULT, RequireTextNodeCreation, (ULONG* required), (required))      \
    /* Appends an empty text child. */                                          \
    X(38, HRESULT, DoTextNodeCreation, (), ())
// clang-format on

struct IQV_XMLDOMAttr : IQV_XMLDOMNode {
    QVXML_DOMATTR_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMAttr() = default;
};
