#include "TextConversions.h"

#include <cstdint>

#include "qvcore/qvcore.h"
#include "qvplatform/utf8.h"

namespace qvxml {

std::optional<WideString> Utf8ToUtf16(std::string_view bytes) { return WellFormedUtf8ToWide(bytes); }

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
