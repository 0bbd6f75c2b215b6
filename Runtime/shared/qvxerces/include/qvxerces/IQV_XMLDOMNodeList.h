// A list of nodes: the children of a node (a snapshot taken when the list was
// made) or the result of an element search by tag name (live: every call asks
// the tree).
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

// The list's slots in table order, after IUnknown's three:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS.
// clang-format off
#define QVXML_DOMNODELIST_SLOTS(X)                                                \
    X(3, HRESULT, Item, (ULONG index, IQV_XMLDOMNode** node), (index, node))      \
    X(4, HRESULT, GetLength, (ULONG* length), (length))                           \
    X(5, ULONG, GetLastErrorCode, (), ())                                         \
    X(6, ULONG, GetLastErrorString, (IQV_HostString** message), (message))
// clang-format on

struct IQV_XMLDOMNodeList : IUnknown {
    QVXML_DOMNODELIST_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMNodeList() = default;
};
