// A lean QVCORE for qvx_compare_lean: pools as cheap as a bump allocator and
// lists kept in one vector, with no handle checks, no counters and no lock.
// Defined in the program itself, these take the place of the stand-in host's
// pools and lists for the module too (the program exports them, and the
// dynamic loader looks in the program first), so that the default import's
// ratio to its floor shows the module's own work beside what the stand-in's
// checks cost. Everything else (host strings, files) is still the stand-in's.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "qvcore/qvcore.h"

namespace {

struct FreeChunk {
    void operator()(std::byte* chunk) const { std::free(chunk); }
};

// A block's size, kept in front of it so that a resize knows what to copy.
struct BlockHead {
    std::size_t bytes;
    std::size_t padding;
};

}  // namespace

struct QVCORE_POOL_ {
    static constexpr std::size_t kChunkBytes = 1 << 20;

    // Zero-filled; never handed out twice, so it stays so.
    void* Allocate(std::size_t bytes)
    {
        const std::size_t needed = sizeof(BlockHead) + (bytes + 15) / 16 * 16;
        std::byte* place = nullptr;
        if (needed > kChunkBytes / 4) {
            // A block of its own: the current chunk keeps its room.
            place = NewChunk(needed);
        } else {
            if (needed > left) {
                next = NewChunk(kChunkBytes);
                left = next != nullptr ? kChunkBytes : 0;
            }
            if (next != nullptr && needed <= left) {
                place = next;
                next += needed;
                left -= needed;
            }
        }
        if (place == nullptr)
            return nullptr;
        auto* head = reinterpret_cast<BlockHead*>(place);
        head->bytes = bytes;
        return head + 1;
    }

    std::byte* NewChunk(std::size_t bytes)
    {
        std::unique_ptr<std::byte[], FreeChunk> chunk(static_cast<std::byte*>(std::calloc(bytes, 1)));
        if (!chunk)
            return nullptr;
        try {
            chunks.push_back(std::move(chunk));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return chunks.back().get();
    }

    std::vector<std::unique_ptr<std::byte[], FreeChunk>> chunks;
    std::byte* next = nullptr;
    std::size_t left = 0;
};

struct QVCORE_LIST_ {
    struct Entry {
        void* element;
        bool removed;
    };
    static constexpr std::size_t kNone = SIZE_MAX;

    void* At(std::size_t index) { return (cursor = index) == kNone ? nullptr : entries[index].element; }
    std::size_t Forward(std::size_t from) const
    {
        for (std::size_t index = from; index < entries.size(); ++index)
            if (!entries[index].removed)
                return index;
        return kNone;
    }
    std::size_t Backward(std::size_t before) const
    {
        for (std::size_t index = before; index-- > 0;)
            if (!entries[index].removed)
                return index;
        return kNone;
    }

