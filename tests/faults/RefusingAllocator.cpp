// Kept apart from every new-expression, so that nothing inlines the operators
// into a caller that then sees malloc's block go to operator delete.
#ifndef _WIN32

#include "RefusingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <dlfcn.h>

namespace {

// Allocations still allowed while a refusal is armed; negative: none armed.
std::atomic<long> g_allocationsLeft{-1};
std::atomic<unsigned> g_refusals{0};

// Xerces leaks what it was building when memory runs out inside it (its
// formatter's constructor, its string pool's entries): its own allocations
// are spared, so that what is counted is the module's and its layers' own.
bool IsXercesCode(const void* address) noexcept
{
    Dl_info info{};
    return ::dladdr(address, &info) != 0 && info.dli_fname != nullptr &&
           std::strstr(info.dli_fname, "libxerces-c") != nullptr;
}

bool RefuseThisAllocation(const void* caller) noexcept
{
    if (g_allocationsLeft.load() < 0 || IsXercesCode(caller))
        return false;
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

// Every form that a plain delete may free, so that each block goes back the
// way it came; the aligned forms stay the runtime's, with their own delete.
namespace {

void* Allocate(std::size_t size, const void* caller)
{
    if (RefuseThisAllocation(caller))
        throw std::bad_alloc();
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size, const void* caller) noexcept
{
    if (RefuseThisAllocation(caller))
        return nullptr;
    return std::malloc(size != 0 ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return Allocate(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, __builtin_return_address(0));
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

#endif
