// Pools with tracked blocks. Each pool knows its live blocks, so that freeing
// a block through the wrong pool is caught instead of corrupting memory, and
// destroying a pool can tell how many blocks its owner forgot.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include "BlockTable.h"
#include "CoreState.h"
#include "PoolMemory.h"

// Callers hold a pointer to this as their pool handle. They pass only a block's address, so the
// table supplies the size that Release and Resize are given. A block's table entry, its memory and
// its share of state.liveBlocks must change together under state.mutex. The exported functions
// take that mutex, and the helpers below rely on it being held.
struct QVCORE_POOL_ {
    std::uint32_t flags = 0;
    // Every live block of the pool, with its size in bytes.
    qvcore::BlockTable blocks;
    qvcore::PoolMemory memory;
};

namespace {

using qvcore::CoreState;
using qvcore::State;

// Null is ruled out before the shortcut, because lastPool is itself null when no pool is
// remembered and a null handle would match it. The pool is not dereferenced here, so a stale
// handle can be tested and counted as a misuse.
bool IsLivePool(CoreState& state, QVCORE_POOL pool, const char* caller)
{
    // Most calls name the pool of the call before; the set is asked only when
    // the pool changes.
    if (pool != nullptr && (pool == state.lastPool || state.pools.contains(pool))) {
        state.lastPool = pool;
        return true;
    }
    qvcore::CountMisuseLocked(state, caller, "not a live pool");
    return false;
}

// Gives null for a pool that is not live, a refused allocation, or a failure of the memory or the
// table. liveBlocks goes up only after both steps have succeeded.
void* AllocLocked(CoreState& state, QVCORE_POOL pool, std::size_t bytes, const char* caller)
{
    if (!IsLivePool(state, pool, caller) || !qvcore::AllocationMayProceedLocked(state))
        return nullptr;
    void* block = pool->memory.Allocate(bytes);
    if (block == nullptr)
        return nullptr;
    // A block that the table cannot record could not be freed later, since PoolFree looks it up
    // there, so it goes straight back.
    if (!pool->blocks.Insert(block, bytes)) {
        pool->memory.Release(block, bytes);
        return nullptr;
    }
    ++state.liveBlocks;
    return block;
}

// The recorded size of a block of the pool, or null (a misuse) when the pool
// does not own it.
std::size_t* FindBlock(CoreState& state, QVCORE_POOL pool, void* block, const char* caller)
{
    if (!IsLivePool(state, pool, caller))
        return nullptr;
    std::size_t* bytes = pool->blocks.Find(block);
    if (bytes == nullptr)
        qvcore::CountMisuseLocked(state, caller, "block not owned by the pool");
    return bytes;
}

// A null block makes this a plain allocation. Otherwise one block replaces another, so liveBlocks
// stays as it is. On failure the old block is still owned by the pool and recorded with its old
// size.
void* ReallocLocked(CoreState& state, QVCORE_POOL pool, void* block, std::size_t bytes, const char* caller)
{
    if (block == nullptr)
        return AllocLocked(state, pool, bytes, caller);
    const std::size_t* recorded = FindBlock(state, pool, block, caller);
    if (recorded == nullptr || !qvcore::AllocationMayProceedLocked(state))
        return nullptr;
    // The size is copied out because recorded points into the table, and the entry it points to is
    // erased next.
    const std::size_t oldBytes = *recorded;
    // The block leaves the table first (the resize may free it); the erase
    // frees a slot, so putting either address back never needs to grow it.
    pool->blocks.Erase(block);
    void* grown = pool->memory.Resize(block, oldBytes, bytes);
    if (grown == nullptr) {
        pool->blocks.Insert(block, oldBytes);
        return nullptr;
    }
    pool->blocks.Insert(grown, bytes);
    return grown;
}

// Null text gives null before the pool is looked at, so it counts no misuse. The length plus one
// takes the terminator along: "abc" copies four units.
WCHAR* DupLocked(CoreState& state, QVCORE_POOL pool, const WCHAR* text, const char* caller)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t length = std::char_traits<WCHAR>::length(text);
    auto* copy = static_cast<WCHAR*>(AllocLocked(state, pool, (length + 1) * sizeof(WCHAR), caller));
    if (copy != nullptr)
        std::memcpy(copy, text, (length + 1) * sizeof(WCHAR));
    return copy;
}

}  // namespace

QVCORE_API QVCORE_POOL QVCORE_PoolCreate(std::uint32_t flags)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto* pool = new (std::nothrow) QVCORE_POOL_;
    if (pool == nullptr)
        return nullptr;
    pool->flags = flags;
    // Insert may throw, and a pool missing from the set would be refused by the other calls, so it
    // is deleted and the caller gets null, as when the first allocation fails.
    try {
        state.pools.insert(pool);
    } catch (const std::bad_alloc&) {
        delete pool;
        return nullptr;
    }
    return pool;
}

