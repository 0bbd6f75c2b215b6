// Moving texts between the command line (UTF-8) and host strings (UTF-16).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qvxerces/QVHostInterfaces.h"

namespace qvxml {

// UTF-16 of UTF-8 bytes, well-formed only (WellFormedUtf8ToWide of the
// platform layer): nothing for bytes that are not well-formed UTF-8
// (overlong forms, surrogates and values above U+10FFFF included).
std::optional<WideString> Utf8ToUtf16(std::string_view bytes);
// UTF-8 of a UTF-16 text, by QVCORE, as a host prints the module's texts:
// QVCORE's policy (an unpaired surrogate becomes U+FFFD, the text ends at its
// first NUL), not the platform layer's.
std::string Utf16ToUtf8(const WCHAR* text);
// The text of a host string as UTF-8; "(null)" for a null string.
std::string HostStringToUtf8(IQV_HostString* string);

}  // namespace qvxml
