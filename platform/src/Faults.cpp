// Fault injection: per fault kind, the number of operations that may still
// succeed (negative: no fault armed).
#include <array>
#include <atomic>
#include <cstddef>

#include "qvplatform/faults.h"

namespace {

constexpr auto kFaultCount = static_cast<std::size_t>(PlatformFault::Count);
std::array<std::atomic<int>, kFaultCount> g_remainingSuccesses{-1, -1, -1, -1};
static_assert(kFaultCount == 4, "every fault kind starts cleared");

std::atomic<int>* Remaining(PlatformFault fault)
{
    const auto index = static_cast<std::size_t>(fault);
    return index < kFaultCount ? &g_remainingSuccesses[index] : nullptr;
}

}  // namespace

void PlatformInjectFault(PlatformFault fault, int successes)
{
    if (std::atomic<int>* remaining = Remaining(fault))
        remaining->store(successes < 0 ? -1 : successes);
}

void PlatformClearFaults()
{
    for (std::atomic<int>& remaining : g_remainingSuccesses)
        remaining.store(-1);
}

bool PlatformOperationMayProceed(PlatformFault fault)
{
    std::atomic<int>* remaining = Remaining(fault);
    if (remaining == nullptr)
        return true;
    int value = remaining->load();
    for (;;) {
        if (value < 0)
            return true;
        if (value == 0)
            return false;
        if (remaining->compare_exchange_weak(value, value - 1))
            return true;
    }
}
