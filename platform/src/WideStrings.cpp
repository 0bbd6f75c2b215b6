// The runtime library's wide string functions.
#include <climits>
#include <cstdlib>
#include <cstring>

#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include "PlatformInternal.h"

using namespace qvplatform;

// These functions measure, copy and compare WCHAR text, with lengths in WCHAR units.
std::size_t wcslen(const WCHAR* text) { return WideView(text).size(); }

WCHAR* _wcsdup(const WCHAR* text)
{
    if (text == nullptr || !PlatformOperationMayProceed(PlatformFault::Allocation))
        return nullptr;
    // The extra unit is the terminator, so "tea" copies 4 units and memcpy brings the end mark
    // along.
    const std::size_t bytes = (wcslen(text) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<WCHAR*>(std::malloc(bytes));
    if (copy != nullptr)
        std::memcpy(copy, text, bytes);
    return copy;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b)
{
    if (a == nullptr || b == nullptr)
        return INT_MAX;  // the runtime library's _NLSCMPERROR
    const int order = u_strcasecmp(a, b, U_FOLD_CASE_DEFAULT);
    // Folding to -1, 0 or 1 keeps a real order apart from INT_MAX.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
