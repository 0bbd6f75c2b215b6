// CQV_XMLDOMImplementation: the host's view of the Xerces DOM implementation
// that a document reports: a test of DOM features, and new document types and
// new, empty documents made without any parsing. Not a node wrapper: it keeps
// the same failure state, count and live-object share, holds no reference on
// the document that made it, and stays usable after that document is gone,
// since Xerces' implementation outlives every document.
#pragma once

#include <xercesc/dom/DOMImplementation.hpp>

#include "core/CQV_ComObject.h"
#include "core/CQV_Object.h"
#include "core/SlotDeclaration.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"

class CQV_XMLDOMImplementation final : public CQV_ComObject<CQV_XMLDOMImplementation, IQV_XMLDOMImplementation,
                                                            CQV_Object, CountedReferences<1, LiveObject::Counted>> {
public:
    using DOMImplementation = XERCES_CPP_NAMESPACE::DOMImplementation;

    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMImplementation, IUnknown, IQV_XMLDOMImplementation),
        QV_INTERFACE_ENTRY(CQV_XMLDOMImplementation, IQV_XMLDOMImplementation, IQV_XMLDOMImplementation),
    };

    // A new object over implementation with its one reference in *out: S_OK,
    // or E_INVALIDARG for a null out. Lets the allocator's std::bad_alloc
    // pass.
    static HRESULT Create(DOMImplementation* implementation, CQV_XMLDOMImplementation** out);

    explicit CQV_XMLDOMImplementation(DOMImplementation* implementation) noexcept : m_pImplementation(implementation) {}

    QVXML_DOMIMPLEMENTATION_SLOTS(QV_DECLARE_SLOT)

private:
    ~CQV_XMLDOMImplementation() = default;
    friend ComObjectBase;

    // Xerces' own; never released here.
    DOMImplementation* m_pImplementation;
};
