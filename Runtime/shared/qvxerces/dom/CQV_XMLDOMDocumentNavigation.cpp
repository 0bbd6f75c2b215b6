// The document object's way into its tree: the document type, the DOM
// implementation, the document element, element searches, and the import of
// nodes from other trees.
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "dom/CQV_XMLDOMDocument.h"
#include "dom/CQV_XMLDOMImplementation.h"
#include "dom/CQV_XMLDOMNodeList.h"
#include "dom/DeepTrees.h"
#include "dom/NodeResults.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Imports every node of from into tree and adds the copies to into. The
// length is read again after each step, as the map may change under it.
void ImportEach(DOMDocument& tree, const DOMNamedNodeMap* from, DOMNamedNodeMap* into, bool deep)
{
    if (!from)
        return;
    for (XMLSize_t index = 0; index < from->getLength(); ++index)
        into->setNamedItem(tree.importNode(from->item(index), deep));
}

// Xerces does not import a document type: a new one of tree with the
// source's name, ids, entities and notations. Neither the internal subset
// nor a wrapper's custom data comes along; the type is not inserted.
DOMDocumentType* RebuiltDocumentType(DOMDocument& tree, const DOMDocumentType& source, bool deep)
{
    DOMDocumentType* const copy =
        tree.createDocumentType(source.getNodeName(), source.getPublicId(), source.getSystemId());
    ImportEach(tree, source.getEntities(), copy->getEntities(), deep);
    ImportEach(tree, source.getNotations(), copy->getNotations(), deep);
    return copy;
}

}  // namespace

HRESULT CQV_XMLDOMDocument::GetDocumentType(IQV_XMLDOMDocumentType** documentType)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::GetDocumentType()"), [&] {
        *Required(documentType) = nullptr;
        ReturnNode(Tree()->getDoctype(), documentType);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::GetImplementation(IQV_XMLDOMImplementation** implementation)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::GetImplementation()"), [&] {
        *Required(implementation) = nullptr;
        CQV_XMLDOMImplementation* made = nullptr;
        CQV_XMLDOMImplementation::Create(Tree()->getImplementation(), &made);
        *implementation = made;
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::GetDocumentElement(IQV_XMLDOMElement** element)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::GetDocumentElement()"), [&] {
        *Required(element) = nullptr;
        ReturnNode(Tree()->getDocumentElement(), element);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::GetElementsByTagName(IQV_HostString* tagName, IQV_XMLDOMNodeList** elements)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::GetElementsByTagName()"), [&] {
        Required(tagName);
        *Required(elements) = nullptr;
        DOMDocument* const tree = Tree();
        *elements = CQV_XMLDOMNodeList::MakeFor(tree->getElementsByTagName(TextOf(tagName)), tree);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::GetElementsByTagNameNS(IQV_HostString* namespaceURI, IQV_HostString* localName,
                                                   IQV_XMLDOMNodeList** elements)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::GetElementsByTagNameNS()"), [&] {
        Required(namespaceURI);
        Required(localName);
        *Required(elements) = nullptr;
        DOMDocument* const tree = Tree();
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(localName);
        *elements = CQV_XMLDOMNodeList::MakeFor(tree->getElementsByTagNameNS(uri, name), tree);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::GetElementById(IQV_HostString* elementId, IQV_XMLDOMElement** element)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::GetElementById()"), [&] {
        Required(elementId);
        *Required(element) = nullptr;
        DOMDocument* const tree = Tree();
        ReturnNode(tree->getElementById(TextOf(elementId)), element);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::ImportNode(IQV_XMLDOMNode* node, ULONG deep, IQV_XMLDOMNode** imported)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::ImportNode()"), [&] {
        Required(node);
        *Required(imported) = nullptr;
        DOMDocument* const tree = Tree();
        // A detached wrapper's node is gone.
        DOMNode* const source = Available(CQV_XMLDOMNode::FromArgument(node)->GetDOMNode());
        if (deep)
            RefuseDeepCopy(*source, tree);
        else if (source->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE)
            RefuseDeepReference(*tree, source->getNodeName());
        DOMNode* const copy = source->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE
                                  ? RebuiltDocumentType(*tree, *static_cast<DOMDocumentType*>(source), deep != 0)
                                  : tree->importNode(source, deep != 0);
        ReturnNode(copy, imported);
        return S_OK;
    });
}
