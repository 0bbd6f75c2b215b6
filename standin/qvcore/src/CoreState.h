// What the whole stand-in shares: one lock, the live handles, the counters
// that tests read and the allocation fault.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "qvcore/qvcore.h"

namespace qvcore {

struct CoreState {
    // Guards every pool, list and the sets below. QVCORE is not reentrant, so
    // one lock keeps it simple and safe when a host calls from several threads.
    std::mutex mutex;
    std::unordered_set<QVCORE_POOL> pools;
    std::unordered_set<QVCORE_LIST> lists;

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

}  // namespace qvcore