    std::vector<Entry> entries;
    std::size_t cursor = kNone;
};

namespace {

std::size_t SizeOf(const void* block) { return (static_cast<const BlockHead*>(block) - 1)->bytes; }

WCHAR* Dup(QVCORE_POOL pool, const WCHAR* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t bytes = (std::char_traits<WCHAR>::length(text) + 1) * sizeof(WCHAR);
    void* copy = pool->Allocate(bytes);
    if (copy != nullptr)
        std::memcpy(copy, text, bytes);
    return static_cast<WCHAR*>(copy);
}

}  // namespace

QVCORE_API QVCORE_POOL QVCORE_PoolCreate(std::uint32_t /*flags*/) { return new (std::nothrow) QVCORE_POOL_; }

QVCORE_API void QVCORE_PoolDestroy(QVCORE_POOL pool) { delete pool; }

QVCORE_API void* QVCORE_PoolAlloc(QVCORE_POOL pool, std::uint32_t bytes, std::uint32_t /*flags*/)
{
    return pool->Allocate(bytes);
}

QVCORE_API void QVCORE_PoolFree(QVCORE_POOL /*pool*/, void* /*block*/) {}

QVCORE_API void* QVCORE_PoolRealloc(QVCORE_POOL pool, void* block, std::uint32_t bytes, std::uint32_t /*flags*/)
{
    if (block == nullptr)
        return pool->Allocate(bytes);
    const std::size_t old = SizeOf(block);
    if (bytes <= old)
        return block;
    void* grown = pool->Allocate(bytes);
    if (grown != nullptr)
        std::memcpy(grown, block, old);
    return grown;
}

QVCORE_API WCHAR* QVCORE_PoolDupString(QVCORE_POOL pool, const WCHAR* text, std::uint32_t) { return Dup(pool, text); }
QVCORE_API WCHAR* QVCORE_PoolDupText(QVCORE_POOL pool, const WCHAR* text, std::uint32_t) { return Dup(pool, text); }
QVCORE_API WCHAR* QVCORE_PoolDupValue(QVCORE_POOL pool, const WCHAR* text, std::uint32_t) { return Dup(pool, text); }

QVCORE_API void QVCORE_PoolAppendText(QVCORE_POOL pool, std::uint32_t /*flags*/, WCHAR** buffer,
                                      std::uint32_t* capacity, std::uint32_t* length, const WCHAR* text)
{
    const std::size_t used = *buffer != nullptr ? *length : 0;
    const std::size_t room = *buffer != nullptr ? *capacity : 0;
    const std::size_t added = text != nullptr ? std::char_traits<WCHAR>::length(text) : 0;
    WCHAR* target = *buffer;
    std::size_t grownRoom = room;
    if (target == nullptr || used + added + 1 > room) {
        grownRoom = std::max({used + added + 1, room * 2, std::size_t{32}});
        target = static_cast<WCHAR*>(QVCORE_PoolRealloc(pool, *buffer, static_cast<std::uint32_t>(grownRoom * 2), 0));
        if (target == nullptr)
            return;
    }
    std::memcpy(target + used, text, added * sizeof(WCHAR));
    target[used + added] = 0;
    *buffer = target;
    *capacity = static_cast<std::uint32_t>(grownRoom);
    *length = static_cast<std::uint32_t>(used + added);
}

QVCORE_API QVCORE_LIST QVCORE_ListCreate(QVCORE_POOL /*pool*/, std::uint32_t /*flags*/)
{
    return new (std::nothrow) QVCORE_LIST_;
}

QVCORE_API void QVCORE_ListDestroy(QVCORE_LIST list) { delete list; }

QVCORE_API void QVCORE_ListAppend(QVCORE_LIST list, void* element) { list->entries.push_back({element, false}); }

QVCORE_API void* QVCORE_ListFirst(QVCORE_LIST list) { return list->At(list->Forward(0)); }

QVCORE_API void* QVCORE_ListNext(QVCORE_LIST list)
{
    return list->At(list->Forward(list->cursor == QVCORE_LIST_::kNone ? 0 : list->cursor + 1));
}

QVCORE_API void* QVCORE_ListPrevious(QVCORE_LIST list)
{
    return list->At(list->Backward(list->cursor == QVCORE_LIST_::kNone ? list->entries.size() : list->cursor));
}

QVCORE_API void* QVCORE_ListCurrent(QVCORE_LIST list) { return list->At(list->cursor); }

QVCORE_API void QVCORE_ListRemoveCurrent(QVCORE_LIST list)
{
    if (list->cursor == QVCORE_LIST_::kNone)
        return;
    list->entries[list->cursor].removed = true;
    list->At(list->Forward(list->cursor + 1));
}

QVCORE_API QVCORE_LISTPOS QVCORE_ListGetPosition(QVCORE_LIST list)
{
    return list->cursor == QVCORE_LIST_::kNone ? nullptr : reinterpret_cast<QVCORE_LISTPOS>(list->cursor + 1);
}

QVCORE_API void QVCORE_ListSetPosition(QVCORE_LIST list, QVCORE_LISTPOS position)
{
    const auto index = reinterpret_cast<std::uintptr_t>(position);
    list->cursor = index >= 1 && index <= list->entries.size() && !list->entries[index - 1].removed
                       ? index - 1
                       : QVCORE_LIST_::kNone;
}
