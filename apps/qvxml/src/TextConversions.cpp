#include "TextConversions.h"

#include <cstdint>

#include "qvcore/qvcore.h"

namespace qvxml {

std::optional<WideString> Utf8ToUtf16(std::string_view bytes)
{
    WideString text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int trailing = 0;
        char32_t codePoint = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            trailing = 1;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            trailing = 2;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            trailing = 3;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i <= static_cast<std::size_t>(trailing))
            return std::nullopt;
        for (int k = 1; k <= trailing; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return std::nullopt;
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            text.push_back(static_cast<WCHAR>(0xD800 + (codePoint >> 10)));
            text.push_back(static_cast<WCHAR>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            text.push_back(static_cast<WCHAR>(codePoint));
        }
        i += static_cast<std::size_t>(trailing) + 1;
    }
    return text;
}

std::string Utf16ToUtf8(const WCHAR* text)
{
    const std::int32_t size = QVCORE_WideToUTF8(nullptr, text, 0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    QVCORE_WideToUTF8(bytes.data(), text, size);
    return bytes;
}

std::string HostStringToUtf8(IQV_HostString* string)
{
    if (string == nullptr)
        return "(null)";
    const WCHAR* text = nullptr;
    string->GetText(&text);
    return Utf16ToUtf8(text);
}

}  // namespace qvxml
