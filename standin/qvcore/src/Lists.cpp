// Doubly linked lists of opaque elements with one cursor. Positions are the
// serial numbers of the nodes, never reused, so a position kept across a
// removal can be recognised as stale instead of pointing at freed memory.
// The nodes are kept in order of their serials in one deque, which finds a
// position by index and costs no allocation per element; a removed node is
// unlinked and marked, and its room goes with the list.
#include <cstdint>
#include <deque>
#include <new>

#include "CoreState.h"

namespace {

struct ListNode {
    void* element = nullptr;
    std::uintptr_t serial = 0;
    ListNode* previous = nullptr;
    ListNode* next = nullptr;
    bool removed = false;
};

}  // namespace

struct QVCORE_LIST_ {
    ListNode* first = nullptr;
    ListNode* last = nullptr;
    // Null: the cursor stands on no element.
    ListNode* cursor = nullptr;
    // Node n has the serial n + 1.
    std::deque<ListNode> nodes;
};

namespace {

using qvcore::CoreState;
using qvcore::State;

bool IsLiveList(CoreState& state, QVCORE_LIST list, const char* caller)
{
    if (list != nullptr && (list == state.lastList || state.lists.contains(list))) {
        state.lastList = list;
        return true;
    }
    qvcore::CountMisuseLocked(state, caller, "not a live list");
    return false;
}

void* ElementOf(const ListNode* node) { return node != nullptr ? node->element : nullptr; }

// Runs step on a live list under the lock and gives the element under the
// cursor afterwards.
template <class Step>
void* MoveCursor(QVCORE_LIST list, const char* caller, Step step)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!IsLiveList(state, list, caller))
        return nullptr;
    // Whatever step returns becomes the new cursor, null included. A null result therefore means
    // the end, a dead list or an element that is itself null.
    list->cursor = step(*list);
    return ElementOf(list->cursor);
}

}  // namespace

// The pool plays no part: the list lives on the general heap, so destroying the pool leaves it
// alive until QVCORE_ListDestroy.
QVCORE_API QVCORE_LIST QVCORE_ListCreate(QVCORE_POOL /*pool*/, std::uint32_t /*flags*/)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!qvcore::AllocationMayProceedLocked(state))
        return nullptr;
    auto* list = new (std::nothrow) QVCORE_LIST_;
    if (list == nullptr)
        return nullptr;
    // A list missing from the live set would be refused by every later call, so it is given up if
    // it cannot be registered.
    try {
        state.lists.insert(list);
    } catch (const std::bad_alloc&) {
        delete list;
        return nullptr;
    }
    return list;
}

QVCORE_API void QVCORE_ListDestroy(QVCORE_LIST list)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!IsLiveList(state, list, "QVCORE_ListDestroy"))
        return;
    state.lists.erase(list);
    if (state.lastList == list)
        state.lastList = nullptr;
    delete list;
}

QVCORE_API void QVCORE_ListAppend(QVCORE_LIST list, void* element)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!IsLiveList(state, list, "QVCORE_ListAppend"))
        return;
    ListNode* node = nullptr;
    try {
        node = &list->nodes.emplace_back(ListNode{element, list->nodes.size() + 1, list->last, nullptr});
    } catch (const std::bad_alloc&) {
        return;
    }
    (list->last != nullptr ? list->last->next : list->first) = node;
    list->last = node;
}

QVCORE_API void* QVCORE_ListFirst(QVCORE_LIST list)
{
    return MoveCursor(list, "QVCORE_ListFirst", [](QVCORE_LIST_& l) { return l.first; });
}

QVCORE_API void* QVCORE_ListNext(QVCORE_LIST list)
{
    // From no element, next means the first one. On a list A, B with no cursor, repeated calls
    // give A, B, null and then A again.
    return MoveCursor(list, "QVCORE_ListNext",
                      [](QVCORE_LIST_& l) { return l.cursor != nullptr ? l.cursor->next : l.first; });
}

QVCORE_API void* QVCORE_ListPrevious(QVCORE_LIST list)
{
    // Mirrors QVCORE_ListNext: without a cursor it starts from the last element.
    return MoveCursor(list, "QVCORE_ListPrevious",
                      [](QVCORE_LIST_& l) { return l.cursor != nullptr ? l.cursor->previous : l.last; });
}

QVCORE_API void* QVCORE_ListCurrent(QVCORE_LIST list)
{
    return MoveCursor(list, "QVCORE_ListCurrent", [](QVCORE_LIST_& l) { return l.cursor; });
}

QVCORE_API void QVCORE_ListRemoveCurrent(QVCORE_LIST list)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!IsLiveList(state, list, "QVCORE_ListRemoveCurrent") || list->cursor == nullptr)
        return;
    ListNode* node = list->cursor;
    (node->previous != nullptr ? node->previous->next : list->first) = node->next;
    (node->next != nullptr ? node->next->previous : list->last) = node->previous;
    list->cursor = node->next;
    *node = ListNode{nullptr, node->serial, nullptr, nullptr, true};
}

QVCORE_API QVCORE_LISTPOS QVCORE_ListGetPosition(QVCORE_LIST list)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!IsLiveList(state, list, "QVCORE_ListGetPosition") || list->cursor == nullptr)
        return nullptr;
    // The position is the serial number in pointer form, not an address, and must not be
    // dereferenced.
    return reinterpret_cast<QVCORE_LISTPOS>(list->cursor->serial);
}

QVCORE_API void QVCORE_ListSetPosition(QVCORE_LIST list, QVCORE_LISTPOS position)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!IsLiveList(state, list, "QVCORE_ListSetPosition"))
        return;
    const auto serial = reinterpret_cast<std::uintptr_t>(position);
    ListNode* const node = serial >= 1 && serial <= list->nodes.size() ? &list->nodes[serial - 1] : nullptr;
    list->cursor = node != nullptr && !node->removed ? node : nullptr;
}
