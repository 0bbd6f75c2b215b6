// Fault injection, for tests.
#pragma once

#include "qvplatform/types.h"

enum class PlatformFault {
    Allocation,     // the module's allocator asks before each allocation; _wcsdup too
    FileOpen,       // OpenFile, CreateFileW, _wfopen, OpenAnsiFileStream, GetTempFileNameW (unique 0)
    FileWrite,      // _lwrite (writes nothing and returns 0)
    RegistryWrite,  // RegCreateKeyExW, RegSetValueExW, RegDeleteKeyW
    Count
};

// After `successes` more successful operations of that kind, every further one
// fails until the fault is cleared. A negative number clears it.
QVPLATFORM_API void PlatformInjectFault(PlatformFault fault, int successes);
QVPLATFORM_API void PlatformClearFaults();
// Counts one operation of that kind; false when it must fail.
QVPLATFORM_API bool PlatformOperationMayProceed(PlatformFault fault);
