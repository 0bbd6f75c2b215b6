// What the whole stand-in shares: one lock, the live handles, the counters
// that tests read and the allocation fault.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <unordered_set>

#include "qvcore/qvcore.h"

namespace qvcore {

// A lock held for a few hundred instructions at most, taken once per call:
// one exchange to take and one store to give back, where a mutex costs
// several times that on every call; a waiter yields its time slice.
class SpinLock {
public:
    void lock() noexcept
    {
        while (m_held.exchange(true, std::memory_order_acquire))
            while (m_held.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

struct CoreState {
    // Guards every pool, list and the sets below. QVCORE is not reentrant, so
    // one lock keeps it simple and safe when a host calls from several threads.
    SpinLock mutex;
    std::unordered_set<QVCORE_POOL> pools;
    std::unordered_set<QVCORE_LIST> lists;
    // The pool and list last found live (null when none is): a call that
    // names the same one as the call before needs no set lookup. Cleared
    // when that one is destroyed.
    QVCORE_POOL lastPool = nullptr;
    QVCORE_LIST lastList = nullptr;

    std::uint32_t liveBlocks = 0;
    std::uint32_t liveHostStrings = 0;
    std::uint32_t blocksLeftAtDestroy = 0;
    std::uint32_t misuses = 0;
    std::uint32_t nullFrees = 0;
    // Allocations that may still succeed; negative means no limit.
    int allocationsBeforeFailure = -1;
    // Allocations refused since the limit was last set.
    std::uint32_t refusedAllocations = 0;
};

// The one instance; never destroyed, so that late callers (a module unloaded
// at process exit) still find it.
CoreState& State();

// Counts one allocation; false when it must fail. Caller holds the lock.
bool AllocationMayProceedLocked(CoreState& state);
// Records a call with a wrong handle. Caller holds the lock.
void CountMisuseLocked(CoreState& state, const char* what);
// The same for "caller: problem", kept out of line so that the checks that
// call it stay small on the path that passes them.
[[gnu::cold, gnu::noinline]] void CountMisuseLocked(CoreState& state, const char* caller, const char* problem);

}  // namespace qvcore
