#include "dom/NewTrees.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

XercesNodeOwner<DOMDocumentType> NewDocumentType(DOMImplementation& implementation, const XMLCh* qualifiedName,
                                                 const XMLCh* publicId, const XMLCh* systemId)
{
    if (!qualifiedName || !*qualifiedName)
        throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0, XMLPlatformUtils::fgMemoryManager);
    return XercesNodeOwner<DOMDocumentType>(implementation.createDocumentType(qualifiedName, publicId, systemId));
}

XercesNodeOwner<DOMDocument> NewTree(DOMImplementation& implementation, const XMLCh* namespaceURI,
                                     const XMLCh* qualifiedName, DOMNode* documentType)
{
    XercesNodeOwner<DOMDocument> tree(
        implementation.createDocument(namespaceURI, qualifiedName, nullptr, XMLPlatformUtils::fgMemoryManager));
    // When this insertion throws, the owner releases the new tree. Without a document element the
    // reference child is null, and insertBefore then appends the type.
    if (documentType)
        tree->insertBefore(documentType, tree->getDocumentElement());
    return tree;
}

bool IsStandaloneDocumentType(const DOMNode& node) noexcept
{
    return node.getNodeType() == DOMNode::DOCUMENT_TYPE_NODE && !node.getOwnerDocument();
}
