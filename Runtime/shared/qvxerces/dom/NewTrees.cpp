#include "dom/NewTrees.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "dom/CQV_XMLDOMTreeMark.h"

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
    if (documentType) {
        const DocumentTypeAdoption adoption(*documentType, *tree);
        tree->insertBefore(documentType, tree->getDocumentElement());
        adoption.Keep();
    }
    return tree;
}

DocumentTypeAdoption::DocumentTypeAdoption(DOMNode& node, DOMNode& into)
{
    if (node.getNodeType() != DOMNode::DOCUMENT_TYPE_NODE || node.getOwnerDocument())
        return;
    m_mark = CQV_XMLDOMTreeMark::Of(&into);
    if (!m_mark)
        return;
    m_mark->ReserveHeapDocumentType();
    m_documentType = static_cast<DOMDocumentType*>(&node);
}

void DocumentTypeAdoption::Keep() const noexcept
{
    if (m_documentType && m_documentType->getOwnerDocument())
        m_mark->KeepHeapDocumentType(*m_documentType);
}
