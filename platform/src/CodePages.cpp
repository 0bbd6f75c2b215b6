// Windows code pages through ICU converters: code page N is ICU's
// "windows-N", 65001 is UTF-8.
#include <climits>
#include <cstring>
#include <string>

#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "PlatformInternal.h"

namespace qvplatform {
namespace {

// Callers compare the resolved number with CP_UTF8, so a process whose ANSI code page is 65001
// gets the UTF-8 rules through CP_ACP too.
UINT ResolveCodePage(UINT codePage) { return codePage == CP_ACP ? CurrentAnsiCodePage() : codePage; }

bool IsUnicodeWithoutBytes(UINT codePage)
{
    // UTF-16 and UTF-32 are no multibyte targets on Windows, nor is UTF-7 here.
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 || codePage == 65000;
}

// What stands for a character the code page lacks ('?' or the caller's), and
// whether it was used.
struct DefaultCharacter {
    // Room for one double-byte character, not a terminated string: with length 2 both bytes are
    // text, so readers go by length.
    char bytes[2] = {'?', 0};
    int32_t length = 1;
    bool used = false;

    void AppendTo(std::string& out)
    {
        out.append(bytes, static_cast<std::size_t>(length));
        used = true;
    }
};

// ICU calls this from ucnv_fromUnicode for each character it cannot map, an unpaired surrogate
// included. The context is the DefaultCharacter that ConvertWithBestFit registered, so its used
// flag reports back to the caller.
void WriteDefaultCharacter(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                           UConverterCallbackReason reason, UErrorCode* status)
{
    // This must come before the context is touched: ICU also calls when the converter is closed,
    // and in WideCharToMultiByte the DefaultCharacter is destroyed before the converter.
    if (reason > UCNV_IRREGULAR)
        return;  // reset, close and clone need nothing
    auto* defaultCharacter = static_cast<DefaultCharacter*>(const_cast<void*>(context));
    // Besides noting the use, the status has to be cleared: ICU enters with the mapping error set
    // and would end the conversion with it.
    defaultCharacter->used = true;
    *status = U_ZERO_ERROR;
    // If the chunk is full, ICU keeps the bytes that do not fit and reports an overflow, which the
    // loop in ConvertWithBestFit answers with another round.
    ucnv_cbFromUWriteBytes(args, defaultCharacter->bytes, defaultCharacter->length, 0, status);
}

// The lead bytes of a double-byte code page; false for any other.
bool ReadLeadBytes(UConverter* converter, UBool (&starters)[256])
{
    const UConverterType type = ucnv_getType(converter);
    // A single-byte page reports 1 and UTF-8 reports 3, so both leave here with the table
    // untouched.
    if (ucnv_getMaxCharSize(converter) != 2 || (type != UCNV_DBCS && type != UCNV_MBCS))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getStarters(converter, starters, &status);
    return U_SUCCESS(status);
}

bool IsLeadByte(UConverter* converter, unsigned char byte)
{
    // The table is filled by the call on the left of the &&, so the order of the two tests
    // matters.
    UBool starters[256] = {};
    return ReadLeadBytes(converter, starters) && starters[byte] != 0;
}

// The caller's default character: its first byte, and its second when the
// first is a lead byte of the code page.
DefaultCharacter DefaultCharacterFor(UConverter* converter, LPCSTR defaultChar)
{
    DefaultCharacter defaultCharacter;
    if (defaultChar != nullptr && defaultChar[0] != '\0') {
        defaultCharacter.bytes[0] = defaultChar[0];
        // On code page 932 the bytes 81 45 are taken as one character of length 2; on 1252, which
        // has no lead bytes, only 81 is kept. The cast keeps bytes from 80 up from becoming
        // negative indexes.
        if (defaultChar[1] != '\0' && IsLeadByte(converter, static_cast<unsigned char>(defaultChar[0]))) {
            defaultCharacter.bytes[1] = defaultChar[1];
            defaultCharacter.length = 2;
        }
    }
    return defaultCharacter;
}

// As Windows converts by default: the best-fit character before the default
// one. Without a default character (UTF-8), ICU's substitute, U+FFFD.
std::optional<std::string> ConvertWithBestFit(UConverter* converter, std::u16string_view text,
                                              DefaultCharacter* defaultCharacter)
{
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFallback(converter, TRUE);
    // With no default character the converter keeps ICU's own substituting callback.
    if (defaultCharacter != nullptr)
        ucnv_setFromUCallBack(converter, WriteDefaultCharacter, defaultCharacter, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string converted;
    const UChar* source = text.data();
    const UChar* const sourceEnd = text.data() + text.size();
    char chunk[4096];
    // ICU advances source and the converter holds what did not fit, so each round goes on where
    // the last stopped. An output of 10000 bytes takes three rounds: 4096, 4096 and 1808.
    do {
        char* target = chunk;
        // An overflow counts as a failure, and ICU does nothing when called with a failure already
        // set.
        status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter, &target, chunk + sizeof chunk, &source, sourceEnd, nullptr, TRUE, &status);
        converted.append(chunk, static_cast<std::size_t>(target - chunk));
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    if (U_FAILURE(status))
        return std::nullopt;
    return converted;
}

// WC_NO_BEST_FIT_CHARS: each character maps exactly or becomes the default
// character.
std::string ConvertExactly(UConverter* exactConverter, std::u16string_view text, DefaultCharacter& defaultCharacter)
{
    std::string converted;
    while (!text.empty()) {
        // A surrogate pair is taken whole, so it costs one default character: "a", U+1F600, "b"
        // becomes "a?b" on code page 1252.
        const std::size_t units = CharacterLength(text);
        if (const std::optional<std::string> bytes = ExactCharacterBytes(exactConverter, text.substr(0, units)))
            converted += *bytes;
        else
            defaultCharacter.AppendTo(converted);
        text.remove_prefix(units);
    }
    return converted;
}

}  // namespace

ConverterPtr OpenCodePage(UINT codePage)
{
    codePage = ResolveCodePage(codePage);
    // Refused before a name is built, whatever converter ICU might know under it.
    if (codePage == CP_ACP || IsUnicodeWithoutBytes(codePage))
        return nullptr;
    const std::string name = codePage == CP_UTF8 ? std::string("UTF-8") : "windows-" + std::to_string(codePage);
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    // Only errors count; a mere warning from ICU, such as an ambiguous alias, still leaves a
    // usable converter.
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// With both callbacks set to stop, a character or byte sequence without a mapping ends in an error
// status instead of a substitute. ExactCharacterBytes and InvalidBytes::Fail rely on that.
ConverterPtr OpenExactCodePage(UINT codePage)
{
    ConverterPtr converter = OpenCodePage(codePage);
    if (!converter)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFallback(converter.get(), FALSE);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

bool IsConvertibleCodePage(UINT codePage) { return OpenCodePage(codePage) != nullptr; }

// An unpaired surrogate counts as 1, and the result is never 0, so a loop that removes this many
// units ends. Empty text gives 1 as well, so ConvertExactly tests for it first.
std::size_t CharacterLength(std::u16string_view text)
{
    return text.size() >= 2 && U16_IS_LEAD(text[0]) && U16_IS_TRAIL(text[1]) ? 2 : 1;
}

std::optional<std::string> ExactCharacterBytes(UConverter* exactConverter, std::u16string_view character)
{
    // ICU's macro adds ten units of margin: (2 + 10) * 4 = 48 bytes.
    char bytes[UCNV_GET_MAX_BYTES_FOR_STRING(2, 4)];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(exactConverter, bytes, static_cast<int32_t>(sizeof bytes), character.data(),
                                           static_cast<int32_t>(character.size()), &status);
    if (U_FAILURE(status) || length <= 0)
        return std::nullopt;  // no mapping, or one to nothing (a default-ignorable character)
    // ICU maps some private-use characters to look-alikes even without
    // fallbacks; only the way back shows them.
    UChar back[4];
    status = U_ZERO_ERROR;
    const int32_t backLength =
        ucnv_toUChars(exactConverter, back, static_cast<int32_t>(std::size(back)), bytes, length, &status);
    // The status is tested first because on overflow backLength is the length needed, which can
    // exceed the four units of back.
    if (U_FAILURE(status) || std::u16string_view(back, static_cast<std::size_t>(backLength)) != character)
        return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(length));
}

std::optional<std::u16string> MultiByteToWide(UINT codePage, std::string_view text, InvalidBytes invalid)
{
    ConverterPtr converter = invalid == InvalidBytes::Fail ? OpenExactCodePage(codePage) : OpenCodePage(codePage);
    // The limit keeps size() + 1 and the lengths passed to ICU within int32_t.
    if (!converter || text.size() > static_cast<std::size_t>(INT_MAX / 2))
        return std::nullopt;
    std::u16string wide(text.size() + 1, u'\0');  // one unit per byte at most, and a terminator
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()), text.data(),
                                         static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Cuts the terminator and the spare units: two UTF-8 bytes for U+00E9 get a buffer of 3 units
    // and leave 1.
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

}  // namespace qvplatform

using namespace qvplatform;

UINT GetACP() { return CurrentAnsiCodePage(); }

// On failure the caller's structure is left as it was.
BOOL GetCPInfo(UINT codePage, CPINFO* cpInfo)
{
    if (cpInfo == nullptr)
        return FALSE;
    ConverterPtr converter = OpenCodePage(codePage);
    if (!converter)
        return FALSE;
    *cpInfo = CPINFO{};
    // ICU counts bytes per UTF-16 unit (3 for UTF-8); Windows per character.
    cpInfo->MaxCharSize =
        ResolveCodePage(codePage) == CP_UTF8 ? 4u : static_cast<UINT>(ucnv_getMaxCharSize(converter.get()));
    cpInfo->DefaultChar[0] = '?';
    UBool starters[256] = {};
    if (ReadLeadBytes(converter.get(), starters)) {
        // Ranges as pairs of first and last byte; the last pair stays 0, 0.
        int slot = 0;
        // The bound keeps one pair free for the closing zeros: with 12 entries, at most five
        // ranges are stored.
        for (int byte = 0; byte < 256 && slot + 2 < MAX_LEADBYTES; ++byte) {
            if (!starters[byte])
                continue;
            int last = byte;
            while (last + 1 < 256 && starters[last + 1])
                ++last;
            cpInfo->LeadByte[slot++] = static_cast<BYTE>(byte);
            cpInfo->LeadByte[slot++] = static_cast<BYTE>(last);
            // The search resumes behind the range. Code page 932 gives 81 9F E0 FC.
            byte = last;
        }
    }
    return TRUE;
}

// The whole text is converted first, then measured, so a size query (cbMultiByte 0) does the same
// work as the real call. On failure neither the buffer nor usedDefaultChar is written.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int cchWideChar, LPSTR multiByteText,
                        int cbMultiByte, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (wideText == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && multiByteText == nullptr))
        return 0;
    const bool utf8 = ResolveCodePage(codePage) == CP_UTF8;
    if (utf8 && (flags != 0 || defaultChar != nullptr || usedDefaultChar != nullptr))
        return 0;  // as on Windows: UTF-8 takes no flags and has no default character
    const bool exact = (flags & WC_NO_BEST_FIT_CHARS) != 0;
    ConverterPtr converter = exact ? OpenExactCodePage(codePage) : OpenCodePage(codePage);
    if (!converter)
        return 0;

