// UTF-16 and UTF-8 texts, and the paths handed to the operating system.
#include <unicode/ustring.h>

#include "PlatformInternal.h"
#include "qvplatform/utf8.h"

// Converts in one pass into a buffer of the largest possible size, then trims it. An empty text is
// a success, distinct from the nullopt of a failure.
std::optional<WideString> WellFormedUtf8ToWide(std::string_view bytes)
{
    if (bytes.empty())
        return WideString();
    // ICU takes its lengths as int32_t, so a longer text would be cut by the casts below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return std::nullopt;
    WideString text(bytes.size(), u'\0');  // UTF-16 never needs more units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Without a substitute character ICU fails on the first ill-formed sequence.
    u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length, bytes.data(),
                  static_cast<int32_t>(bytes.size()), &status);
    // A text that fills the buffer exactly, as ASCII does, leaves no room for a terminator; ICU
    // reports that as a warning, which U_FAILURE does not count.
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::optional<std::string> WellFormedWideToUtf8(WideStringView text)
{
    if (text.empty())
        return std::string();
    // The limit is divided by three so that the buffer's size, not just the text's, fits int32_t.
    if (text.size() > static_cast<std::size_t>(INT32_MAX / 3))
        return std::nullopt;
    std::string bytes(text.size() * 3, '\0');  // at most three bytes for each UTF-16 unit
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU fails on an unpaired surrogate.
    u_strToUTF8(bytes.data(), static_cast<int32_t>(bytes.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

namespace qvplatform {

std::u16string_view WideView(const WCHAR* text)
{
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// Unlike WellFormedUtf8ToWide, this puts U+FFFD in place of ill-formed sequences. A conversion
// that fails altogether gives an empty text, which callers cannot tell from empty input.
std::u16string Utf8ToWide(std::string_view text)
{
    if (text.empty())
        return {};
    std::u16string result(text.size(), u'\0');  // UTF-16 never needs more units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    result.resize(static_cast<std::size_t>(length));
    return result;
}

std::optional<std::string> WideToNativePath(const WCHAR* path)
{
    if (path == nullptr)
        return std::nullopt;
    std::optional<std::string> native = WellFormedWideToUtf8(WideView(path));
    if (!native || native->empty())
        return std::nullopt;
    // Replacing single bytes is sound here: in UTF-8 every byte of a multi-byte character is 0x80
    // or above, so none can equal a backslash.
    for (char& c : *native)
        if (c == '\\')
            c = '/';
    return native;
}

// Does the work of the overload above in the caller's buffer, without allocating. On false the
// buffer may hold an unterminated part of the path and must not be used.
bool WideToNativePath(const WCHAR* path, char* buffer, std::size_t size) noexcept
{
    if (path == nullptr || path[0] == u'\0' || size == 0)
        return false;
    std::size_t used = 0;
    const auto put = [&](char32_t c, int bytes) {
        // The >= keeps one byte for the terminator: with size 4, "abc" fits and a fourth character
        // is refused.
        if (used + static_cast<std::size_t>(bytes) >= size)
            return false;
        static constexpr unsigned char kLead[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        // Fills the trailing bytes from the last backwards, six bits each, leaving the top bits
        // for the lead byte: U+00E9 gives 0xA9, then 0xC0 | 3 = 0xC3.
        for (int i = bytes - 1; i > 0; --i, c >>= 6)
            buffer[used + static_cast<std::size_t>(i)] = static_cast<char>(0x80 | (c & 0x3F));
        buffer[used] = static_cast<char>(bytes == 1 ? c : (kLead[bytes] | c));
        used += static_cast<std::size_t>(bytes);
        return true;
    };
    for (const WCHAR* unit = path; *unit != u'\0'; ++unit) {
        char32_t c = *unit;
        if (U16_IS_SURROGATE(c)) {
            // Reading unit[1] stays inside the text, since after the last character it is the
            // terminator, which is no trail surrogate.
            if (!U16_IS_SURROGATE_LEAD(c) || !U16_IS_TRAIL(unit[1]))
                return false;
            c = U16_GET_SUPPLEMENTARY(c, unit[1]);
            ++unit;
        }
        if (c == u'\\')
            c = u'/';
        if (!put(c, c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4))
            return false;
    }
    buffer[used] = '\0';
    return true;
}

// Goes by way of UTF-16, so an empty path is refused and backslashes turn into slashes here too.
std::optional<std::string> AnsiToNativePath(const char* path)
{
    if (path == nullptr)
        return std::nullopt;
    const std::optional<std::u16string> wide = MultiByteToWide(CP_ACP, path);
    return wide ? WideToNativePath(wide->c_str()) : std::nullopt;
}

// The result has two meanings: the length without terminator once copied, or the size needed with
// it. For "abc", size 4 returns 3, while size 3 returns 4 and leaves the buffer untouched. Success
// is therefore a result below size.
UINT CopyPathResult(const std::u16string& text, LPWSTR buffer, UINT size)
{
    const auto length = static_cast<UINT>(text.size());
    if (buffer == nullptr || size <= length)
        return length + 1;
    text.copy(buffer, length);
    buffer[length] = u'\0';
    return length;
}

}  // namespace qvplatform
