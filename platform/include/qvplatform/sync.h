// Interlocked operations and critical sections.
#pragma once

#include "qvplatform/types.h"

// Each returns the value after the change.
inline LONG InterlockedIncrement(LONG volatile* addend) { return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* addend) { return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline ULONG InterlockedIncrement(ULONG volatile* addend) { return __atomic_add_fetch(addend, 1u, __ATOMIC_SEQ_CST); }
inline ULONG InterlockedDecrement(ULONG volatile* addend) { return __atomic_sub_fetch(addend, 1u, __ATOMIC_SEQ_CST); }
inline ULONG InterlockedRead(const ULONG volatile* value) { return __atomic_load_n(value, __ATOMIC_SEQ_CST); }

// A recursive lock, as on Windows. The storage is opaque here so that this
// header need not pull in the system's thread headers.
struct CRITICAL_SECTION {
    alignas(8) unsigned char opaque[64];
};
QVPLATFORM_API void InitializeCriticalSection(CRITICAL_SECTION* cs);
QVPLATFORM_API void DeleteCriticalSection(CRITICAL_SECTION* cs);
QVPLATFORM_API void EnterCriticalSection(CRITICAL_SECTION* cs);
QVPLATFORM_API void LeaveCriticalSection(CRITICAL_SECTION* cs);
