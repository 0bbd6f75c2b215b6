// The allocator's fault point in the tests' builds of the module: the tests'
// fault switch decides.
#include "core/ModuleAllocator.h"
#include "qvplatform/faults.h"

bool qvx::AllocationMayProceed() { return PlatformOperationMayProceed(PlatformFault::Allocation); }
