// The platform layer on Windows: the system's own headers, and the little
// glue for what the module spells in a way Windows does not (see
// qvplatform/platform.h).
#pragma once

// Only what the module uses. <objbase.h> (also through <shlwapi.h>) brings
// MSXML's interfaces, whose DOMDocument would collide with Xerces' in the
// sources that use Xerces' namespace; the module uses nothing of MSXML, so its
// header is kept out by its own include guard.
#ifndef __msxml_h__
#define __msxml_h__
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
// The COM headers' macro for declaring interfaces; the module's tests name
// variables "interface".
#undef interface

#include <cstdint>
#include <string>
#include <string_view>

// Exports are listed in module-definition files; a library without one
// exports everything it defines.
#define QVPLATFORM_EXPORTED_SYMBOL
#define QVPLATFORM_API

// WCHAR is wchar_t here, the same type as Xerces' XMLCh in this build.
#define QV_TEXT(literal) L##literal
using WideString = std::basic_string<WCHAR>;
using WideStringView = std::basic_string_view<WCHAR>;

inline constexpr HRESULT MakeHResult(std::uint32_t value) { return static_cast<HRESULT>(value); }

// MinGW-w64's headers overload the interlocked operations for ULONG, as the
// module's counts are; this one reads.
inline ULONG InterlockedRead(const ULONG volatile* value) { return __atomic_load_n(value, __ATOMIC_SEQ_CST); }
