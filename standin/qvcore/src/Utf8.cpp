// QVCORE_WideToUTF8, the host's own conversion with the host's policy: an
// unpaired surrogate becomes U+FFFD, the text ends at its first NUL, and a
// short buffer takes whole characters only. Written here, independent of the
// platform layer's well-formed conversion (qvplatform/utf8.h): it stands for
// the host's library, and the tests read the module's texts through it.
#include <cstdint>

#include "qvcore/qvcore.h"

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads one code point at text[i] and advances i past it; a lone surrogate
// reads as U+FFFD.
char32_t ReadCodePoint(const WCHAR* text, std::size_t& i)
{
    const char32_t unit = text[i++];
    // Looking at text[i] stays within the text, because a NUL ends it and is no low surrogate.
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (IsHighSurrogate(unit) && IsLowSurrogate(text[i])) {
        const char32_t low = text[i++];
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
        return 0xFFFD;
    return unit;
}

int EncodedSize(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

void Encode(char32_t codePoint, char* out)
{
    switch (EncodedSize(codePoint)) {
    case 1:
        out[0] = static_cast<char>(codePoint);
        break;
    case 2:
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        break;
    case 3:
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        break;
    default:
        out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
        break;
    }
}

}  // namespace

QVCORE_API std::int32_t QVCORE_WideToUTF8(char* target, const WCHAR* text, std::int32_t size)
{
    if (size < 0)
        return 0;
    if (text == nullptr)
        text = QV_TEXT("");
    std::int64_t written = 0;
    for (std::size_t i = 0; text[i] != 0;) {
        const char32_t codePoint = ReadCodePoint(text, i);
        const int bytes = EncodedSize(codePoint);
        if (target != nullptr) {
            // A character that does not fit whole is left out, and the text ends before it. size
            // leaves out the NUL written at the end, so the target needs size + 1 bytes.
            if (written + bytes > size)
                break;
            Encode(codePoint, target + written);
        }
        written += bytes;
        // The 64-bit total lets a measurement beyond the 32-bit result be noticed, and it answers
        // 0.
        if (written > INT32_MAX)
            return 0;
    }
    if (target != nullptr)
        target[written] = '\0';
    return static_cast<std::int32_t>(written);
}
