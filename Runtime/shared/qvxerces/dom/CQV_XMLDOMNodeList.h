// CQV_XMLDOMNodeList: a node list for the host. An element search by tag name
// is live (every call asks Xerces); every other list is a snapshot of the
// nodes taken when the object is made.
//
// Xerces frees some nodes while their tree lives and reuses their memory for
// new ones: an attribute's old children when it gets a new value or is
// removed from its element. A snapshot of an attribute's children carries
// user data of the list on each node, so that Xerces tells the list when it deletes
// one; the list then drops it and gives a shorter list.
#pragma once

#include <vector>

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMUserDataHandler.hpp>

#include "core/SlotDeclaration.h"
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
    ~CQV_XMLDOMNodeList() override;
    friend ComObjectBase;

    void TreeGone() noexcept override;

    // Told by Xerces when a watched node is deleted; data is its index.
    class DeletionWatch final : public XERCES_CPP_NAMESPACE::DOMUserDataHandler {
    public:
        explicit DeletionWatch(CQV_XMLDOMNodeList& list) noexcept : m_list(list) {}
        void handle(DOMOperationType operation, const XMLCh* key, void* data, const DOMNode* source,
                    DOMNode* destination) override;

    private:
        CQV_XMLDOMNodeList& m_list;
    };

    // Whether Xerces may free node while the tree lives.
    static bool MayBeFreedInTree(const DOMNode* node) noexcept;
    // Sets (or with unwatch, removes) the watch's user data on every node of
    // the snapshot, each with its index; only while m_watching.
    void WatchSnapshot(bool unwatch);
    void NodeDeleted(std::size_t index) noexcept;
    // Closes the gaps that deleted nodes left, before the snapshot is read.
    void DropDeleted();

    DOMNodeList* m_pList = nullptr;
    std::vector<DOMNode*> m_snapshot;
    bool m_live = false;
    DeletionWatch m_watch{*this};
    // The user-data key of this list's watch, unique while it lives.
    WCHAR m_watchKey[40] = {};
    bool m_watching = false;
    bool m_hasDeleted = false;
};
