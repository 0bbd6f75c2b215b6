#include "CoreState.h"

#include <cstdio>

#include "qvcore/qvcore_testing.h"

namespace qvcore {

CoreState& State()
{
    static CoreState* const state = new CoreState;
    return *state;
}

// With a limit of 2, two calls return true and bring it down to 0; the third and later ones are
// refused and counted until the limit is set anew.
bool AllocationMayProceedLocked(CoreState& state)
{
    if (state.allocationsBeforeFailure < 0)
        return true;
    if (state.allocationsBeforeFailure == 0) {
        ++state.refusedAllocations;
        return false;
    }
    --state.allocationsBeforeFailure;
    return true;
}

void CountMisuseLocked(CoreState& state, const char* what)
{
    ++state.misuses;
    std::fprintf(stderr, "qvcore: misuse: %s\n", what);
}

void CountMisuseLocked(CoreState& state, const char* caller, const char* problem)
{
    ++state.misuses;
    std::fprintf(stderr, "qvcore: misuse: %s: %s\n", caller, problem);
}

}  // namespace qvcore

using qvcore::State;

namespace {

// Runs read under the lock and returns its result by value, so no reference to the state outlives
// the lock.
template <class Read>
std::uint32_t ReadLocked(Read read)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return read(state);
}

}  // namespace

QVCORE_API std::uint32_t QVCORE_TestLiveBlocks()
{
    return ReadLocked([](auto& s) { return s.liveBlocks; });
}

QVCORE_API std::uint32_t QVCORE_TestLivePools()
{
    return ReadLocked([](auto& s) { return static_cast<std::uint32_t>(s.pools.size()); });
}

QVCORE_API std::uint32_t QVCORE_TestLiveLists()
{
    return ReadLocked([](auto& s) { return static_cast<std::uint32_t>(s.lists.size()); });
}

QVCORE_API std::uint32_t QVCORE_TestLiveHostStrings()
{
    return ReadLocked([](auto& s) { return s.liveHostStrings; });
}

QVCORE_API std::uint32_t QVCORE_TestBlocksLeftAtDestroy()
{
    return ReadLocked([](auto& s) { return s.blocksLeftAtDestroy; });
}

QVCORE_API std::uint32_t QVCORE_TestMisuses()
{
    return ReadLocked([](auto& s) { return s.misuses; });
}

QVCORE_API std::uint32_t QVCORE_TestNullFrees()
{
    return ReadLocked([](auto& s) { return s.nullFrees; });
}

QVCORE_API void QVCORE_TestResetCounters()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.blocksLeftAtDestroy = 0;
    state.misuses = 0;
    state.nullFrees = 0;
}

QVCORE_API void QVCORE_TestFailAllocationsAfter(int successes)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Every negative number is stored as -1, the "no limit" state.
    state.allocationsBeforeFailure = successes < 0 ? -1 : successes;
    state.refusedAllocations = 0;
}

QVCORE_API std::uint32_t QVCORE_TestRefusedAllocations()
{
    return ReadLocked([](auto& s) { return s.refusedAllocations; });
}
