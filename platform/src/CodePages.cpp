// Windows code pages through ICU converters: code page N is ICU's
// "windows-N", 65001 is UTF-8.
#include <climits>
#include <string>

#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include "PlatformInternal.h"

namespace qvplatform {
namespace {

UINT ResolveCodePage(UINT codePage) { return codePage == CP_ACP ? CurrentAnsiCodePage() : codePage; }

bool IsUnicodeWithoutBytes(UINT codePage)
{
    // UTF-16 and UTF-32 are no multibyte targets on Windows, nor is UTF-7 here.
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 || codePage == 65000;
}

// Writes the caller's default character in place of what the code page lacks
// (and of unpaired surrogates), and notes that it did.
struct DefaultCharacter {
    char bytes[2] = {'?', 0};
    int32_t length = 1;
    bool used = false;
};

void WriteDefaultCharacter(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                           UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;  // reset, close and clone need nothing
    auto* defaultCharacter = static_cast<DefaultCharacter*>(const_cast<void*>(context));
    defaultCharacter->used = true;
    *status = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, defaultCharacter->bytes, defaultCharacter->length, 0, status);
}

// The lead bytes of a double-byte code page; false for any other.
bool ReadLeadBytes(UConverter* converter, UBool (&starters)[256])
{
    const UConverterType type = ucnv_getType(converter);
    if (ucnv_getMaxCharSize(converter) != 2 || (type != UCNV_DBCS && type != UCNV_MBCS))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getStarters(converter, starters, &status);
    return U_SUCCESS(status);
}

bool IsLeadByte(UConverter* converter, unsigned char byte)
{
    UBool starters[256] = {};
    return ReadLeadBytes(converter, starters) && starters[byte] != 0;
}

}  // namespace

ConverterPtr OpenCodePage(UINT codePage)
{
    codePage = ResolveCodePage(codePage);
    if (codePage == CP_ACP || IsUnicodeWithoutBytes(codePage))
        return nullptr;
    const std::string name = codePage == CP_UTF8 ? std::string("UTF-8") : "windows-" + std::to_string(codePage);
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

bool IsConvertibleCodePage(UINT codePage) { return OpenCodePage(codePage) != nullptr; }

std::optional<std::u16string> MultiByteToWide(UINT codePage, std::string_view text)
{
    ConverterPtr converter = OpenCodePage(codePage);
    if (!converter || text.size() > static_cast<std::size_t>(INT_MAX / 2))
        return std::nullopt;
    std::u16string wide(text.size() + 1, u'\0');  // one unit per byte at most, and a terminator
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()), text.data(),
                                         static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

}  // namespace qvplatform

using namespace qvplatform;

UINT GetACP() { return CurrentAnsiCodePage(); }

BOOL GetCPInfo(UINT codePage, CPINFO* cpInfo)
{
    if (cpInfo == nullptr)
        return FALSE;
    ConverterPtr converter = OpenCodePage(codePage);
    if (!converter)
        return FALSE;
    *cpInfo = CPINFO{};
    // ICU counts bytes per UTF-16 unit (3 for UTF-8); Windows per character.
    cpInfo->MaxCharSize = ResolveCodePage(codePage) == CP_UTF8 ? 4u
                                                               : static_cast<UINT>(ucnv_getMaxCharSize(converter.get()));
    cpInfo->DefaultChar[0] = '?';
    UBool starters[256] = {};
    if (ReadLeadBytes(converter.get(), starters)) {
        // Ranges as pairs of first and last byte; the last pair stays 0, 0.
        int slot = 0;
        for (int byte = 0; byte < 256 && slot + 2 < MAX_LEADBYTES; ++byte) {
            if (!starters[byte])
                continue;
            int last = byte;
            while (last + 1 < 256 && starters[last + 1])
                ++last;
            cpInfo->LeadByte[slot++] = static_cast<BYTE>(byte);
            cpInfo->LeadByte[slot++] = static_cast<BYTE>(last);
            byte = last;
        }
    }
    return TRUE;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int cchWideChar, LPSTR multiByteText,
                        int cbMultiByte, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    (void)flags;
    if (wideText == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && multiByteText == nullptr))
        return 0;
    ConverterPtr converter = OpenCodePage(codePage);
    if (!converter)
        return 0;
    const bool utf8 = ResolveCodePage(codePage) == CP_UTF8;
    if (utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr))
        return 0;  // as on Windows: UTF-8 has no default character

    const std::size_t length =
        cchWideChar == -1 ? std::u16string_view(wideText).size() + 1 : static_cast<std::size_t>(cchWideChar);

    DefaultCharacter defaultCharacter;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFallback(converter.get(), TRUE);  // best fit before the default character
    if (!utf8) {
        if (defaultChar != nullptr && defaultChar[0] != '\0') {
            defaultCharacter.bytes[0] = defaultChar[0];
            defaultCharacter.length = 1;
            if (defaultChar[1] != '\0' && IsLeadByte(converter.get(), static_cast<unsigned char>(defaultChar[0]))) {
                defaultCharacter.bytes[1] = defaultChar[1];
                defaultCharacter.length = 2;
            }
        }
        ucnv_setFromUCallBack(converter.get(), WriteDefaultCharacter, &defaultCharacter, nullptr, nullptr, &status);
        if (U_FAILURE(status))
            return 0;
    }

    std::string converted;
    const UChar* source = wideText;
    const UChar* const sourceEnd = wideText + length;
    char chunk[4096];
    do {
        char* target = chunk;
        status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter.get(), &target, chunk + sizeof chunk, &source, sourceEnd, nullptr, TRUE, &status);
        converted.append(chunk, static_cast<std::size_t>(target - chunk));
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    if (U_FAILURE(status) || converted.size() > static_cast<std::size_t>(INT_MAX))
        return 0;

    const int size = static_cast<int>(converted.size());
    if (cbMultiByte != 0) {
        if (size > cbMultiByte)
            return 0;  // Windows: ERROR_INSUFFICIENT_BUFFER
        converted.copy(multiByteText, converted.size());
    }
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = defaultCharacter.used ? TRUE : FALSE;
    return size;
}
