#include "dom/DeepTrees.h"

#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// Where a walk that has finished node's subtree goes on: node's next
// sibling, or the next sibling of its nearest ancestor that has one, below
// the document (depth 0). Depth follows; a reference that the walk leaves is
// forgotten.
DOMNode* NextAfter(DOMNode* node, std::size_t& depth, DOMNode*& reference) noexcept
{
    while (node && depth > 0) {
        if (node == reference)
            reference = nullptr;
        if (DOMNode* const sibling = node->getNextSibling())
            return sibling;
        node = node->getParentNode();
        --depth;
    }
    return nullptr;
}

}  // namespace

void CutDeepSubtrees(DOMDocument& tree)
{
    std::size_t depth = 1;
    // The outermost entity reference that the walk is inside, where the
    // read-only part of the tree starts, and its depth.
    DOMNode* reference = nullptr;
    std::size_t referenceDepth = 0;
    DOMNode* node = tree.getFirstChild();
    while (node) {
        if (!reference && node->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE) {
            reference = node;
            referenceDepth = depth;
        }
        if (DOMNode* const child = node->getFirstChild()) {
            if (depth < kDeepestReleased) {
                node = child;
                ++depth;
                continue;
            }
            if (reference) {
                DOMNode* const parent = reference->getParentNode();
                DOMNode* const following = reference->getNextSibling();
                parent->removeChild(reference);
                reference = nullptr;
                depth = referenceDepth;
                if (following) {
                    node = following;
                } else {
                    --depth;
                    node = NextAfter(parent, depth, reference);
                }
                continue;
            }
            while (DOMNode* const first = node->getFirstChild())
                node->removeChild(first);
        }
        node = NextAfter(node, depth, reference);
    }
}

void RefuseDeepCopy(const DOMNode& node, const DOMDocument* into)
{
    std::size_t depth = 0;
    const DOMNode* current = &node;
    while (current) {
        // A document type's copy copies its entities' replacement trees.
        if (current->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE)
            RefuseDeepEntities(*static_cast<const DOMDocumentType*>(current));
        // Imported, a reference is made anew from the target's entity.
        if (into && current->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE)
            RefuseDeepReference(*into, current->getNodeName());
        if (const DOMNode* const child = current->getFirstChild()) {
            if (++depth > kDeepestCopied)
                throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0, XMLPlatformUtils::fgMemoryManager);
            current = child;
            continue;
        }
        // Up to the next sibling, never above node.
        while (current != &node && !current->getNextSibling()) {
            current = current->getParentNode();
            --depth;
        }
        current = current == &node ? nullptr : current->getNextSibling();
    }
}

void RefuseDeepEntities(const DOMDocumentType& documentType)
{
    DOMNamedNodeMap* const entities = documentType.getEntities();
    const XMLSize_t count = entities ? entities->getLength() : 0;
    for (XMLSize_t index = 0; index < count; ++index)
        RefuseDeepCopy(*entities->item(index));
}

void RefuseDeepReference(const DOMDocument& tree, const XMLCh* name)
{
    const DOMDocumentType* const documentType = tree.getDoctype();
    DOMNamedNodeMap* const entities = documentType ? documentType->getEntities() : nullptr;
    if (const DOMNode* const entity = entities && name ? entities->getNamedItem(name) : nullptr)
        RefuseDeepCopy(*entity);
}
