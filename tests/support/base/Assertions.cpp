/*
 * Turns HRESULTs, GUIDs and QueryInterface answers into Google Test results with readable
 * messages. The EXPECT_ and ASSERT_ macros of the header pass the source text of their arguments
 * along with the values, and the functions here compare the values and use the text only when a
 * check fails. The two interface checks give back any reference they receive before they judge, so
 * the object's count is the same afterwards.
 */
#include "Assertions.h"

#include <cstdio>

namespace qvx::test {

namespace {

struct NamedHResult {
    std::uint32_t value;
    const char* name;
};

constexpr NamedHResult kHResultNames[] = {
    {0x00000000u, "S_OK"},
    {0x00000001u, "S_FALSE"},
    {0x80004001u, "E_NOTIMPL"},
    {0x80004002u, "E_NOINTERFACE"},
    {0x80004003u, "E_POINTER"},
    {0x80004004u, "E_ABORT"},
    {0x80004005u, "E_FAIL"},
    {0x8000FFFFu, "E_UNEXPECTED"},
    {0x80070005u, "E_ACCESSDENIED"},
    {0x80070006u, "E_HANDLE"},
    {0x8007000Eu, "E_OUTOFMEMORY"},
    {0x80070057u, "E_INVALIDARG"},
    {0x80040110u, "CLASS_E_NOAGGREGATION"},
    {0x80040111u, "CLASS_E_CLASSNOTAVAILABLE"},
    {0x80040200u, "SELFREG_E_TYPELIB"},
    {0x80040201u, "SELFREG_E_CLASS"},
};

}  // namespace

std::string DescribeHResult(HRESULT hr)
{
    // "0x" and eight digits with the final null take 11 of the 16 characters.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
    for (const NamedHResult& named : kHResultNames)
        if (named.value == static_cast<std::uint32_t>(hr))
            return std::string(named.name) + " (" + hex + ")";
    return hex;
}

std::string DescribeGuid(REFGUID guid)
{
    // A GUID in braces is 38 characters, 39 with the final null.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

::testing::AssertionResult AssertHResultEquals(const char* expectedText, const char* actualText, HRESULT expected,
                                               HRESULT actual)
{
    // The codes must be identical: S_FALSE does not pass for S_OK, although both mean success.
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualText << "\n      gave: " << DescribeHResult(actual)
                                         << "\n  expected: " << DescribeHResult(expected) << " (" << expectedText
                                         << ")";
}

::testing::AssertionResult AssertSupportsUnknown(const char* objectText, const char* iidText, IUnknown* object,
                                                 REFIID iid)
{
    if (object == nullptr)
        return ::testing::AssertionFailure() << objectText << " is null";
    void* result = nullptr;
    const HRESULT hr = object->QueryInterface(iid, &result);
    // Released whenever a pointer came back, even with a failure code, so that a failed check
    // leaks no reference.
    if (result != nullptr)
        static_cast<IUnknown*>(result)->Release();
    // Both parts are needed: a success code with a null pointer is a failure too.
    if (hr == S_OK && result != nullptr)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << objectText << " does not support " << iidText << " " << DescribeGuid(iid)
                                         << ": QueryInterface gave " << DescribeHResult(hr)
                                         << (result == nullptr ? " and a null pointer" : "");
}

::testing::AssertionResult AssertNotSupportsUnknown(const char* objectText, const char* iidText, IUnknown* object,
                                                    REFIID iid)
{
    if (object == nullptr)
        return ::testing::AssertionFailure() << objectText << " is null";
    // Starts non-null, so that an implementation that leaves it alone is seen.
    int marker = 0;
    void* result = &marker;
    const HRESULT hr = object->QueryInterface(iid, &result);
    const bool leftAlone = result == &marker;
    // `marker` is a plain int, so Release must not be called through its address. With a failure
    // code the pointer is not taken for a reference either.
    if (SUCCEEDED(hr) && result != nullptr && !leftAlone)
        static_cast<IUnknown*>(result)->Release();
    // Another failure code, or a pointer not set to null, breaks the COM rule for an interface
    // that is not supported.
    if (hr == E_NOINTERFACE && result == nullptr)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << objectText << " answers " << iidText << " " << DescribeGuid(iid)
                                                 << " with " << DescribeHResult(hr);
    if (leftAlone)
        failure << " and leaves the out pointer unchanged";
    else if (result != nullptr)
        failure << " and a non-null pointer";
    return failure << " (expected E_NOINTERFACE and a null pointer)";
}

bool AnsiCodePageIs(UINT codePage)
{
#ifdef _WIN32
    return GetACP() == codePage;
#else
    static_cast<void>(codePage);
    return true;
#endif
}

}  // namespace qvx::test
