// The interface of the element wrapper: the node slots, then the element's
// own: its tag name, its attributes by name and by namespace, as texts or as
// attribute objects, and live searches of its descendant elements.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

struct IQV_XMLDOMAttr;

// The element slots in table order, after the node slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMELEMENT_SLOTS(X)                                                                                   \
    X(32, HRESULT, GetTagName, (IQV_HostString** tagName), (tagName))                                               \
    X(33, HRESULT, GetAttribute, (IQV_HostString* name, IQV_HostString** value), (name, value))                     \
    X(34, HRESULT, GetAttributeNode, (IQV_HostString* name, IQV_XMLDOMAttr** attribute), (name, attribute))         \
    X(35, HRESULT, GetElementsByTagName, (IQV_HostString* name, IQV_XMLDOMNodeList** elements), (name, elements))   \
    X(36, HRESULT, SetAttribute, (IQV_HostString* name, IQV_HostString* value), (name, value))                      \
    X(37, HRESULT, SetAttributeNode, (IQV_XMLDOMAttr* attribute, IQV_XMLDOMAttr** replaced), (attribute, replaced)) \
    X(38, HRESULT, RemoveAttributeNode, (IQV_XMLDOMAttr* attribute, IQV_XMLDOMAttr** removed),                      \
      (attribute, removed))                                                                                         \
    X(39, HRESULT, RemoveAttribute, (IQV_HostString* name), (name))                                                 \
    X(40, HRESULT, GetAttributeNS, (IQV_HostString* namespaceURI, IQV_HostString* localName, IQV_HostString** value), \
      (namespaceURI, localName, value))                                                                             \
    X(41, HRESULT, SetAttributeNS,                                                                                  \
      (IQV_HostString* namespaceURI, IQV_HostString* qualifiedName, IQV_HostString* value),                         \
      (namespaceURI, qualifiedName, value))                                                                         \
    X(42, HRESULT, RemoveAttributeNS, (IQV_HostString* namespaceURI, IQV_HostString* localName),                    \
      (namespaceURI, localName))                                                                                    \
    X(43, HRESULT, GetAttributeNodeNS,                                                                              \
      (IQV_HostString* namespaceURI, IQV_HostString* localName, IQV_XMLDOMAttr** attribute),                        \
      (namespaceURI, localName, attribute))                                                                         \
    X(44, HRESULT, SetAttributeNodeNS, (IQV_XMLDOMAttr* attribute, IQV_XMLDOMAttr** replaced),                      \
      (attribute, replaced))                                                                                        \
    X(45, HRESULT, GetElementsByTagNameNS,                                                                          \
      (IQV_HostString* namespaceURI, IQV_HostString* localName, IQV_XMLDOMNodeList** elements),                     \
      (namespaceURI, localName, elements))
// clang-format on

struct IQV_XMLDOMElement : IQV_XMLDOMNode {
    QVXML_DOMELEMENT_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMElement() = default;
};
