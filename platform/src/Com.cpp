// COM helpers: the text form of a GUID and the task allocator's free.
#include <cstdlib>

#include "HexDigits.h"
#include "PlatformInternal.h"

namespace {

constexpr int kGuidTextLength = 38;  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}

// Works from the highest digit down: for 4 digits the shift runs 12, 8, 4, 0, and HexDigit ignores
// the bits above each one. Returns the position after the last digit and writes no terminator.
WCHAR* AppendHex(WCHAR* out, std::uint32_t value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        *out++ = static_cast<WCHAR>(qvplatform::HexDigit(value >> shift));
    return out;
}

void FormatGuid(REFGUID guid, WCHAR* out)
{
    *out++ = u'{';
    out = AppendHex(out, guid.Data1, 8);
    *out++ = u'-';
    out = AppendHex(out, guid.Data2, 4);
    *out++ = u'-';
    out = AppendHex(out, guid.Data3, 4);
    *out++ = u'-';
    for (int i = 0; i < 8; ++i) {
        // Splits the 16 digits of Data4 into groups of 4 and 12.
        if (i == 2)
            *out++ = u'-';
        out = AppendHex(out, guid.Data4[i], 2);
    }
    *out++ = u'}';
    *out = u'\0';
}

}  // namespace

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    if (lpsz == nullptr || cchMax < kGuidTextLength + 1)
        return 0;
    FormatGuid(rguid, lpsz);
    // The count includes the terminator, so 39 characters is the smallest buffer accepted; a
    // smaller one is left untouched.
    return kGuidTextLength + 1;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz)
{
    if (lplpsz == nullptr)
        return E_INVALIDARG;
    *lplpsz = static_cast<LPOLESTR>(std::malloc((kGuidTextLength + 1) * sizeof(OLECHAR)));
    if (*lplpsz == nullptr)
        return E_OUTOFMEMORY;
    FormatGuid(rclsid, *lplpsz);
    return S_OK;
}

// Pairs with the malloc in StringFromCLSID, whose caller owns the string.
void CoTaskMemFree(void* pv) { std::free(pv); }
