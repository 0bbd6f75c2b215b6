// CQV_XMLDOMEntity: the wrapper of a Xerces entity (node type 6), with
// IQV_XMLDOMEntity: the node slots, then the entity's identifiers and
// notation name. Six navigation slots (children and siblings) are the
// entity's own and read its entity pointer; they live in
// CQV_XMLDOMEntityNavigation, between the node base and the class, which
// the class's forwarding entries name, so that both of its tables reach
// them.
//
// An entity is a member of its document type's map, not a child, and Xerces
// does not tell it when its tree is freed: the tree mark detaches it then,
// as every wrapper.
#pragma once

#include <xercesc/dom/DOMEntity.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMEntity.h"

// The entity's replacements of the navigation slots; never made by itself.
class CQV_XMLDOMEntityNavigation : public CQV_XMLDOMNode {
public:
    using DOMEntity = XERCES_CPP_NAMESPACE::DOMEntity;

    HRESULT GetChildNodes(IQV_XMLDOMNodeList** children) override;
    HRESULT GetFirstChild(IQV_XMLDOMNode** child) override;
    HRESULT GetLastChild(IQV_XMLDOMNode** child) override;
    HRESULT GetNextSibling(IQV_XMLDOMNode** sibling) override;
    HRESULT GetPreviousSibling(IQV_XMLDOMNode** sibling) override;
    HRESULT HasChildNodes(ULONG* hasChildren) override;

protected:
    CQV_XMLDOMEntityNavigation() noexcept = default;
    ~CQV_XMLDOMEntityNavigation() override = default;

    // The wrapped entity, kept here for the navigation; stored with the
    // class's own pointer (NodeWrapperClass).
    void StoreTypedPointers(DOMNode* node) noexcept { m_pEntity = static_cast<DOMEntity*>(node); }
    DOMEntity* m_pEntity = nullptr;

private:
    // A node result of the entity, through Xerces' getter step.
    template <class Step>
    HRESULT Navigate(const WCHAR* methodName, IQV_XMLDOMNode** out, Step step);
};

class CQV_XMLDOMEntity final
    : public NodeWrapperClass<CQV_XMLDOMEntity, CQV_XMLDOMEntityNavigation, IQV_XMLDOMEntity,
                              XERCES_CPP_NAMESPACE::DOMEntity, XERCES_CPP_NAMESPACE::DOMNode::ENTITY_NODE> {
public:
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMEntity, IUnknown, IQV_XMLDOMEntity),
        QV_INTERFACE_ENTRY(CQV_XMLDOMEntity, IQV_XMLDOMEntity, IQV_XMLDOMEntity),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMEntity),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMEntityNavigation)
    QVXML_DOMENTITY_SLOTS(QV_DECLARE_SLOT)

private:
    ~CQV_XMLDOMEntity() override = default;
    friend ComObjectBase;
};
