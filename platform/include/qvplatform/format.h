// Bounded wide formatted print.
#pragma once

#include <cstdarg>

#include "qvplatform/types.h"

// Writes at most cchDest - 1 characters and a terminator; returns the
// characters written without it (0, writing nothing, when cchDest is below
// 1). Conversions: %s (wide text; null prints "(null)"; %hs narrow ANSI
// text), %c, %d, %i, %u, %x, %X, %p (16 upper-case hex digits), %%, with the
// flags '-', '0' and '#', a width and a precision (for %s the most characters
// taken, for numbers the fewest digits), and the sizes h, l (32 bits, as on
// Windows), ll and I64. An unknown conversion prints its letter.
QVPLATFORM_API int wnsprintfW(LPWSTR dest, int cchDest, LPCWSTR format, ...);
QVPLATFORM_API int wvnsprintfW(LPWSTR dest, int cchDest, LPCWSTR format, std::va_list args);
