// CQV_XMLDOMDocumentType: the wrapper of a Xerces document type (node type
// 10), with IQV_XMLDOMDocumentType: the node slots, then the declaration's
// name, entities and notations (as named node maps), identifiers, internal
// subset, and a custom-data text that exists only in the wrapper: it lives
// exactly as long as the wrapper, and a save writes it into the declaration.
//
// A document type made outside any document (DOMImplementation's
// createDocumentType) has no owner document, and Xerces keeps user data in
// the document, so such a wrapper stays unlinked and in no tree. Once the
// node is given a document, the one who gave it calls Reattach, which links
// the wrapper and joins the new tree's mark. A node that still has no
// document when its wrapper goes belongs to nothing else: the wrapper
// releases it.
#pragma once

#include <xercesc/dom/DOMDocumentType.hpp>

#include "core/CQVXML_String.h"
#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"

class CQV_XMLDOMDocumentType final
    : public NodeWrapperClass<CQV_XMLDOMDocumentType, CQV_XMLDOMNode, IQV_XMLDOMDocumentType,
                              XERCES_CPP_NAMESPACE::DOMDocumentType,
                              XERCES_CPP_NAMESPACE::DOMNode::DOCUMENT_TYPE_NODE> {
public:
    using DOMDocumentType = XERCES_CPP_NAMESPACE::DOMDocumentType;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocumentType, IUnknown, IQV_XMLDOMDocumentType),
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocumentType, IQV_XMLDOMDocumentType, IQV_XMLDOMDocumentType),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMDocumentType),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMDOCUMENTTYPE_SLOTS(QV_DECLARE_SLOT)

    // Links the wrapper only when the node has an owner document; Reattach
    // (the class's shape) only after the node was given one.
    int Attach(DOMNode* node) override;
    int Detach() override;

    // The custom-data text, for the DOM text writer.
    const CQVXML_String& GetCustomDataString() const noexcept { return m_customData; }

private:
    ~CQV_XMLDOMDocumentType() override;
    friend ComObjectBase;

    bool Unowned() const noexcept { return TypedNode() && !TypedNode()->getOwnerDocument(); }

    CQVXML_String m_customData;
};
