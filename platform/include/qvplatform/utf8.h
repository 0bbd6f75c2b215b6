// UTF-8 and UTF-16 with one policy, well-formed only: a conversion either
// takes every character exactly or gives nothing. Kept apart from the umbrella
// header, as only the programs and the layer's own path names use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qvplatform/types.h"

// Well-formed only: nothing is replaced. UTF-8 that is not well-formed (a
// byte that starts no sequence, a sequence cut short, an overlong form, an
// encoded surrogate, a value above U+10FFFF) and UTF-16 with an unpaired
// surrogate give no result. NUL is a character like any other: the lengths
// of the views are the texts' lengths. The same on Windows, over the system's
// conversions that refuse invalid characters.
QVPLATFORM_API std::optional<WideString> WellFormedUtf8ToWide(std::string_view bytes);
QVPLATFORM_API std::optional<std::string> WellFormedWideToUtf8(WideStringView text);
