// CQV_XMLDOMNamedNodeMap: a named node map for the host (an element's
// attributes, a document type's entities or notations). It keeps no copy:
// every call asks Xerces.
#pragma once

#include <cstdint>

#include <xercesc/dom/DOMNode.hpp>

#include "core/SlotDeclaration.h"
#include "dom/CQV_XMLDOMMap.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"

class CQV_XMLDOMNamedNodeMap final
    : public CQV_ComObject<CQV_XMLDOMNamedNodeMap, CQV_XMLDOMMap, IQV_XMLDOMNamedNodeMap> {
public:
    using DOMNode = XERCES_CPP_NAMESPACE::DOMNode;

    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMNamedNodeMap, IUnknown, IQV_XMLDOMNamedNodeMap),
        QV_INTERFACE_ENTRY(CQV_XMLDOMNamedNodeMap, IQV_XMLDOMNamedNodeMap, IQV_XMLDOMNamedNodeMap),
    };

    // A new map over map (CreateCollection).
    static HRESULT Create(DOMNamedNodeMap* map, DOMNode* tree, CQV_XMLDOMNamedNodeMap** out)
    {
        return CreateCollection(map, tree, out);
    }
    // Create for a method that hands the map out, or failureCode.
    static IQV_XMLDOMNamedNodeMap* MakeFor(DOMNamedNodeMap* map, DOMNode* tree, std::uint32_t failureCode)
    {
        return HandOut<CQV_XMLDOMNamedNodeMap>(map, tree, failureCode);
    }

    CQV_XMLDOMNamedNodeMap() noexcept = default;

    QVXML_DOMNAMEDNODEMAP_SLOTS(QV_DECLARE_SLOT)

    int Attach(DOMNamedNodeMap* map) override;

private:
    ~CQV_XMLDOMNamedNodeMap() = default;
    friend ComObjectBase;

    void TreeGone() noexcept override;

    DOMNamedNodeMap* m_pMap = nullptr;
};
