#include "dom/CQV_XMLDOMDocumentType.h"

#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include "dom/CQV_XMLDOMNamedNodeMap.h"
#include "dom/MethodFrame.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// A map of the declaration for the host, or null (and nothing recorded) when
// no map object can be made.
void ReturnMap(DOMDocumentType* documentType, DOMNamedNodeMap* map, IQV_XMLDOMNamedNodeMap** out)
{
    // A declaration outside any document has no tree whose end a map could
    // learn of, and Xerces replaces its maps when it is given a document:
    // such a map would outlive what it reads.
    if (!documentType->getOwnerDocument())
        return;
    CQV_XMLDOMNamedNodeMap* made = nullptr;
    if (CQV_XMLDOMNamedNodeMap::Create(map, documentType, &made) == S_OK && made)
        *out = made;
}

}  // namespace

CQV_XMLDOMDocumentType::~CQV_XMLDOMDocumentType()
{
    // A declaration never given a document belongs to no tree: it goes with
    // its wrapper (there is only one, as nothing else can reach the node).
    DOMDocumentType* const unowned = Unowned() ? TypedNode() : nullptr;
    CQV_XMLDOMDocumentType::Detach();
    if (unowned) {
        try {
            unowned->release();
        } catch (...) {
            // Xerces refuses only a node it did not make on the heap; that one
            // goes with the memory it was made in.
        }
    }
}

int CQV_XMLDOMDocumentType::Attach(DOMNode* node)
{
    // Xerces keeps user data in the owner document: a declaration without one
    // stays unlinked, and is in no tree.
    if (node && node->getNodeType() == kNodeType && !node->getOwnerDocument()) {
        StoreTypedPointers(node);
        SetDOMNode(node);
        return 0;
    }
    return NodeWrapperClass::Attach(node);
}

int CQV_XMLDOMDocumentType::Detach()
{
    // An unowned node carries no link to remove, and is in no tree.
    if (Unowned()) {
        StoreTypedPointers(nullptr);
        return CQV_XMLDOMNode::Detach();
    }
    return NodeWrapperClass::Detach();
}

HRESULT CQV_XMLDOMDocumentType::GetName(IQV_HostString** name)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocumentType::GetName()"), [&] {
        Required(name);
        ReturnText(Available(TypedNode())->getName(), name);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocumentType::GetEntities(IQV_XMLDOMNamedNodeMap** entities)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocumentType::GetEntities()"), [&] {
        *Required(entities) = nullptr;
        DOMDocumentType* const documentType = Available(TypedNode());
        ReturnMap(documentType, documentType->getEntities(), entities);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocumentType::GetNotations(IQV_XMLDOMNamedNodeMap** notations)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocumentType::GetNotations()"), [&] {
        *Required(notations) = nullptr;
        DOMDocumentType* const documentType = Available(TypedNode());
        ReturnMap(documentType, documentType->getNotations(), notations);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocumentType::GetPublicId(IQV_HostString** publicId)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocumentType::GetPublicId()"), [&] {
        Required(publicId);
        ReturnText(Available(TypedNode())->getPublicId(), publicId);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocumentType::GetSystemId(IQV_HostString** systemId)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocumentType::GetSystemId()"), [&] {
        Required(systemId);
        ReturnText(Available(TypedNode())->getSystemId(), systemId);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocumentType::GetInternalSubset(IQV_HostString** subset)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocumentType::GetInternalSubset()"), [&] {
        Required(subset);
        ReturnText(Available(TypedNode())->getInternalSubset(), subset);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocumentType::SetCustomData(IQV_HostString* data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocumentType::SetCustomData()"), [&] {
        Required(data);
        Available(TypedNode());
        // Read first, so that a failed read leaves the text as it was.
        m_customData = TextOf(data);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocumentType::GetCustomData(IQV_HostString** data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocumentType::GetCustomData()"), [&] {
        Required(data);
        Available(TypedNode());
        ReturnText(m_customData, data);
        return S_OK;
    });
}
