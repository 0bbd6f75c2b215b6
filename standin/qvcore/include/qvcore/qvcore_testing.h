// What the stand-in QVCORE shows and lets tests control; not part of QVCORE.
#pragma once

#include <cstdint>

#include "qvcore/qvcore.h"

// Blocks, pools, lists and host strings currently alive.
QVCORE_API std::uint32_t QVCORE_TestLiveBlocks();
QVCORE_API std::uint32_t QVCORE_TestLivePools();
QVCORE_API std::uint32_t QVCORE_TestLiveLists();
QVCORE_API std::uint32_t QVCORE_TestLiveHostStrings();
// Blocks still alive when their pool was destroyed, since the last reset.
QVCORE_API std::uint32_t QVCORE_TestBlocksLeftAtDestroy();
// Calls with a wrong handle since the last reset: a null or destroyed pool or
// list, a block freed or reallocated through a pool that does not own it.
QVCORE_API std::uint32_t QVCORE_TestMisuses();
// QVCORE_PoolFree calls with a null block since the last reset. This QVCORE
// takes them as doing nothing; a host's pool may refuse them.
QVCORE_API std::uint32_t QVCORE_TestNullFrees();
// Resets the three event counts above; the live counts always tell the truth.
QVCORE_API void QVCORE_TestResetCounters();

// After `successes` more successful allocations (pool blocks, reallocations,
// copies, appended texts, lists, host strings), every further one fails until
// cleared with a negative number.
QVCORE_API void QVCORE_TestFailAllocationsAfter(int successes);
// Allocations refused since the last QVCORE_TestFailAllocationsAfter: 0 when
// everything the caller did fitted within the successes it allowed.
QVCORE_API std::uint32_t QVCORE_TestRefusedAllocations();

// Fixes the texts that QVCORE_GetDateTimeText gives (each cut to 19
// characters; a null one gives an empty text); both null restore the clock.
QVCORE_API void QVCORE_TestSetDateTime(const WCHAR* date, const WCHAR* time);
