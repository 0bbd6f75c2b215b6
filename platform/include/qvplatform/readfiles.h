// Files read by the wide names that a host gives: the documents and entities
// that the module's parsers read. Kept apart from the umbrella header, as only
// the file input of the parsers uses it.
#pragma once

#include "qvplatform/files.h"
#include "qvplatform/types.h"

using LONGLONG = std::int64_t;
// Only the whole 64-bit value is used.
struct LARGE_INTEGER {
    LONGLONG QuadPart;
};

// Opens the file that a wide name names, to read it: the name reaches the
// system as its UTF-8 bytes, whatever the ANSI code page and the process
// locale, with no limit of its own on the name's length. As every open of
// this layer, it takes a regular file only and never waits: a folder, a FIFO
// or a device fails at once, as a missing file does. INVALID_HANDLE_VALUE on
// failure; the handle is closed with CloseHandle.
QVPLATFORM_API HANDLE OpenFileToRead(LPCWSTR fileName);
// On the handles of OpenFileToRead and CreateFileW. ReadFile reads up to
// bytesToRead bytes (fewer only at the end of the file; 0 there) and takes no
// overlapped structure; FALSE on a failed read or a handle that is not open.
QVPLATFORM_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped);
QVPLATFORM_API BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
