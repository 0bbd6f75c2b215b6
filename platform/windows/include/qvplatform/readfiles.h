// Files read by the wide names that a host gives: the documents and entities
// that the module's parsers read. ReadFile, GetFileSizeEx and CloseHandle are
// the system's.
#pragma once

#include "qvplatform/types.h"

// Opens the file that a wide name names, to read it, as Xerces' own file
// manager opens it: by the wide name itself (no ANSI name, so none of
// OpenFile's limits), shared for reading, a "/C:/..." or "//server/..." path
// (as file URLs give) without its first slash. Only a file on disk is kept:
// a pipe or a character device (CreateFileW opens either without waiting) is
// closed again and fails as a file that cannot be read; a folder does not
// open at all. INVALID_HANDLE_VALUE on failure.
inline HANDLE OpenFileToRead(LPCWSTR fileName)
{
    if (fileName == nullptr)
        return INVALID_HANDLE_VALUE;
    // Xerces' rule, for names longer than three characters only.
    const bool slashFirst = fileName[0] == L'/' && fileName[1] != 0 && fileName[2] != 0 && fileName[3] != 0;
    const WCHAR second = slashFirst ? fileName[1] : 0;
    const bool driveAfterSlash =
        slashFirst && fileName[2] == L':' && ((second >= L'A' && second <= L'Z') || (second >= L'a' && second <= L'z'));
    const bool serverAfterSlash = slashFirst && second == fileName[2] && (second == L'/' || second == L'\\');
    const HANDLE file = CreateFileW(driveAfterSlash || serverAfterSlash ? fileName + 1 : fileName, GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE || GetFileType(file) == FILE_TYPE_DISK)
        return file;
    CloseHandle(file);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}
