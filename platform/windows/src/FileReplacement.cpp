// Replacing a file whole on Windows: a new file beside the target, made by
// GetTempFileNameW, put in place by ReplaceFileW (which keeps the target's
// attributes and security) or, for a new target, by MoveFileExW. Putting in
// place and removing use only the replacement's fixed buffers.
#include "qvplatform/platform.h"

#include <cwchar>

namespace {

// The file a write of fileName changes: a symbolic link's final file, else
// the full path. False when there is none that can be written as it is.
bool ResolveTarget(LPCWSTR fileName, FILE_REPLACEMENT& replacement)
{
    const DWORD attributes = GetFileAttributesW(fileName);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return false;
        const DWORD length = GetFullPathNameW(fileName, MAX_PATH, replacement.target, nullptr);
        replacement.targetExists = FALSE;
        return length != 0 && length < MAX_PATH;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return false;
    // What is replaced must be a disk file that can be written as it is.
    const HANDLE file = CreateFileW(fileName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool resolved = GetFileType(file) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION information{};
    // A file of several names is rewritten in place, so that all of them
    // keep naming it.
    resolved = resolved && GetFileInformationByHandle(file, &information) && information.nNumberOfLinks <= 1;
    if (resolved) {
        const DWORD length = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                                 ? GetFinalPathNameByHandleW(file, replacement.target, MAX_PATH, FILE_NAME_NORMALIZED)
                                 : GetFullPathNameW(fileName, MAX_PATH, replacement.target, nullptr);
        resolved = length != 0 && length < MAX_PATH;
    }
    CloseHandle(file);
    replacement.targetExists = TRUE;
    return resolved;
}

}  // namespace

BOOL BeginFileReplacement(LPCWSTR fileName, FILE_REPLACEMENT* replacement)
{
    if (replacement == nullptr)
        return FALSE;
    *replacement = FILE_REPLACEMENT{};
    if (fileName == nullptr || !ResolveTarget(fileName, *replacement))
        return FALSE;
    WCHAR folder[MAX_PATH];
    std::wcscpy(folder, replacement->target);
    WCHAR* const backslash = std::wcsrchr(folder, L'\\');
    WCHAR* const slash = std::wcsrchr(folder, L'/');
    WCHAR* const separator = backslash > slash ? backslash : slash;
    if (separator == nullptr)
        return FALSE;
    separator[1] = L'\0';
    // Creates the new file; fails where no file can be made in the folder.
    if (GetTempFileNameW(folder, L"qvx", 0, replacement->replacement) == 0) {
        replacement->replacement[0] = L'\0';
        return FALSE;
    }
    return TRUE;
}

BOOL CommitFileReplacement(FILE_REPLACEMENT* replacement)
{
    if (replacement == nullptr || replacement->replacement[0] == L'\0')
        return FALSE;
    const bool replaced =
        (replacement->targetExists && ReplaceFileW(replacement->target, replacement->replacement, nullptr,
                                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
        MoveFileExW(replacement->replacement, replacement->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        AbandonFileReplacement(replacement);
        return FALSE;
    }
    replacement->replacement[0] = L'\0';
    return TRUE;
}

void AbandonFileReplacement(FILE_REPLACEMENT* replacement) noexcept
{
    if (replacement == nullptr || replacement->replacement[0] == L'\0')
        return;
    DeleteFileW(replacement->replacement);
    replacement->replacement[0] = L'\0';
}
