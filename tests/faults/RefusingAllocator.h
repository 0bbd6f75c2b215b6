// The process's operator new, replaced for the fault tests: while a refusal
// is armed, every allocation from the Nth on throws std::bad_alloc, but
// Xerces' own (Xerces leaks what it was building when memory runs out inside
// it, which is Xerces' to mend). On Linux
// the replacement reaches the shared libraries too (the module, the platform
// layer, the stand-in host); a Windows DLL keeps its runtime's own, so there
// it is not built.
#pragma once

#ifndef _WIN32

namespace qvx::test::faults {

// Allows successes more allocations, then refuses every further one.
void ArmAllocationRefusal(long successes) noexcept;
// Refuses nothing again.
void DisarmAllocationRefusal() noexcept;
// Allocations refused since the refusal was last armed.
unsigned AllocationRefusals() noexcept;

}  // namespace qvx::test::faults

#endif
