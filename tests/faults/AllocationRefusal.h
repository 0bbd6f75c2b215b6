// Refusal of every allocation the module makes: malloc, calloc, realloc,
// operator new and new[] (the throwing, the nothrow and the aligned forms),
// replaced in this program. An allocation counts when the code that asked for
// it is the module's, Xerces' or ICU's, directly or through the platform
// layer and the C and C++ runtimes; the test's own work, gtest's and the
// stand-in host's (QVCORE, the host's objects, and what they ask of the
// platform layer) are never counted, even inside the module's calls. Armed after n counted successes, every counted
// allocation after them is refused: malloc answers null, operator new throws
// std::bad_alloc. The replacements forward to the next definition (the C
// library's, or the sanitizer runtime's in the sanitizer build), so that the
// sanitizers still see every block. Linux only.
#pragma once

namespace qvx::test::faults {

// False where the allocations are not replaced (Windows).
bool AllocationRefusalAvailable();
// From the next call on, n counted allocations succeed and every later one is
// refused; -1 refuses nothing (and counts nothing). Resets the refusal count.
void RefuseAllocationsAfter(int successes);
// The counted allocations refused since the last RefuseAllocationsAfter.
unsigned RefusedAllocations();

}  // namespace qvx::test::faults
