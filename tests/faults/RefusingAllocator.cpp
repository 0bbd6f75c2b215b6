// Kept apart from every new-expression, so that nothing inlines the operators
// into a caller that then sees malloc's block go to operator delete.
#ifndef _WIN32

#include "RefusingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations still allowed while a refusal is armed; negative: none armed.
std::atomic<long> g_allocationsLeft{-1};
std::atomic<unsigned> g_refusals{0};

bool RefuseThisAllocation() noexcept
{
    long left = g_allocationsLeft.load();
    while (left > 0 && !g_allocationsLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left != 0)
        return false;
    ++g_refusals;
    return true;
}

}  // namespace

namespace qvx::test::faults {

void ArmAllocationRefusal(long successes) noexcept
{
    g_refusals = 0;
    g_allocationsLeft = successes;
}

void DisarmAllocationRefusal() noexcept { g_allocationsLeft = -1; }

unsigned AllocationRefusals() noexcept { return g_refusals; }

}  // namespace qvx::test::faults

void* operator new(std::size_t size)
{
    if (RefuseThisAllocation())
        throw std::bad_alloc();
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

#endif
