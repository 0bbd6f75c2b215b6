// UTF-8 and UTF-16 with one policy, well-formed only (the Linux layer's
// qvplatform/utf8.h says what it is): here the system's conversions with the
// flags that refuse invalid characters.
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "qvplatform/types.h"

// Calls the system twice, first for the size and then for the text. An empty text returns early
// because the system call fails on a length of zero.
inline std::optional<WideString> WellFormedUtf8ToWide(std::string_view bytes)
{
    if (bytes.empty())
        return WideString();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    // The length is passed explicitly, so the size counts no terminator and zero bytes inside the
    // text are converted like others. Ill-formed input yields 0 here, before anything is
    // allocated.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    WideString text(static_cast<std::size_t>(size), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, text.data(), size) != size)
        return std::nullopt;
    return text;
}

// Mirrors the conversion above: an unpaired surrogate makes the sizing call return 0, which
// becomes nullopt.
inline std::optional<std::string> WellFormedWideToUtf8(WideStringView text)
{
    if (text.empty())
        return std::string();
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::nullopt;
    // Holds exactly the size reported, so the second call must return that same number.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, bytes.data(), size, nullptr, nullptr) !=
        size)
        return std::nullopt;
    return bytes;
}
