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

namespace {

constexpr WCHAR FoldAscii(WCHAR c) noexcept
{
    return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + (u'a' - u'A')) : c;
}

}  // namespace

int _wcsicmp(const WCHAR* a, const WCHAR* b)
{
    if (a == nullptr || b == nullptr)
        return INT_MAX;  // the runtime library's _NLSCMPERROR
    // Most names compared here are ASCII: while both texts stay ASCII, folding
    // is one character for one, so the first difference decides as it does
    // after ICU's full folding. The first other character hands the whole
    // comparison to ICU, since a fold there may change lengths.
    for (std::size_t i = 0; a[i] < 0x80 && b[i] < 0x80; ++i) {
        const WCHAR left = FoldAscii(a[i]);
        const WCHAR right = FoldAscii(b[i]);
        if (left != right)
            return left < right ? -1 : 1;
        if (left == 0)
            return 0;
    }
    const int order = u_strcasecmp(a, b, U_FOLD_CASE_DEFAULT);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
