// Domain assertions: HRESULTs by name, reference counts, interface support.
//
//   EXPECT_HR(S_OK, object->Method());         ASSERT_HR(...)
//   EXPECT_REF(object, 2);                     the current reference count
//   EXPECT_SUPPORTS(object, IID_IUnknown);     QueryInterface succeeds
//   EXPECT_NOT_SUPPORTS(object, IID_IClassFactory);  E_NOINTERFACE, out null
//
// The object may be a raw interface pointer or an owner with Get() (ComPtr).
// They need only the platform layer's COM types, so the platform tests can use
// them too.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "qvplatform/platform.h"

namespace qvx::test {

// "E_FAIL (0x80004005)"; unknown values give the hexadecimal form alone.
std::string DescribeHResult(HRESULT hr);
// "{AD5ECE7F-BB64-41AF-929F-396AF24A624D}"
std::string DescribeGuid(REFGUID guid);

::testing::AssertionResult AssertHResultEquals(const char* expectedText, const char* actualText, HRESULT expected,
                                               HRESULT actual);

// An interface pointer as it is; an owner such as ComPtr through Get().
template <class T>
T* RawPointer(T* pointer)
{
    return pointer;
}
template <class Owner>
requires requires(const Owner& owner) { owner.Get(); }
auto* RawPointer(const Owner& owner) { return owner.Get(); }

// The current count: a host object's own record, otherwise AddRef then Release
// (the count that Release answers), as Wine's tests read it.
template <class T>
ULONG CurrentRefCount(T* object)
{
    if constexpr (requires { object->RefCount(); }) {
        return object->RefCount();
    } else {
        object->AddRef();
        return object->Release();
    }
}

template <class Object>
::testing::AssertionResult AssertRefCount(const char* objectText, const char* expectedText, const Object& object,
                                          ULONG expected)
{
    auto* const pointer = RawPointer(object);
    if (pointer == nullptr)
        return ::testing::AssertionFailure()
               << objectText << " is null; expected a reference count of " << expectedText;
    const ULONG actual = CurrentRefCount(pointer);
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "reference count of " << objectText << " is " << actual << ", expected "
                                         << expectedText << " (" << expected << ")";
}

::testing::AssertionResult AssertSupportsUnknown(const char* objectText, const char* iidText, IUnknown* object,
                                                 REFIID iid);
::testing::AssertionResult AssertNotSupportsUnknown(const char* objectText, const char* iidText, IUnknown* object,
                                                    REFIID iid);

template <class Object>
::testing::AssertionResult AssertSupports(const char* objectText, const char* iidText, const Object& object, REFIID iid)
{
    return AssertSupportsUnknown(objectText, iidText, RawPointer(object), iid);
}
template <class Object>
::testing::AssertionResult AssertNotSupports(const char* objectText, const char* iidText, const Object& object,
                                             REFIID iid)
{
    return AssertNotSupportsUnknown(objectText, iidText, RawPointer(object), iid);
}

}  // namespace qvx::test

#define EXPECT_HR(expected, expression) EXPECT_PRED_FORMAT2(::qvx::test::AssertHResultEquals, expected, expression)
#define ASSERT_HR(expected, expression) ASSERT_PRED_FORMAT2(::qvx::test::AssertHResultEquals, expected, expression)
#define EXPECT_REF(object, expected) EXPECT_PRED_FORMAT2(::qvx::test::AssertRefCount, object, expected)
#define ASSERT_REF(object, expected) ASSERT_PRED_FORMAT2(::qvx::test::AssertRefCount, object, expected)
#define EXPECT_SUPPORTS(object, iid) EXPECT_PRED_FORMAT2(::qvx::test::AssertSupports, object, iid)
#define EXPECT_NOT_SUPPORTS(object, iid) EXPECT_PRED_FORMAT2(::qvx::test::AssertNotSupports, object, iid)

// Skips, on Windows only, a test of what the Linux platform layer itself
// decides there and the system decides on Windows: its settings (the ANSI
// code page of QVX_ANSI_CODEPAGE, the registry store file), its fault points
// in the system's calls, and POSIX file rules (removing an open file, counting
// descriptors). The reason names which; the README lists them.
#ifdef _WIN32
#define QVX_SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "on Windows the system decides this: " << (reason)
#else
#define QVX_SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

namespace qvx::test {

// Whether the layer's fault points reach the system's calls (files, the
// registry, _wcsdup): on Linux only, where the layer makes those calls; on
// Windows they are the system's own. A test keeps its other checks and leaves
// out those that inject such a fault when this is false.
#ifdef _WIN32
inline constexpr bool kSystemCallFaults = false;
#else
inline constexpr bool kSystemCallFaults = true;
#endif

// Whether what a test wrote for this ANSI code page can run here: always on
// Linux, where the layer takes the test's QVX_ANSI_CODEPAGE; on Windows only
// where the system's code page is that one (CTest runs the tests of code page
// 932 once more on it).
bool AnsiCodePageIs(UINT codePage);

}  // namespace qvx::test

// Skips a test written for another ANSI code page than the system's (Windows).
#define QVX_SKIP_UNLESS_ANSI_CODE_PAGE(codePage) \
    if (::qvx::test::AnsiCodePageIs(codePage)) { \
    } else                                       \
        GTEST_SKIP() << "on Windows the system decides this: the ANSI code page is not " << (codePage)
