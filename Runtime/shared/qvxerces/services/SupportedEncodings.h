// The encoding names the module supports: the addresses of Xerces' own
// encoding-name constants, in the order in which QV_GetSupportedEncodings
// returns them.
#pragma once

#include <cstddef>

#include <xercesc/util/XercesDefs.hpp>

inline constexpr std::size_t kSupportedEncodingCount = 27;

// Filled before the module entry runs: constant-initialised where Xerces'
// constants have fixed addresses, else (Windows, where they are data imported
// from Xerces' DLL) by a static initialiser, which the runtime runs before
// DllMain.
extern const XMLCh* const g_SupportedEncodings[kSupportedEncodingCount];
