// Calls a method by its slot number in an interface's table, the way a host
// compiled elsewhere calls it. Tests of the tables' layout use it, so that a
// reordered or inserted method fails a test instead of a host.
//
//   ULONG mode = 7;
//   EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 7, &mode));   // GetTraceMode
#pragma once

#include <cstddef>

namespace qvx::test {

template <class Result, class Interface, class... Args>
Result CallSlot(Interface* object, std::size_t slot, Args... args)
{
    using Method = Result (*)(Interface*, Args...);
    Method const* table = *reinterpret_cast<Method const* const*>(object);
    return table[slot](object, args...);
}

}  // namespace qvx::test
