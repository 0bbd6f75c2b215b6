// The encoding names the module supports: the addresses of Xerces' own
// encoding-name constants, in the order in which QV_GetSupportedEncodings
// returns them.
#pragma once

#include <cstddef>

#include <xercesc/util/XercesDefs.hpp>

inline constexpr std::size_t kSupportedEncodingCount = 27;

// Constant-initialised: the table holds its entries before any code of the
// module runs, the module entry included.
extern const XMLCh* const g_SupportedEncodings[kSupportedEncodingCount];
