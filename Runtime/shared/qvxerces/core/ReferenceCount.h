// The reference count of a module object, changed only by interlocked
// operations. Counted DOM objects start at 1; the SAX objects, the trace log
// and the parse-error object start at 0 and their maker adds the first
// reference (CountedReferences and MakeObject in core/CQV_ComObject.h).
#pragma once

#include "qvplatform/platform.h"

class ReferenceCount {
public:
    explicit ReferenceCount(ULONG initial) noexcept : m_count(initial) {}
    ULONG Increment() noexcept { return InterlockedIncrement(&m_count); }
    ULONG Decrement() noexcept { return InterlockedDecrement(&m_count); }
    ULONG Value() const noexcept { return InterlockedRead(&m_count); }

    ReferenceCount(const ReferenceCount&) = delete;
    ReferenceCount& operator=(const ReferenceCount&) = delete;

private:
    volatile ULONG m_count;
};
