// CQV_XMLDOMTreeMark: the liveness mark of one Xerces tree.
//
// Xerces tells a node's user-data handlers that the node is deleted only for
// the nodes still in the tree when the tree is freed. A node that was removed
// and kept, a clone or import never inserted, or a node created and never
// inserted goes with the tree's memory without a word. So every wrapper, node
// list and named node map joins the mark of its tree, and when the tree goes
// the mark detaches every member before Xerces frees a byte: from then on
// each of them answers 2006, and none can reach freed memory.
//
// The mark lives on the tree's document node as user data (kTreeMarkKey),
// with itself as the handler: Xerces reports the document node deleted first
// of all when the document is released. A document object that lets a tree go
// by other means clears the mark itself (Clear). The mark is counted: the
// tree holds one reference while it lives and every member one.
#pragma once

#include <vector>

#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMUserDataHandler.hpp>

#include "core/ModuleAllocator.h"
#include "core/ReferenceCount.h"

class CQV_XMLDOMTreeMark final : public XERCES_CPP_NAMESPACE::DOMUserDataHandler, public qvx::ModuleHeapObject {
public:
    // The user-data key of the mark on a document node; no node link uses it
    // (those are 16 hexadecimal digits).
    static constexpr XMLCh kTreeMarkKey[] = QV_TEXT("qvxerces:tree");
    // The key of the mark's watch on a heap document type it keeps.
    static constexpr XMLCh kHeapDocumentTypeKey[] = QV_TEXT("qvxerces:heap-type");

    // What joins a mark: told once, when the tree goes, then no longer a
    // member. A member leaves by itself when it is destroyed.
    class Member {
    public:
        Member(const Member&) = delete;
        Member& operator=(const Member&) = delete;

        // Joins the mark of node's tree (leaving any other); a node without a
        // document joins nothing. Throws std::bad_alloc when memory runs out.
        void JoinTreeOf(XERCES_CPP_NAMESPACE::DOMNode* node);
        void LeaveTree() noexcept;
        bool InTree() const noexcept { return m_mark != nullptr; }

    protected:
        Member() noexcept = default;
        virtual ~Member() { LeaveTree(); }

        // The tree is being freed: forget every pointer into it.
        virtual void TreeGone() noexcept = 0;

    private:
        friend class CQV_XMLDOMTreeMark;
        CQV_XMLDOMTreeMark* m_mark = nullptr;
        Member* m_previous = nullptr;
        Member* m_next = nullptr;
    };

    // While it lives, Of finds the mark of member's tree without asking the
    // document node: a navigation from a wrapper mostly lands in its tree.
    // It holds a reference, so the mark outlives it whatever the member does.
    class KnownTree {
    public:
        explicit KnownTree(const Member& member) noexcept;
        ~KnownTree();
        KnownTree(const KnownTree&) = delete;
        KnownTree& operator=(const KnownTree&) = delete;

    private:
        CQV_XMLDOMTreeMark* m_mark;
        CQV_XMLDOMTreeMark* m_outer;
    };

    // The mark of the tree that owns node, made and set on its document node
    // at first use; null for a node that has no document. Throws
    // std::bad_alloc when memory runs out.
    static CQV_XMLDOMTreeMark* Of(XERCES_CPP_NAMESPACE::DOMNode* node);

    // The tree is going: every member is told, the mark leaves the document
    // node and gives back the tree's reference. Safe to call more than once.
    void Clear() noexcept;

    // Before the module releases tree, or keeps it where nothing reaches it
    // again: clears its mark (when it has one) and drops all of the tree's
    // user data at once. Xerces looks a node's user data up with a walk of
    // its table from the first bucket on, at every removal and at every node
    // of a released tree, so a table that once held many links makes each
    // of those cost as much as the whole table; without a table the release
    // tells nobody, and unlinking the members costs a small table's walk.
    // Never from inside a user-data handler, while Xerces walks the table.
    static void ClearTree(XERCES_CPP_NAMESPACE::DOMDocument& tree) noexcept;

    // A document type that Xerces' implementation made lives on the heap, and
    // Xerces frees it with its tree only while it is the tree's child: one
    // removed and kept would outlive the tree. Once such a type has its
    // tree's document, the tree's mark keeps it (once) and, when the tree
    // goes, releases it if it is out of the tree then; it also watches it
    // where memory allows, so that a type Xerces deletes before (released by
    // other hands) is forgotten. MakeRoomForHeapDocumentType, called before the type goes
    // into the tree of node, makes room to keep it (throws when memory runs
    // out, before anything changed), so that keeping it needs no memory.
    static void MakeRoomForHeapDocumentType(XERCES_CPP_NAMESPACE::DOMNode& node);
    static void KeepHeapDocumentType(XERCES_CPP_NAMESPACE::DOMDocumentType& documentType) noexcept;

    // NODE_DELETED of the document node clears the mark, that of a kept
    // document type forgets the type; the other operations leave them (a
    // clone or import of the document has no mark).
    void handle(DOMOperationType operation, const XMLCh* key, void* data, const XERCES_CPP_NAMESPACE::DOMNode* source,
                XERCES_CPP_NAMESPACE::DOMNode* destination) override;

    CQV_XMLDOMTreeMark(const CQV_XMLDOMTreeMark&) = delete;
    CQV_XMLDOMTreeMark& operator=(const CQV_XMLDOMTreeMark&) = delete;

private:
    explicit CQV_XMLDOMTreeMark(XERCES_CPP_NAMESPACE::DOMDocument* document) noexcept : m_document(document) {}
    ~CQV_XMLDOMTreeMark() override = default;

    void AddReference() noexcept { m_references.Increment(); }
    void ReleaseReference() noexcept;
    void Add(Member& member) noexcept;
    void Remove(Member& member) noexcept;

    // The tree's own reference, given back by Clear.
    ReferenceCount m_references{1};
    XERCES_CPP_NAMESPACE::DOMDocument* m_document;
    Member* m_first = nullptr;
    std::vector<XERCES_CPP_NAMESPACE::DOMDocumentType*> m_heapDocumentTypes;
};
