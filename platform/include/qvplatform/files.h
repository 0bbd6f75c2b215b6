// The Windows and temporary directories, temporary files, CreateFileW handles
// and the old HFILE calls.
#pragma once

#include "qvplatform/types.h"

inline constexpr DWORD MAX_PATH = 260;

QVPLATFORM_API UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
// $TMPDIR (else /tmp) with a trailing '/'. Both return the characters copied
// without the terminator, or, when the buffer is too small, the size needed
// including it. Paths this layer returns use '/' only.
QVPLATFORM_API DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// With unique 0, creates a new empty file "<path>/<prefix up to 3>XXXX.TMP"
// (XXXX four upper-case hex digits) exclusively, readable and writable by its
// owner only, and returns the number used; 0 on failure. With another unique
// number, only makes the name. The buffer must hold MAX_PATH characters.
QVPLATFORM_API UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

// Every open of this layer (CreateFileW, OpenFile, _wfopen,
// OpenAnsiFileStream, the registry's store) takes regular files only and never
// blocks: a folder, a FIFO or a device fails at once, as a name in a missing
// folder fails, and a FIFO is not waited on for its other end. The handles
// returned block as usual.
QVPLATFORM_API HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
QVPLATFORM_API BOOL CloseHandle(HANDLE handle);

// The old HFILE calls. An HFILE is a file descriptor, so a handle opened by one
// library (QVCORE) is usable by another (the module).
using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;
inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_WRITE = 0x0001;
inline constexpr UINT OF_READWRITE = 0x0002;
inline constexpr UINT OF_CREATE = 0x1000;
inline constexpr int FILE_BEGIN = 0;
inline constexpr int FILE_CURRENT = 1;
inline constexpr int FILE_END = 2;
inline constexpr int OFS_MAXPATHNAME = 128;

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;  // a system error code (ERROR_*) when the open failed
    WORD Reserved1;
    WORD Reserved2;
    char szPathName[OFS_MAXPATHNAME];
};

// Opens (OF_READ, OF_WRITE, OF_READWRITE) or creates and empties (OF_CREATE)
// a file; fills the status record; HFILE_ERROR on failure (ERROR_ACCESS_DENIED
// for what is not a regular file). The name is in the ANSI code page, as on
// Windows.
QVPLATFORM_API HFILE OpenFile(LPCSTR fileName, OFSTRUCT* reOpenBuff, UINT style);
// _lread and _lwrite return the bytes done, or HFILE_ERROR (as UINT) on
// failure; _llseek the new position or HFILE_ERROR; _lclose 0 or HFILE_ERROR.
QVPLATFORM_API UINT _lread(HFILE file, void* buffer, UINT bytes);
QVPLATFORM_API UINT _lwrite(HFILE file, const char* buffer, UINT bytes);
QVPLATFORM_API LONG _llseek(HFILE file, LONG offset, int origin);
QVPLATFORM_API HFILE _lclose(HFILE file);

// ---- Replacing a file whole ---------------------------------------------------
// A write that must leave either the whole new text or the old file: the text
// goes to a new file beside the target, which takes the target's place only
// once it is complete. Beginning follows a symbolic link to the file it names
// and gives the new file that file's permission bits, owner and group.
struct FILE_REPLACEMENT {
    char target[4096];       // the file replaced, a symbolic link followed
    char replacement[4096];  // the new file beside it; empty once used or removed
    int descriptor;          // open on the new file until it is used or removed
};
// TRUE with a new empty file beside fileName's file. FALSE, with nothing made,
// when fileName names something other than a regular file that can be
// written, a symbolic link that leads nowhere, a file of several names (hard
// links, which must all keep naming it) or a file whose owner the new file
// cannot take, or when no file can be made in its folder: the caller then
// writes in place. Asks the TemporaryFile fault, then FileOpen.
QVPLATFORM_API BOOL BeginFileReplacement(LPCWSTR fileName, FILE_REPLACEMENT* replacement);
// Puts the new file in the target's place in one step. FALSE when it cannot:
// the target stays as it was and the new file is removed.
QVPLATFORM_API BOOL CommitFileReplacement(FILE_REPLACEMENT* replacement);
// Removes the new file when it was not put in place; never allocates or
// throws, so that a cleanup path may call it.
QVPLATFORM_API void AbandonFileReplacement(FILE_REPLACEMENT* replacement) noexcept;
