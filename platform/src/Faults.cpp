// Fault injection: per fault kind, the number of operations that may still
// succeed (negative: no fault armed) and the number refused since it was set.
#include <array>
#include <atomic>
#include <cstddef>

#include "qvplatform/faults.h"

namespace {

constexpr auto kFaultCount = static_cast<std::size_t>(PlatformFault::Count);

struct FaultState {
    std::atomic<int> remainingSuccesses{-1};
    std::atomic<unsigned> refusals{0};
};
std::array<FaultState, kFaultCount> g_faults;

FaultState* StateOf(PlatformFault fault)
{
    // An out-of-range value, Count included, yields null, which the callers treat as a fault that
    // is not armed.
    const auto index = static_cast<std::size_t>(fault);
    return index < kFaultCount ? &g_faults[index] : nullptr;
}

}  // namespace

void PlatformInjectFault(PlatformFault fault, int successes)
{
    if (FaultState* state = StateOf(fault)) {
        // Zero refuses the very next operation; every negative count is stored as -1, which
        // disarms the fault.
        state->remainingSuccesses.store(successes < 0 ? -1 : successes);
        state->refusals.store(0);
    }
}

void PlatformClearFaults()
{
    for (FaultState& state : g_faults) {
        state.remainingSuccesses.store(-1);
        state.refusals.store(0);
    }
}

bool PlatformOperationMayProceed(PlatformFault fault)
{
    FaultState* state = StateOf(fault);
    if (state == nullptr)
        return true;
    int value = state->remainingSuccesses.load();
    for (;;) {
        if (value < 0)
            return true;
        if (value == 0) {
            state->refusals.fetch_add(1);
            return false;
        }
        // Takes one success only if no other thread changed the count meanwhile; otherwise value
        // is reloaded and both checks above run again, so the count can't slip from 0 to -1 and
        // disarm the fault. Armed with 2, two calls proceed and later ones are refused until the
        // fault is set again or cleared.
        if (state->remainingSuccesses.compare_exchange_weak(value, value - 1))
            return true;
    }
}

unsigned PlatformFaultRefusals(PlatformFault fault)
{
    const FaultState* state = StateOf(fault);
    return state != nullptr ? state->refusals.load() : 0;
}

bool PlatformFaultArmed(PlatformFault fault)
{
    const FaultState* state = StateOf(fault);
    // A count that has run down to 0 still counts as armed.
    return state != nullptr && state->remainingSuccesses.load() >= 0;
}
