// Fault injection, for the tests' build only: the platform layer that is
// installed is linked with src/NoFaults.cpp instead of src/Faults.cpp, and
// this header is not installed.
#pragma once

#include "qvplatform/types.h"

enum class PlatformFault {
    Allocation,     // the module's allocator asks before each allocation; _wcsdup too
    FileOpen,       // OpenFile, CreateFileW, _wfopen, OpenAnsiFileStream, GetTempFileNameW (unique 0),
                    // BeginFileReplacement
    FileWrite,      // _lwrite (writes nothing and returns 0); each write into a stream that
                    // OpenAnsiFileStream opened while this fault was armed (writes nothing)
    RegistryWrite,  // RegCreateKeyExW, RegSetValueExW, RegDeleteKeyW
    TemporaryFile,  // GetTempFileNameW (unique 0) and BeginFileReplacement, asked before FileOpen
    Count
};

// After `successes` more successful operations of that kind, every further one
// fails until the fault is cleared. A negative number clears it. Either way
// the kind's count of refused operations starts again at 0.
QVPLATFORM_API void PlatformInjectFault(PlatformFault fault, int successes);
QVPLATFORM_API void PlatformClearFaults();
// Counts one operation of that kind; false when it must fail.
QVPLATFORM_API bool PlatformOperationMayProceed(PlatformFault fault);
// The operations of that kind refused since the fault was last set: 0 when
// everything done fitted within the successes allowed.
QVPLATFORM_API unsigned PlatformFaultRefusals(PlatformFault fault);
// True while a fault of that kind is set, whether or not it has struck yet.
QVPLATFORM_API bool PlatformFaultArmed(PlatformFault fault);
