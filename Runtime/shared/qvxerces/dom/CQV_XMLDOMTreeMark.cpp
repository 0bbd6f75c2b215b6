#include "dom/CQV_XMLDOMTreeMark.h"

#include <algorithm>
#include <utility>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// Reaches the user-data table that DOMDocumentImpl keeps for its subclasses;
// never made.
struct UserDataTable final : DOMDocumentImpl {
    UserDataTable() = delete;

    // Deletes the table with its records (what they point to is not theirs);
    // Xerces makes a new one at the next user data set.
    static void Drop(DOMDocument& tree) noexcept
    {
        if (auto* const document = dynamic_cast<DOMDocumentImpl*>(&tree))
            delete std::exchange(document->*(&UserDataTable::fUserDataTable), nullptr);
    }
};

}  // namespace

void CQV_XMLDOMTreeMark::Member::JoinTreeOf(DOMNode* node)
{
    CQV_XMLDOMTreeMark* const mark = node ? CQV_XMLDOMTreeMark::Of(node) : nullptr;
    if (mark == m_mark)
        return;
    LeaveTree();
    if (mark) {
        mark->AddReference();
        mark->Add(*this);
    }
}

void CQV_XMLDOMTreeMark::Member::LeaveTree() noexcept
{
    if (CQV_XMLDOMTreeMark* const mark = m_mark) {
        mark->Remove(*this);
        mark->ReleaseReference();
    }
}

namespace {

// The mark of the innermost KnownTree on this thread. On ELF systems it sits
// in the static TLS that the loader keeps for loaded libraries: a dynamic
// TLS block would outlive the module once a host unloads it, and
// LeakSanitizer then reads the stale block's bounds when it scans the thread.
#if defined(__ELF__)
__attribute__((tls_model("initial-exec")))
#endif
thread_local CQV_XMLDOMTreeMark* t_knownMark = nullptr;

}  // namespace

CQV_XMLDOMTreeMark::KnownTree::KnownTree(const Member& member) noexcept : m_mark(member.m_mark), m_outer(t_knownMark)
{
    if (m_mark)
        m_mark->AddReference();
    t_knownMark = m_mark;
}

CQV_XMLDOMTreeMark::KnownTree::~KnownTree()
{
    t_knownMark = m_outer;
    if (m_mark)
        m_mark->ReleaseReference();
}

CQV_XMLDOMTreeMark* CQV_XMLDOMTreeMark::Of(DOMNode* node)
{
    DOMDocument* const document =
        node->getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<DOMDocument*>(node) : node->getOwnerDocument();
    if (!document)
        return nullptr;
    // A cleared mark has no document, so it never answers for a new tree.
    if (t_knownMark && t_knownMark->m_document == document)
        return t_knownMark;
    if (void* const existing = document->getUserData(kTreeMarkKey))
        return static_cast<CQV_XMLDOMTreeMark*>(existing);
    auto* const mark = new CQV_XMLDOMTreeMark(document);
    try {
        document->setUserData(kTreeMarkKey, mark, mark);
    } catch (...) {
        delete mark;
        throw;
    }
    return mark;
}

void CQV_XMLDOMTreeMark::Clear() noexcept
{
    if (!m_document)
        return;
    // Members leave as they are told, and with the last of them the mark
    // could go: hold it until the end.
    AddReference();
    while (Member* const member = m_first) {
        Remove(*member);
        member->TreeGone();
        ReleaseReference();  // the member's
    }
    DOMDocument* const document = std::exchange(m_document, nullptr);
    // Its wrappers told, a type out of the tree is reached by nothing; one in
    // it goes with the tree, which must not tell this mark.
    for (DOMDocumentType* const documentType : std::exchange(m_heapDocumentTypes, {})) {
        try {
            if (documentType->getParentNode() || document->getDoctype() == documentType)
                documentType->setUserData(kHeapDocumentTypeKey, nullptr, nullptr);
            else
                documentType->release();
        } catch (...) {
            // The tree goes all the same; Xerces refuses to release only a
            // node it takes to be in a tree.
        }
    }
    try {
        document->setUserData(kTreeMarkKey, nullptr, nullptr);
    } catch (...) {
        // The document is going anyway; its record goes with it.
    }
    ReleaseReference();  // the tree's
    ReleaseReference();  // the one taken above
}

void CQV_XMLDOMTreeMark::ClearTree(DOMDocument& tree) noexcept
{
    void* const mark = tree.getUserData(kTreeMarkKey);
    UserDataTable::Drop(tree);
    // The members unlink themselves from a new, small table, which goes too.
    if (mark)
        static_cast<CQV_XMLDOMTreeMark*>(mark)->Clear();
    UserDataTable::Drop(tree);
}

void CQV_XMLDOMTreeMark::MakeRoomForHeapDocumentType(DOMNode& node)
{
    if (CQV_XMLDOMTreeMark* const mark = Of(&node)) {
        qvx::CheckAllocation();
        mark->m_heapDocumentTypes.reserve(mark->m_heapDocumentTypes.size() + 1);
    }
}

void CQV_XMLDOMTreeMark::KeepHeapDocumentType(DOMDocumentType& documentType) noexcept
{
    CQV_XMLDOMTreeMark* mark = nullptr;
    try {
        mark = documentType.getOwnerDocument() ? Of(&documentType) : nullptr;
    } catch (...) {
    }
    if (!mark || std::find(mark->m_heapDocumentTypes.begin(), mark->m_heapDocumentTypes.end(), &documentType) !=
                     mark->m_heapDocumentTypes.end())
        return;
    // Within the room made beforehand: no allocation.
    if (mark->m_heapDocumentTypes.size() == mark->m_heapDocumentTypes.capacity())
        return;
    mark->m_heapDocumentTypes.push_back(&documentType);
    try {
        documentType.setUserData(kHeapDocumentTypeKey, &documentType, mark);
    } catch (...) {
        // Kept all the same: nothing but its tree releases a type once it has
        // a document, and the mark goes before the tree does.
    }
}

void CQV_XMLDOMTreeMark::handle(DOMOperationType operation, const XMLCh* key, void* data, const DOMNode*, DOMNode*)
{
    if (operation != NODE_DELETED)
        return;
    if (XMLString::equals(key, kHeapDocumentTypeKey)) {
        m_heapDocumentTypes.erase(std::remove(m_heapDocumentTypes.begin(), m_heapDocumentTypes.end(), data),
                                  m_heapDocumentTypes.end());
        return;
    }
    Clear();
}

void CQV_XMLDOMTreeMark::ReleaseReference() noexcept
{
    if (m_references.Decrement() == 0)
        delete this;
}

void CQV_XMLDOMTreeMark::Add(Member& member) noexcept
{
    member.m_mark = this;
    member.m_previous = nullptr;
    member.m_next = m_first;
    if (m_first)
        m_first->m_previous = &member;
    m_first = &member;
}

void CQV_XMLDOMTreeMark::Remove(Member& member) noexcept
{
    if (member.m_previous)
        member.m_previous->m_next = member.m_next;
    else
        m_first = member.m_next;
    if (member.m_next)
        member.m_next->m_previous = member.m_previous;
    member.m_mark = nullptr;
    member.m_previous = nullptr;
    member.m_next = nullptr;
}