QVCORE_API void QVCORE_PoolDestroy(QVCORE_POOL pool)
{
    if (pool == nullptr)
        return;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!IsLivePool(state, pool, "QVCORE_PoolDestroy"))
        return;
    // Releasing the memory leaves the table's entries in place, so Size() below still tells how
    // many blocks were left. With three left, liveBlocks falls by three and blocksLeftAtDestroy
    // rises by three.
    pool->blocks.ForEach([pool](void* block, std::size_t bytes) { pool->memory.Release(block, bytes); });
    const auto left = static_cast<std::uint32_t>(pool->blocks.Size());
    state.liveBlocks -= left;
    state.blocksLeftAtDestroy += left;
    state.pools.erase(pool);
    // IsLivePool accepts lastPool without asking the set, so a remembered pointer to a deleted
    // pool would pass as live.
    if (state.lastPool == pool)
        state.lastPool = nullptr;
    delete pool;
}

QVCORE_API void* QVCORE_PoolAlloc(QVCORE_POOL pool, std::uint32_t bytes, std::uint32_t /*flags*/)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return AllocLocked(state, pool, bytes, "QVCORE_PoolAlloc");
}

QVCORE_API void QVCORE_PoolFree(QVCORE_POOL pool, void* block)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // This comes before the pool check, so a null block counts as a null free even when the pool
    // is not live.
    if (block == nullptr) {
        ++state.nullFrees;
        return;
    }
    const std::size_t* recorded = FindBlock(state, pool, block, "QVCORE_PoolFree");
    if (recorded == nullptr)
        return;
    const std::size_t bytes = *recorded;
    pool->blocks.Erase(block);
    pool->memory.Release(block, bytes);
    --state.liveBlocks;
}

QVCORE_API void* QVCORE_PoolRealloc(QVCORE_POOL pool, void* block, std::uint32_t bytes, std::uint32_t /*flags*/)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return ReallocLocked(state, pool, block, bytes, "QVCORE_PoolRealloc");
}

QVCORE_API WCHAR* QVCORE_PoolDupString(QVCORE_POOL pool, const WCHAR* text, std::uint32_t /*flags*/)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return DupLocked(state, pool, text, "QVCORE_PoolDupString");
}

QVCORE_API WCHAR* QVCORE_PoolDupText(QVCORE_POOL pool, const WCHAR* text, std::uint32_t /*flags*/)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return DupLocked(state, pool, text, "QVCORE_PoolDupText");
}

QVCORE_API WCHAR* QVCORE_PoolDupValue(QVCORE_POOL pool, const WCHAR* text, std::uint32_t /*flags*/)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return DupLocked(state, pool, text, "QVCORE_PoolDupValue");
}

// Appends text to a terminated string in a pool block, making or growing the block as needed. The
// caller's three values are written only at the end, so each early return leaves them as they
// were. Null text adds nothing but still terminates: with a null buffer it yields an empty string
// of capacity 32.
QVCORE_API void QVCORE_PoolAppendText(QVCORE_POOL pool, std::uint32_t /*flags*/, WCHAR** buffer,
                                      std::uint32_t* capacity, std::uint32_t* length, const WCHAR* text)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (buffer == nullptr || capacity == nullptr || length == nullptr) {
        qvcore::CountMisuseLocked(state, "QVCORE_PoolAppendText: null buffer, capacity or length pointer");
        return;
    }
    // A null buffer starts empty whatever the counts say.
    std::size_t usedCapacity = 0;
    std::size_t usedLength = 0;
    if (*buffer != nullptr) {
        const std::size_t* blockBytes = FindBlock(state, pool, *buffer, "QVCORE_PoolAppendText");
        if (blockBytes == nullptr)
            return;
        usedCapacity = *capacity;
        usedLength = *length;
        // The length leaves out the terminator, so it must stay below the capacity: with capacity
        // 32, length 31 passes and 32 does not. The capacity is held against the recorded block
        // size because the caller supplies both counts.
        if (usedLength >= usedCapacity || usedCapacity * sizeof(WCHAR) > *blockBytes) {
            qvcore::CountMisuseLocked(state, "QVCORE_PoolAppendText: length or capacity beyond the buffer");
            return;
        }
    }
    const std::size_t added = text != nullptr ? std::char_traits<WCHAR>::length(text) : 0;
    const std::size_t needed = usedLength + added + 1;
    // The counts go back to the caller as 32-bit values, so a longer result is refused before
    // anything is changed.
    if (needed > UINT32_MAX)
        return;
    WCHAR* target = *buffer;
    if (target == nullptr || needed > usedCapacity) {
        // Doubling keeps repeated short appends from resizing each time. Three units into a null
        // buffer need 4 and get 32; five more after 30 need 36 and get 64.
        const std::size_t grownCapacity =
            std::min<std::size_t>(UINT32_MAX, std::max({needed, usedCapacity * 2, std::size_t{32}}));
        target = static_cast<WCHAR*>(
            ReallocLocked(state, pool, *buffer, grownCapacity * sizeof(WCHAR), "QVCORE_PoolAppendText"));
        if (target == nullptr)
            return;
        usedCapacity = grownCapacity;
    }
    if (added != 0)
        std::memcpy(target + usedLength, text, added * sizeof(WCHAR));
    target[usedLength + added] = 0;
    *buffer = target;
    *capacity = static_cast<std::uint32_t>(usedCapacity);
    *length = static_cast<std::uint32_t>(usedLength + added);
}
