// The interface of the DOM implementation object: a test of DOM features, and
// new document types and new, empty documents made without any parsing.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"  // QVXML_DECLARE_PURE_SLOT, the host interfaces

struct IQV_XMLDOMDocument;
struct IQV_XMLDOMDocumentType;

// The implementation's slots in table order, after IUnknown's three:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS.
// clang-format off
#define QVXML_DOMIMPLEMENTATION_SLOTS(X)                                                                    \
    X(3, HRESULT, HasFeature, (IQV_HostString* feature, IQV_HostString* version, ULONG* hasFeature),        \
      (feature, version, hasFeature))                                                                       \
    X(4, HRESULT, CreateDocumentType,                                                                       \
      (IQV_HostString* qualifiedName, IQV_HostString* publicId, IQV_HostString* systemId,                   \
       IQV_XMLDOMDocumentType** documentType),                                                              \
      (qualifiedName, publicId, systemId, documentType))                                                    \
    /* The namespace URI and the document type may be null. */                                              \
    X(5, HRESULT, CreateDocument,                                                                           \
      (IQV_HostString* namespaceURI, IQV_HostString* qualifiedName, IQV_XMLDOMDocumentType* documentType,   \
       IQV_XMLDOMDocument** document),                                                                      \
      (namespaceURI, qualifiedName, documentType, document))                                                \
    /* The last error's code itself, not an HRESULT. */                                                     \
    X(6, ULONG, GetLastErrorCode, (), ())                                                                   \
    X(7, ULONG, GetLastErrorString, (IQV_HostString** message), (message))
// clang-format on

struct IQV_XMLDOMImplementation : IUnknown {
    QVXML_DOMIMPLEMENTATION_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMImplementation() = default;
};
