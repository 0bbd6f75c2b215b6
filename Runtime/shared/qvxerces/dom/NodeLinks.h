// The link between a Xerces node and its wrapper: Xerces user data on the
// node, keyed by the node's address printed with "%p", whose data is the
// wrapper and whose handler is the wrapper's user-data handler part. The link
// holds no reference; a node carries at most one wrapper.
#pragma once

#include <xercesc/dom/DOMNode.hpp>

#include "qvplatform/platform.h"

class CQV_XMLDOMNode;

// The key of a node's link: 16 upper-case hexadecimal digits, formed in a
// buffer of 32 wide characters.
struct NodeLinkKey {
    explicit NodeLinkKey(const XERCES_CPP_NAMESPACE::DOMNode* node) noexcept;
    WCHAR text[32];
};

// The wrapper linked to node, without a reference; null for a null node or
// one without a wrapper.
CQV_XMLDOMNode* GetNodeWrapper(const XERCES_CPP_NAMESPACE::DOMNode* node) noexcept;

// Links wrapper to node (a null wrapper removes the link); a null node does
// nothing. A failure inside Xerces leaves the link as it was.
void BindNodeWrapper(XERCES_CPP_NAMESPACE::DOMNode* node, CQV_XMLDOMNode* wrapper) noexcept;

// A new wrapper of the class for node's type, with one reference for the
// caller: S_OK (out null when the class's creator gives none), E_INVALIDARG
// for a null node, E_ACCESSDENIED for a type outside 1 to 12, or the
// creator's failure. Lets the allocator's std::bad_alloc pass.
HRESULT CreateNodeWrapper(XERCES_CPP_NAMESPACE::DOMNode* node, CQV_XMLDOMNode** out);
