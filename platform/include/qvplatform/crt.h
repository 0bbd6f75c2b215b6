// The C runtime library: the locale, wide strings and file functions.
#pragma once

#include <cstddef>
#include <cstdio>

#include "qvplatform/types.h"

// Locale categories, numbered as the Windows C runtime numbers them.
inline constexpr int CRT_LC_ALL = 0;
inline constexpr int CRT_LC_COLLATE = 1;
inline constexpr int CRT_LC_CTYPE = 2;
inline constexpr int CRT_LC_MONETARY = 3;
inline constexpr int CRT_LC_NUMERIC = 4;
inline constexpr int CRT_LC_TIME = 5;
inline constexpr int CRT_LC_MIN = CRT_LC_ALL;
inline constexpr int CRT_LC_MAX = CRT_LC_TIME;

// The module's runtime locale, one for the process; every category starts
// as "C". Known names: "C", ".<code page>" for a code page the layer can
// convert, ".ACP" and "" (both the ANSI code page); a code page name is
// reported as "." and its number (".ACP" gives ".1252"). A null locale
// queries. Returns the name in force (a composite
// "LC_COLLATE=..;LC_CTYPE=..;LC_MONETARY=..;LC_NUMERIC=..;LC_TIME=.." for
// LC_ALL when the categories differ; LC_ALL also accepts that composite), or
// null for a bad category or a name that is refused; a refused name changes
// nothing. Any thread may set and query at once. As in the Windows runtime,
// the returned text is the calling thread's own: it stays valid and unchanged,
// whatever other threads do, until this thread's next call for the same
// category.
QVPLATFORM_API const WCHAR* _wsetlocale(int category, const WCHAR* locale);

// Converts in the code page of the locale's LC_CTYPE category ("C": code units
// up to 0xFF as single bytes). Writes at most count bytes, never part of a
// character, and a terminator only when there is room. Returns the bytes
// written without the terminator (or, with a null dest, the bytes needed), or
// static_cast<size_t>(-1) when a character has no exact mapping (nothing is
// substituted, no best fit) or the text holds an unpaired surrogate.
QVPLATFORM_API std::size_t wcstombs(char* dest, const WCHAR* source, std::size_t count);

QVPLATFORM_API WCHAR* _wcsdup(const WCHAR* text);  // freed with free()
QVPLATFORM_API int _wcsicmp(const WCHAR* a, const WCHAR* b);
QVPLATFORM_API std::size_t wcslen(const WCHAR* text);

// Opens a regular file only, without blocking (see qvplatform/files.h): a
// folder, a FIFO or a device gives null.
QVPLATFORM_API std::FILE* _wfopen(const WCHAR* fileName, const WCHAR* mode);
QVPLATFORM_API long _filelength(int fd);
QVPLATFORM_API int _fileno(std::FILE* stream);
QVPLATFORM_API int _wremove(const WCHAR* fileName);
