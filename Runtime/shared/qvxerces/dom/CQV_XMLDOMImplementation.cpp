/*
 * Answers feature tests and makes document types and documents through the Xerces implementation
 * it points to. What Xerces makes is first held by a XercesNodeOwner, and is released from it only
 * once a wrapper exists to take it over, so a failure on the way frees the node instead of leaking
 * it. A document is built without its type, and the host's type is inserted afterwards.
 * Host-facing operations run inside GuardMethod, while the two last-error getters read the failure
 * state directly.
 */
#include "dom/CQV_XMLDOMImplementation.h"

#include <xercesc/dom/DOMElement.hpp>

#include "dom/CQV_XMLDOMDocument.h"
#include "dom/CQV_XMLDOMDocumentType.h"
#include "dom/MethodFrame.h"
#include "dom/NewTrees.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"

XERCES_CPP_NAMESPACE_USE

HRESULT CQV_XMLDOMImplementation::Create(DOMImplementation* implementation, CQV_XMLDOMImplementation** out)
{
    // Clearing *out before the allocation means that a std::bad_alloc leaves the caller with null.
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    *out = MakeObject<CQV_XMLDOMImplementation>(implementation).Detach();
    return S_OK;
}

HRESULT CQV_XMLDOMImplementation::HasFeature(IQV_HostString* feature, IQV_HostString* version, ULONG* hasFeature)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMImplementation::HasFeature()"), [&] {
        Required(feature);
        Required(version);
        Required(hasFeature);
        const CQVXML_String featureText = TextOf(feature);
        const CQVXML_String versionText = TextOf(version);
        *hasFeature = Flag(m_pImplementation->hasFeature(featureText, versionText));
        return S_OK;
    });
}

HRESULT CQV_XMLDOMImplementation::CreateDocumentType(IQV_HostString* qualifiedName, IQV_HostString* publicId,
                                                     IQV_HostString* systemId, IQV_XMLDOMDocumentType** documentType)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMImplementation::CreateDocumentType()"), [&] {
        Required(qualifiedName);
        Required(publicId);
        Required(systemId);
        *Required(documentType) = nullptr;
        const CQVXML_String name = TextOf(qualifiedName);
        const CQVXML_String publicText = TextOf(publicId);
        const CQVXML_String systemText = TextOf(systemId);
        // The owner frees the new type if making the wrapper throws or yields none.
        XercesNodeOwner<DOMDocumentType> made = NewDocumentType(*m_pImplementation, name, publicText, systemText);
        CQV_XMLDOMDocumentType* wrapper = nullptr;
        CQV_XMLDOMDocumentType::Create(made.get(), &wrapper);
        // Success is judged by the wrapper and not by Create's answer. Without a wrapper, the
        // owner frees the type and the call returns S_OK with *documentType null. With one,
        // release must come before the owner goes out of scope, or the node would be freed under
        // its wrapper.
        if (wrapper) {
            // A type of no document goes with its last wrapper.
            made.release();
            *documentType = wrapper;
        }
        return S_OK;
    });
}

HRESULT CQV_XMLDOMImplementation::CreateDocument(IQV_HostString* namespaceURI, IQV_HostString* qualifiedName,
                                                 IQV_XMLDOMDocumentType* documentType, IQV_XMLDOMDocument** document)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMImplementation::CreateDocument()"), [&] {
        // Only the name and the out pointer are required: namespaceURI may be null here, unlike in
        // the element's namespace methods, and so may documentType.
        Required(qualifiedName);
        *Required(document) = nullptr;
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(qualifiedName);
        // A document type that is not given and a wrapper whose node is gone both end as a null
        // typeNode, and the document is then made without a type.
        CQV_XMLDOMNode* const typeWrapper = documentType ? CQV_XMLDOMNode::FromArgument(documentType) : nullptr;
        DOMNode* const typeNode = typeWrapper ? typeWrapper->GetDOMNode() : nullptr;

        // The last argument is null even when the host gave a type, as that goes in further down.
        XercesNodeOwner<DOMDocument> tree = NewTree(*m_pImplementation, uri, name, nullptr);
        // The document object owns the tree once it holds it.
        CQV_XMLDOMDocument* made = nullptr;
        CQV_XMLDOMDocument::Create(tree.get(), &made);
        // No document object means S_OK with *document null; the tree is still in its owner and is
        // freed on return.
        if (!made)
            return S_OK;
        DOMDocument* const built = tree.release();
        // If the insertion below throws, owner lets go of the document object, and *document stays
        // null.
        ComPtr<CQV_XMLDOMDocument> owner(made);
        // The host's type goes into the tree only once a document object
        // holds it: a tree released for want of one would free the type
        // under its wrapper.
        if (typeNode) {
            // The type goes before the root element, since a document type declaration must
            // precede it. Without a root, getDocumentElement gives null, and insertBefore then
            // appends. The wrapper is passed along with the node because a type made outside a
            // document has an unlinked wrapper until its node gets one.
            CQV_XMLDOMNode::InsertNewChild(*built, *typeWrapper, *typeNode,
                                           [&] { return built->insertBefore(typeNode, built->getDocumentElement()); });
        }
        *document = owner.Detach();
        return S_OK;
    });
}

ULONG CQV_XMLDOMImplementation::GetLastErrorCode()
{
    // The return value is the stored code itself and not an HRESULT about this call.
    return LastErrorCode(*this, QV_TEXT("CQV_XMLDOMImplementation::GetLastErrorCode()"));
}

ULONG CQV_XMLDOMImplementation::GetLastErrorString(IQV_HostString** message)
{
    return LastErrorString(*this, QV_TEXT("CQV_XMLDOMImplementation::GetLastErrorString()"), message);
}
