// Code pages: the ANSI code page, code page information and the conversion
// from UTF-16.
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
// As on Windows: cchWideChar -1 means NUL-terminated (the terminator is then
// converted and counted); cbMultiByte 0 asks for the size only; a buffer too
// small fails whole. Characters the code page lacks (and unpaired surrogates)
// become its best-fit character or the default character ('?' or the
// caller's), noted in *usedDefaultChar; in UTF-8 they become U+FFFD, and a
// default character or usedDefaultChar must not be given. Code page N is
// ICU's "windows-N"; 65001 is UTF-8. Returns the bytes written (or needed),
// 0 on failure. Flags are ignored.
QVPLATFORM_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int cchWideChar,
                                       LPSTR multiByteText, int cbMultiByte, LPCSTR defaultChar,
                                       BOOL* usedDefaultChar);
