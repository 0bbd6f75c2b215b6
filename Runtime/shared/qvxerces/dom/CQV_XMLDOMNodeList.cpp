/*
 * Serves a Xerces node list to the host in one of two ways, fixed by Initialize: a live list is
 * asked again on every call, any other is answered from node pointers collected once. Both ways
 * read the list pointer through Available first, so after TreeGone clears it the collected nodes
 * are no longer consulted.
 */
#include "dom/CQV_XMLDOMNodeList.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/impl/DOMChildNode.hpp>
#include <xercesc/dom/impl/DOMDeepNodeListImpl.hpp>
#include <xercesc/dom/impl/DOMNodeBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "dom/MethodFrame.h"
#include "dom/NodeResults.h"

XERCES_CPP_NAMESPACE_USE

int CQV_XMLDOMNodeList::Attach(DOMNodeList* list)
{
    if (!list)
        return -1;
    m_pList = list;
    SetDOMNodeList(list);
    return 0;
}

int CQV_XMLDOMNodeList::Initialize(DOMNodeList* list)
{
    if (!list)
        return 0;
    if (dynamic_cast<DOMDeepNodeListImpl*>(list)) {
        m_live = true;
        return 0;
    }
    // For three children the loop stores item 0, follows the sibling link twice and stops at null;
    // the length also caps the walk.
    m_live = false;
    // One pass: the length once, item 0 once, then the sibling links.
    const XMLSize_t length = list->getLength();
    m_snapshot.clear();
    m_snapshot.reserve(length);
    for (DOMNode* node = list->item(0); node && m_snapshot.size() < length;) {
        m_snapshot.push_back(node);
        auto* const child = dynamic_cast<HasDOMChildImpl*>(node);
        DOMChildNode* const links = child ? child->getChildNodeImpl() : nullptr;
        // Without child links the next node cannot be found, so this fails rather than keep a
        // shortened snapshot.
        if (!links)
            throw DOMException(DOMException::INVALID_STATE_ERR, 0, XMLPlatformUtils::fgMemoryManager);
        node = links->nextSibling;
    }
    return 0;
}

void CQV_XMLDOMNodeList::TreeGone() noexcept
{
    // The snapshot holds plain pointers into the tree, so they go together with the list.
    m_pList = nullptr;
    SetDOMNodeList(nullptr);
    m_snapshot.clear();
}

HRESULT CQV_XMLDOMNodeList::Item(ULONG index, IQV_XMLDOMNode** node)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNodeList::Item()"), [&] {
        *Required(node) = nullptr;
        DOMNodeList* const list = Available(m_pList);
        // With three nodes in a snapshot, index 3 matches neither branch: the out pointer stays
        // null and the result is still S_OK.
        if (m_live)
            ReturnNode(list->item(index), node);
        else if (index < m_snapshot.size())
            ReturnNode(m_snapshot[index], node);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNodeList::GetLength(ULONG* length)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNodeList::GetLength()"), [&] {
        Required(length);
        DOMNodeList* const list = Available(m_pList);
        *length = m_live ? Low32(list->getLength()) : static_cast<ULONG>(m_snapshot.size());
        return S_OK;
    });
}

ULONG CQV_XMLDOMNodeList::GetLastErrorCode() { return CollectionLastErrorCode(); }

ULONG CQV_XMLDOMNodeList::GetLastErrorString(IQV_HostString** message) { return CollectionLastErrorString(message); }
