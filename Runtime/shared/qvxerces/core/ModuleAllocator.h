// The module's allocator. It never returns null: when memory runs out (or a
// test injects PlatformFault::Allocation) it throws std::bad_alloc, the
// module's out-of-memory exception. Every heap object and buffer of the module
// comes from here, so tests can prove each out-of-memory path.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "qvplatform/platform.h"

namespace qvx {

// The allocator's fault point: always true in the module that ships
// (core/NoAllocationFaults.cpp); the tests' copy of the module and the
// in-process tests ask the tests' fault switch (core/AllocationFaults.cpp).
bool AllocationMayProceed();

// Throws std::bad_alloc when an allocation is to fail.
inline void CheckAllocation()
{
    if (!AllocationMayProceed())
        throw std::bad_alloc();
}

// Base of every module class that lives on the ordinary heap: routes its
// operator new through the allocator's check.
struct ModuleHeapObject {
    static void* operator new(std::size_t size)
    {
        CheckAllocation();
        return ::operator new(size);
    }
    static void operator delete(void* block) noexcept { ::operator delete(block); }
};

// A new array of count elements, freed with delete[].
template <class T>
T* NewArray(std::size_t count)
{
    CheckAllocation();
    return new T[count];
}

template <class T>
std::unique_ptr<T[]> MakeArray(std::size_t count)
{
    return std::unique_ptr<T[]>(NewArray<T>(count));
}

}  // namespace qvx
