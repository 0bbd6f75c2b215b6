// The nodes of a named node map (an element's attributes, a document type's
// entities or notations), by name, by namespace and by index. Every call asks
// the tree.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

// The map's slots in table order, after IUnknown's three:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS.
// clang-format off
#define QVXML_DOMNAMEDNODEMAP_SLOTS(X)                                                                      \
    X(3, HRESULT, SetNamedItem, (IQV_XMLDOMNode* node, IQV_XMLDOMNode** replaced), (node, replaced))        \
    X(4, HRESULT, Item, (ULONG index, IQV_XMLDOMNode** node), (index, node))                                \
    X(5, HRESULT, GetNamedItem, (IQV_HostString* name, IQV_XMLDOMNode** node), (name, node))                \
    X(6, HRESULT, GetLength, (ULONG* length), (length))                                                     \
    X(7, HRESULT, RemoveNamedItem, (IQV_HostString* name, IQV_XMLDOMNode** removed), (name, removed))       \
    X(8, HRESULT, GetNamedItemNS, (IQV_HostString* namespaceURI, IQV_HostString* localName, IQV_XMLDOMNode** node), \
      (namespaceURI, localName, node))                                                                      \
    X(9, HRESULT, SetNamedItemNS, (IQV_XMLDOMNode* node, IQV_XMLDOMNode** replaced), (node, replaced))      \
    X(10, HRESULT, RemoveNamedItemNS,                                                                       \
      (IQV_HostString* namespaceURI, IQV_HostString* localName, IQV_XMLDOMNode** removed),                  \
      (namespaceURI, localName, removed))                                                                   \
    X(11, ULONG, GetLastErrorCode, (), ())                                                                  \
    X(12, ULONG, GetLastErrorString, (IQV_HostString** message), (message))
// clang-format on

struct IQV_XMLDOMNamedNodeMap : IUnknown {
    QVXML_DOMNAMEDNODEMAP_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMNamedNodeMap() = default;
};
