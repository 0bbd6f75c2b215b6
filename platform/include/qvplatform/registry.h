// The registry: HKEY_CLASSES_ROOT only, stored in one file.
#pragma once

#include "qvplatform/types.h"

using REGSAM = DWORD;

struct PLATFORM_REGISTRY_KEY;
using HKEY = PLATFORM_REGISTRY_KEY*;
QVPLATFORM_API extern HKEY const HKEY_CLASSES_ROOT;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;

// Key and value names compare without regard to case; a null or empty value
// name is the key's default value. Subkey paths are joined with '\'. As on
// Windows, a handle allows what its access mask asks for: reading values needs
// KEY_QUERY_VALUE (in KEY_READ), setting them KEY_SET_VALUE and creating
// subkeys KEY_CREATE_SUB_KEY (both in KEY_WRITE). Every call works on the
// stored file directly, so other processes see a change at once; a handle
// whose key was deleted meanwhile gives ERROR_KEY_DELETED.
//
// The Windows registry's limits hold: key names of at most 255 characters,
// value names of at most 16383, and keys at most 512 levels below
// HKEY_CLASSES_ROOT. Creating or setting beyond them gives
// ERROR_INVALID_PARAMETER; opening or querying finds nothing there. A store
// file that is not a whole registry, or goes beyond the limits, is damaged:
// it reads as empty, and the next change moves it aside to "<file>.damaged"
// and stores a new one.
QVPLATFORM_API LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                       REGSAM desired, void* securityAttributes, HKEY* result, DWORD* disposition);
QVPLATFORM_API LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result);
QVPLATFORM_API LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                      DWORD cbData);
QVPLATFORM_API LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                                        DWORD* cbData);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise).
QVPLATFORM_API LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
QVPLATFORM_API LSTATUS RegCloseKey(HKEY key);
