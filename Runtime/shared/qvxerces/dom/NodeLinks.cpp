/*
 * Ties Xerces nodes to their wrappers through the nodes' own user data, and makes a wrapper of the
 * class that fits a node's type. Binding and lookup meet only because both build their key from
 * the node's address with NodeLinkKey. CreateNodeWrapper does not look for an existing link, so a
 * caller that may already have a wrapper asks GetNodeWrapper first.
 */
#include "dom/NodeLinks.h"

#include <cstdint>

#include "dom/CQV_XMLDOMAttr.h"
#include "dom/CQV_XMLDOMCDATASection.h"
#include "dom/CQV_XMLDOMComment.h"
#include "dom/CQV_XMLDOMDocument.h"
#include "dom/CQV_XMLDOMDocumentFragment.h"
#include "dom/CQV_XMLDOMDocumentType.h"
#include "dom/CQV_XMLDOMElement.h"
#include "dom/CQV_XMLDOMEntity.h"
#include "dom/CQV_XMLDOMEntityReference.h"
#include "dom/CQV_XMLDOMNode.h"
#include "dom/CQV_XMLDOMNotation.h"
#include "dom/CQV_XMLDOMProcessingInstruction.h"
#include "dom/CQV_XMLDOMText.h"

XERCES_CPP_NAMESPACE_USE

NodeLinkKey::NodeLinkKey(const DOMNode* node) noexcept
{
    // What "%p" prints, written directly: every navigation makes a key, and
    // the general formatter cost more than the lookup it serves.
    constexpr std::size_t kDigits = 2 * sizeof(void*);
    // Strictly less, to leave room for the terminating null: 16 digits need 17 characters.
    static_assert(kDigits < sizeof(NodeLinkKey::text) / sizeof(WCHAR));
    auto address = reinterpret_cast<std::uintptr_t>(node);
    // Fills from the last digit back, four bits at a time, with leading zeros: 0x1A2B ends in 1A2B
    // after twelve zeros when pointers have 64 bits.
    for (std::size_t digit = kDigits; digit-- > 0; address >>= 4)
        text[digit] = QV_TEXT("0123456789ABCDEF")[address & 0xF];
    text[kDigits] = 0;
}

CQV_XMLDOMNode* GetNodeWrapper(const DOMNode* node) noexcept
{
    if (!node)
        return nullptr;
    const NodeLinkKey key(node);
    // The cast must name the type that BindNodeWrapper stored, since a void pointer keeps no
    // class. An unbound node gives null.
    return static_cast<CQV_XMLDOMNode*>(node->getUserData(key.text));
}

void BindNodeWrapper(DOMNode* node, CQV_XMLDOMNode* wrapper) noexcept
{
    if (!node)
        return;
    const NodeLinkKey key(node);
    try {
        // The wrapper goes in twice, as the data and as the handler that Xerces calls for
        // operations on the node. A null wrapper removes the link.
        node->setUserData(key.text, wrapper, wrapper);
    } catch (...) {
        // The link stays as it was.
    }
}

namespace {

// The creator of one class, with its wrapper handed out as the base.
template <class Wrapper>
HRESULT CreateAs(DOMNode* node, CQV_XMLDOMNode** out)
{
    // Create takes a pointer to its own class, so the conversion to the base needs this local.
    Wrapper* made = nullptr;
    const HRESULT result = Wrapper::Create(node, &made);
    *out = made;
    return result;
}

}  // namespace

HRESULT CreateNodeWrapper(DOMNode* node, CQV_XMLDOMNode** out)
{
    *out = nullptr;
    if (!node)
        return E_INVALIDARG;
    switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
        return CreateAs<CQV_XMLDOMElement>(node, out);
    case DOMNode::ATTRIBUTE_NODE:
        return CreateAs<CQV_XMLDOMAttr>(node, out);
    case DOMNode::DOCUMENT_NODE:
        return CreateAs<CQV_XMLDOMDocument>(node, out);
    case DOMNode::TEXT_NODE:
        return CreateAs<CQV_XMLDOMText>(node, out);
    case DOMNode::CDATA_SECTION_NODE:
        return CreateAs<CQV_XMLDOMCDATASection>(node, out);
    case DOMNode::ENTITY_REFERENCE_NODE:
        return CreateAs<CQV_XMLDOMEntityReference>(node, out);
    case DOMNode::ENTITY_NODE:
        return CreateAs<CQV_XMLDOMEntity>(node, out);
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        return CreateAs<CQV_XMLDOMProcessingInstruction>(node, out);
    case DOMNode::COMMENT_NODE:
        return CreateAs<CQV_XMLDOMComment>(node, out);
    case DOMNode::DOCUMENT_TYPE_NODE:
        return CreateAs<CQV_XMLDOMDocumentType>(node, out);
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
        return CreateAs<CQV_XMLDOMDocumentFragment>(node, out);
    case DOMNode::NOTATION_NODE:
        return CreateAs<CQV_XMLDOMNotation>(node, out);
    // Any other node type is refused, with the result still null.
    default:
        return E_ACCESSDENIED;
    }
}
