// The node interface that every node wrapper implements and every DOM class
// interface derives from. Host strings and node arguments are interface
// pointers; flags and numbers are ULONG; the error code of slots 28 and 29 is
// returned as it is, not as an HRESULT.
#pragma once

#include "qvplatform/platform.h"
#include "qvxerces/QVHostInterfaces.h"
#include "qvxerces/QVXMLGuids.h"

struct IQV_XMLDOMNode;
struct IQV_XMLDOMNodeList;
struct IQV_XMLDOMNamedNodeMap;
struct IQV_XMLDOMDocument;

// The node slots in table order, after IUnknown's three:
// X(slot, result type, name, parameter list, argument list). The interface,
// the wrappers' forwarding entries (dom/NodeSlotForwarding.h) and the
// layout tests are expanded from it, so the slot number is checked against
// the table a compiler lays out. A new slot goes at the end with the next
// number; its argument list names the parameters in order.
// clang-format off
#define QVXML_DOMNODE_SLOTS(X)                                                                               \
    X(3, HRESULT, GetNodeName, (IQV_HostString** name), (name))                                              \
    X(4, HRESULT, GetNodeValue, (IQV_HostString** value), (value))                                           \
    X(5, HRESULT, GetNodeType, (ULONG* type), (type))                                                        \
    X(6, HRESULT, GetParentNode, (IQV_XMLDOMNode** parent), (parent))                                        \
    X(7, HRESULT, GetChildNodes, (IQV_XMLDOMNodeList** children), (children))                                \
    X(8, HRESULT, GetFirstChild, (IQV_XMLDOMNode** child), (child))                                          \
    X(9, HRESULT, GetLastChild, (IQV_XMLDOMNode** child), (child))                                           \
    X(10, HRESULT, GetNextSibling, (IQV_XMLDOMNode** sibling), (sibling))                                    \
    X(11, HRESULT, GetPreviousSibling, (IQV_XMLDOMNode** sibling), (sibling))                                \
    X(12, HRESULT, GetAttributes, (IQV_XMLDOMNamedNodeMap** attributes), (attributes))                       \
    X(13, HRESULT, GetOwnerDocument, (IQV_XMLDOMDocument** document), (document))                            \
    X(14, HRESULT, GetNamespaceURI, (IQV_HostString** namespaceURI), (namespaceURI))                         \
    X(15, HRESULT, GetPrefix, (IQV_HostString** prefix), (prefix))                                           \
    X(16, HRESULT, GetLocalName, (IQV_HostString** localName), (localName))                                  \
    X(17, HRESULT, InsertBefore,                                                                             \
      (IQV_XMLDOMNode* newChild, IQV_XMLDOMNode* referenceChild, IQV_XMLDOMNode** inserted),                 \
      (newChild, referenceChild, inserted))                                                                  \
    X(18, HRESULT, ReplaceChild,                                                                             \
      (IQV_XMLDOMNode* newChild, IQV_XMLDOMNode* oldChild, IQV_XMLDOMNode** replaced),                       \
      (newChild, oldChild, replaced))                                                                        \
    X(19, HRESULT, RemoveChild, (IQV_XMLDOMNode* oldChild, IQV_XMLDOMNode** removed), (oldChild, removed))   \
    X(20, HRESULT, AppendChild, (IQV_XMLDOMNode* newChild, IQV_XMLDOMNode** appended), (newChild, appended)) \
    X(21, HRESULT, HasChildNodes, (ULONG* hasChildren), (hasChildren))                                       \
    X(22, HRESULT, CloneNode, (ULONG deep, IQV_XMLDOMNode** clone), (deep, clone))                           \
    /* Reads nothing and answers E_NOTIMPL. */                                                               \
    X(23, HRESULT, SetNodeName, (), ())                                                                      \
    X(24, HRESULT, SetNodeValue, (IQV_HostString* value), (value))                                           \
    X(25, HRESULT, SetPrefix, (IQV_HostString* prefix), (prefix))                                            \
    X(26, HRESULT, Normalize, (), ())                                                                        \
    X(27, HRESULT, IsSupported, (IQV_HostString* feature, IQV_HostString* version, ULONG* supported),        \
      (feature, version, supported))                                                                         \
    /* The last error's code itself, not an HRESULT. */                                                      \
    X(28, ULONG, GetLastErrorCode, (), ())                                                                   \
    X(29, ULONG, GetLastErrorString, (IQV_HostString** message), (message))                                  \
    /* A value that the host keeps in the wrapper. */                                                        \
    X(30, HRESULT, GetUserData, (ULONG64* value), (value))                                                   \
    X(31, HRESULT, SetUserData, (ULONG64 value), (value))
// clang-format on

// One pure slot of an interface, for the slot lists.
#define QVXML_DECLARE_PURE_SLOT(slot, result, name, parameters, arguments) virtual result name parameters = 0;

struct IQV_XMLDOMNode : IUnknown {
    QVXML_DOMNODE_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMNode() = default;
};