    // With -1 the terminator is converted and counted too, so u"ab" gives 3 bytes on code page
    // 1252; an explicit count adds none.
    const std::u16string_view text(
        wideText, cchWideChar == -1 ? std::u16string_view(wideText).size() + 1 : static_cast<std::size_t>(cchWideChar));
    DefaultCharacter defaultCharacter = DefaultCharacterFor(converter.get(), defaultChar);
    const std::optional<std::string> converted =
        exact ? ConvertExactly(converter.get(), text, defaultCharacter)
              : ConvertWithBestFit(converter.get(), text, utf8 ? nullptr : &defaultCharacter);
    if (!converted || converted->size() > static_cast<std::size_t>(INT_MAX))
        return 0;

    const int size = static_cast<int>(converted->size());
    if (cbMultiByte != 0) {
        if (size > cbMultiByte)
            return 0;  // Windows: ERROR_INSUFFICIENT_BUFFER
        converted->copy(multiByteText, converted->size());
    }
    // Read only after the conversion, which sets the flag; for UTF-8 the pointer was already
    // refused above.
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = defaultCharacter.used ? TRUE : FALSE;
    return size;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteText, int cbMultiByte, LPWSTR wideText,
                        int cchWideChar)
{
    if (multiByteText == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && wideText == nullptr))
        return 0;
    // Other code pages ignore any flag but MB_ERR_INVALID_CHARS.
    if (ResolveCodePage(codePage) == CP_UTF8 && (flags & ~MB_ERR_INVALID_CHARS) != 0)
        return 0;  // as on Windows: UTF-8 takes no other flag
    const std::string_view bytes(
        multiByteText, cbMultiByte == -1 ? std::strlen(multiByteText) + 1 : static_cast<std::size_t>(cbMultiByte));
    // The flag chooses between failing on the first invalid sequence and letting ICU substitute
    // for it.
    const std::optional<std::u16string> converted = MultiByteToWide(
        codePage, bytes, (flags & MB_ERR_INVALID_CHARS) != 0 ? InvalidBytes::Fail : InvalidBytes::Substitute);
    if (!converted || converted->size() > static_cast<std::size_t>(INT_MAX))
        return 0;

    const int size = static_cast<int>(converted->size());
    // As in WideCharToMultiByte, 0 asks for the size alone, and a buffer too small gets nothing,
    // not a part.
    if (cchWideChar != 0) {
        if (size > cchWideChar)
            return 0;  // Windows: ERROR_INSUFFICIENT_BUFFER
        converted->copy(wideText, converted->size());
    }
    return size;
}
