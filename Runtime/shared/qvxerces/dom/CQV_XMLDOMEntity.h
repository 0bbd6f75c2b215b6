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

    // The wrapped entity, kept here for the navigation; the class attaches it.
    DOMEntity* m_pEntity = nullptr;

private:
    // A node result of the entity, through Xerces' getter step.
    template <class Step>
    HRESULT Navigate(const WCHAR* methodName, IQV_XMLDOMNode** out, Step step);
};

class CQV_XMLDOMEntity final : public CQV_ComObject<CQV_XMLDOMEntity, CQV_XMLDOMEntityNavigation, IQV_XMLDOMEntity> {
public:
    static constexpr auto kNodeType = DOMNode::ENTITY_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMEntity, IUnknown, IQV_XMLDOMEntity),
        QV_INTERFACE_ENTRY(CQV_XMLDOMEntity, IQV_XMLDOMEntity, IQV_XMLDOMEntity),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMEntity),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMEntity** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMEntity() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMEntityNavigation)
    QVXML_DOMENTITY_SLOTS(QV_DECLARE_SLOT)

    DOMNode* GetDOMNode() override { return m_pEntity; }
    int Attach(DOMNode* node) override { return AttachAs(node, m_pEntity, kNodeType); }
    int Reattach() override { return ReattachAs(m_pEntity); }
    int Detach() override { return DetachAs(m_pEntity); }

private:
    ~CQV_XMLDOMEntity() override { CQV_XMLDOMEntity::Detach(); }
    friend ComObjectBase;
};
