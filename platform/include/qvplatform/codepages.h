// Code pages: the ANSI code page, code page information and the conversions
// between UTF-16 and a code page.
#pragma once

#include "qvplatform/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr int MAX_DEFAULTCHAR = 2;
inline constexpr int MAX_LEADBYTES = 12;

struct CPINFO {
    UINT MaxCharSize;
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    BYTE LeadByte[MAX_LEADBYTES];
};

QVPLATFORM_API UINT GetACP();
QVPLATFORM_API BOOL GetCPInfo(UINT codePage, CPINFO* cpInfo);
// Flags of WideCharToMultiByte and MultiByteToWideChar.
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

// Code page N is ICU's "windows-N"; 65001 is UTF-8. As on Windows: a length
// of -1 means NUL-terminated (the terminator is then converted and counted);
// an output size of 0 asks for the size only; a buffer too small fails whole.
// Both return the units written (or needed), 0 on failure.
//
// Characters the code page lacks, and unpaired surrogates, become its
// best-fit character or the default character ('?' or the caller's), noted in
// *usedDefaultChar. With WC_NO_BEST_FIT_CHARS there is no best fit: every
// character either maps exactly (to bytes that MultiByteToWideChar reads back
// as that same character) or becomes the default character, so a file name
// converts exactly or usedDefaultChar says it did not. Other flags are
// ignored. UTF-8, as on Windows, takes no flags and no default character or
// usedDefaultChar; an unpaired surrogate becomes U+FFFD there, which the
// conversion back shows.
QVPLATFORM_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int cchWideChar,
                                       LPSTR multiByteText, int cbMultiByte, LPCSTR defaultChar, BOOL* usedDefaultChar);
// Bytes the code page cannot read become its substitute character (U+FFFD in
// UTF-8), or, with MB_ERR_INVALID_CHARS, fail the call. Other flags are
// ignored; for UTF-8, as on Windows, any other flag fails the call.
QVPLATFORM_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteText, int cbMultiByte,
                                       LPWSTR wideText, int cchWideChar);
