#include "dom/CQV_XMLDOMNodeList.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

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
    m_live = false;
    // One pass: the length once, item 0 once, then the sibling links.
    const XMLSize_t length = list->getLength();
    m_snapshot.clear();
    m_snapshot.reserve(length);
    for (DOMNode* node = list->item(0); node && m_snapshot.size() < length;) {
        m_snapshot.push_back(node);
        auto* const child = dynamic_cast<HasDOMChildImpl*>(node);
        DOMChildNode* const links = child ? child->getChildNodeImpl() : nullptr;
        if (!links)
            throw DOMException(DOMException::INVALID_STATE_ERR, 0, XMLPlatformUtils::fgMemoryManager);
        node = links->nextSibling;
    }
    // The nodes of a snapshot are the children of one node, so they are all
    // watched or none is, whatever moves later.
    if (!m_snapshot.empty() && MayBeFreedInTree(m_snapshot.front())) {
        wnsprintfW(m_watchKey, static_cast<int>(std::size(m_watchKey)), QV_TEXT("qvxerces:list:%p"),
                   static_cast<void*>(this));
        m_watching = true;
        WatchSnapshot(false);
    }
    return 0;
}

CQV_XMLDOMNodeList::~CQV_XMLDOMNodeList()
{
    if (m_watching && m_pList) {
        try {
            WatchSnapshot(true);
        } catch (...) {
            // Removing user data allocates nothing; a record left behind
            // would only be told of a deletion that no longer matters.
        }
    }
}

bool CQV_XMLDOMNodeList::MayBeFreedInTree(const DOMNode* node) noexcept
{
    const DOMNode* const parent = node->getParentNode();
    return parent && parent->getNodeType() == DOMNode::ATTRIBUTE_NODE;
}

void CQV_XMLDOMNodeList::WatchSnapshot(bool unwatch)
{
    for (std::size_t index = 0; index < m_snapshot.size(); ++index) {
        DOMNode* const node = m_snapshot[index];
        if (!node)
            continue;
        // The index, off by one so that it is never null.
        if (unwatch)
            node->setUserData(m_watchKey, nullptr, nullptr);
        else
            node->setUserData(m_watchKey, reinterpret_cast<void*>(static_cast<std::uintptr_t>(index + 1)), &m_watch);
    }
}

void CQV_XMLDOMNodeList::DeletionWatch::handle(DOMOperationType operation, const XMLCh*, void* data, const DOMNode*,
                                               DOMNode*)
{
    // Xerces names no source node for a deletion: the data says which.
    if (operation == NODE_DELETED && data)
        m_list.NodeDeleted(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(data)) - 1);
}

void CQV_XMLDOMNodeList::NodeDeleted(std::size_t index) noexcept
{
    if (index < m_snapshot.size()) {
        m_snapshot[index] = nullptr;
        m_hasDeleted = true;
    }
}

void CQV_XMLDOMNodeList::DropDeleted()
{
    if (!m_hasDeleted)
        return;
    m_snapshot.erase(std::remove(m_snapshot.begin(), m_snapshot.end(), nullptr), m_snapshot.end());
    m_hasDeleted = false;
    // The nodes that moved are told their new places.
    WatchSnapshot(false);
}

void CQV_XMLDOMNodeList::TreeGone() noexcept
{
    // A tree kept where nothing reaches it still tells its nodes' handlers
    // when it goes at last: this list may be gone by then.
    if (m_watching && m_pList) {
        try {
            WatchSnapshot(true);
        } catch (...) {
        }
    }
    m_pList = nullptr;
    SetDOMNodeList(nullptr);
    m_snapshot.clear();
}

HRESULT CQV_XMLDOMNodeList::Item(ULONG index, IQV_XMLDOMNode** node)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNodeList::Item()"), [&] {
        *Required(node) = nullptr;
        DOMNodeList* const list = Available(m_pList);
        DropDeleted();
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
        DropDeleted();
        *length = m_live ? Low32(list->getLength()) : static_cast<ULONG>(m_snapshot.size());
        return S_OK;
    });
}

ULONG CQV_XMLDOMNodeList::GetLastErrorCode() { return CollectionLastErrorCode(); }

ULONG CQV_XMLDOMNodeList::GetLastErrorString(IQV_HostString** message) { return CollectionLastErrorString(message); }
