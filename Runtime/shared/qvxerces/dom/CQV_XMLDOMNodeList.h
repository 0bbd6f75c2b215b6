// CQV_XMLDOMNodeList: a node list for the host. An element search by tag name
// is live (every call asks Xerces); every other list is a snapshot of the
// nodes taken when the object is made.
#pragma once

#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "core/NodeSlotForwarding.h"
#include "dom/CQV_XMLDOMList.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"

class CQV_XMLDOMNodeList final : public CQV_ComObject<CQV_XMLDOMNodeList, CQV_XMLDOMList, IQV_XMLDOMNodeList> {
public:
    using DOMNode = XERCES_CPP_NAMESPACE::DOMNode;

    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMNodeList, IUnknown, IQV_XMLDOMNodeList),
        QV_INTERFACE_ENTRY(CQV_XMLDOMNodeList, IQV_XMLDOMNodeList, IQV_XMLDOMNodeList),
    };

    // A new list over list (CreateCollection), its snapshot taken.
    static HRESULT Create(DOMNodeList* list, DOMNode* tree, CQV_XMLDOMNodeList** out)
    {
        return CreateCollection(list, tree, out);
    }
    // Create for a method that hands the list out, or 2007.
    static IQV_XMLDOMNodeList* MakeFor(DOMNodeList* list, DOMNode* tree)
    {
        return HandOut<CQV_XMLDOMNodeList>(list, tree, QVXML_ERR_NODE_LIST);
    }

    CQV_XMLDOMNodeList() noexcept = default;

    QVXML_DOMNODELIST_SLOTS(QV_DECLARE_SLOT)

    int Attach(DOMNodeList* list) override;
    // Decides the kind and takes the snapshot.
    int Initialize(DOMNodeList* list);

private:
    ~CQV_XMLDOMNodeList() = default;
    friend ComObjectBase;

    void TreeGone() noexcept override;

    DOMNodeList* m_pList = nullptr;
    std::vector<DOMNode*> m_snapshot;
    bool m_live = false;
};
