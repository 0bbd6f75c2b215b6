// The allocator's fault point in the module that ships: no fault switch,
// every allocation is left to the heap.
#include "core/ModuleAllocator.h"

bool qvx::AllocationMayProceed() { return true; }
