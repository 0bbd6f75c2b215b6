// The platform layer: the Windows, COM and C runtime services that qvxerces
// was written against, provided on Linux.
//
// Every system service the module needs goes through this header; nothing
// else in the module includes system headers or ICU. The names and signatures
// follow the Windows API closely, so that a Windows build replaces this layer
// with <windows.h> and the C runtime without touching the module's code.
//
// Deliberate differences from Windows:
//  * WCHAR is char16_t (the same unit as Xerces' XMLCh).
//  * Locale categories use the Windows C runtime numbers (CRT_LC_*), since
//    the glibc LC_* macros have other values and would collide.
//  * The only formatted print is the bounded wnsprintfW/wvnsprintfW.
//  * File names given to the path functions may use '\' or '/' as the
//    separator; both are taken as '/'. Paths the layer returns use '/'.
//    Wide names reach the system as UTF-8; narrow names (OpenFile) are ANSI
//    code page text, as on Windows.
//  * wcslen, wcstombs and the other C runtime names here are overloads for
//    char16_t beside the C library's wchar_t functions, so a bare nullptr
//    argument is ambiguous: cast it to const WCHAR*.
//
// Settings, read from the environment each time a module attaches
// (PlatformAttachModule), or on first use when no module has attached yet:
//   QVX_ANSI_CODEPAGE   the ANSI code page (default 1252; a number that names
//                       no convertible code page also gives 1252)
//   QVX_REGISTRY_FILE   the file that stores HKEY_CLASSES_ROOT
//                       (default <data>/registry.txt)
//   QVX_WINDOWS_DIR     the Windows directory, used as given
//                       (default <data>/windows, created with its "temp"
//                       folder on first use)
// <data> is $XDG_DATA_HOME/qvxerces, else $HOME/.local/share/qvxerces, else
// /tmp/qvxerces-<uid>. Folders the layer creates are owner-only (0700).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>

// The layer is one shared library for the whole process (as kernel32 and the
// C runtime are on Windows); these are its exported entry points.
#define QVPLATFORM_API __attribute__((visibility("default")))

// ---------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using ULONG64 = std::uint64_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
using HRESULT = std::int32_t;
using LSTATUS = LONG;
using REGSAM = DWORD;
using WCHAR = char16_t;
using OLECHAR = WCHAR;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPOLESTR = OLECHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HANDLE = void*;
using HFILE = int;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// ---------------------------------------------------------------------------
// HRESULT
// ---------------------------------------------------------------------------
inline constexpr HRESULT MakeHResult(std::uint32_t value) { return static_cast<HRESULT>(value); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);

inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// ---------------------------------------------------------------------------
// GUID, IUnknown, IClassFactory
// ---------------------------------------------------------------------------
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// COM interfaces are abstract classes whose virtual functions stand in slot
// order. They have no virtual destructor, so that the table holds exactly the
// interface's methods; the protected destructor keeps anyone from deleting an
// object through an interface pointer.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};

// Text form of a class identifier: 38 characters, upper-case hexadecimal in
// braces. The result is freed with CoTaskMemFree.
QVPLATFORM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
// Writes the same text into a caller's buffer; returns the characters written
// including the terminator, or 0 when cchMax is too small.
QVPLATFORM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
QVPLATFORM_API void CoTaskMemFree(void* pv);

// ---------------------------------------------------------------------------
// Interlocked operations and critical sections
// ---------------------------------------------------------------------------
// Each returns the value after the change.
inline LONG InterlockedIncrement(LONG volatile* addend) { return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* addend) { return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline ULONG InterlockedIncrement(ULONG volatile* addend) { return __atomic_add_fetch(addend, 1u, __ATOMIC_SEQ_CST); }
inline ULONG InterlockedDecrement(ULONG volatile* addend) { return __atomic_sub_fetch(addend, 1u, __ATOMIC_SEQ_CST); }
inline ULONG InterlockedRead(const ULONG volatile* value) { return __atomic_load_n(value, __ATOMIC_SEQ_CST); }

// A recursive lock, as on Windows. The storage is opaque here so that this
// header need not pull in the system's thread headers.
struct CRITICAL_SECTION {
    alignas(8) unsigned char opaque[64];
};
QVPLATFORM_API void InitializeCriticalSection(CRITICAL_SECTION* cs);
QVPLATFORM_API void DeleteCriticalSection(CRITICAL_SECTION* cs);
QVPLATFORM_API void EnterCriticalSection(CRITICAL_SECTION* cs);
QVPLATFORM_API void LeaveCriticalSection(CRITICAL_SECTION* cs);

// ---------------------------------------------------------------------------
// Modules, entry points and string-table resources
// ---------------------------------------------------------------------------
struct PLATFORM_MODULE;
using HMODULE = PLATFORM_MODULE*;
using HINSTANCE = HMODULE;

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

// One string of a module's string table. The text carries no terminator of
// its own: length is its only end.
struct STRINGTABLE_ENTRY {
    UINT id;
    const WCHAR* text;
    int length;
};
struct MODULE_RESOURCES {
    const STRINGTABLE_ENTRY* strings;
    std::size_t stringCount;
};

// Called by the loader glue (qvplatform/dllentry.h) when a shared library is
// loaded: reads the settings anew, finds the library's path from an address
// inside it and gives the library its module handle.
QVPLATFORM_API HMODULE PlatformAttachModule(const void* addressInModule, const MODULE_RESOURCES* resources);
QVPLATFORM_API void PlatformDetachModule(HMODULE module);

// Returns the number of characters copied, without the terminator; the text is
// cut (and terminated) when the buffer is too small. A null module is the
// program itself; a module that is not attached gives 0.
QVPLATFORM_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR filename, DWORD size);

// With cchBufferMax 0, *reinterpret_cast<const WCHAR**>(buffer) receives a
// read-only pointer to the resource text, which has no terminator. Otherwise
// at most cchBufferMax - 1 characters are copied and terminated. Returns the
// length in characters, 0 when the module has no string of that id.
QVPLATFORM_API int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int cchBufferMax);

// ---------------------------------------------------------------------------
// Code pages
// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
// Registry (HKEY_CLASSES_ROOT only), stored in one file
// ---------------------------------------------------------------------------
struct PLATFORM_REGISTRY_KEY;
using HKEY = PLATFORM_REGISTRY_KEY*;
QVPLATFORM_API extern HKEY const HKEY_CLASSES_ROOT;

inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_OUTOFMEMORY = 14;
inline constexpr LSTATUS ERROR_WRITE_FAULT = 29;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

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
QVPLATFORM_API LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                       REGSAM desired, void* securityAttributes, HKEY* result,
                                       DWORD* disposition);
QVPLATFORM_API LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result);
QVPLATFORM_API LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);
QVPLATFORM_API LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise).
QVPLATFORM_API LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
QVPLATFORM_API LSTATUS RegCloseKey(HKEY key);

// ---------------------------------------------------------------------------
// Directories, temporary files and files
// ---------------------------------------------------------------------------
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

QVPLATFORM_API HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
QVPLATFORM_API BOOL CloseHandle(HANDLE handle);

// The old HFILE calls. An HFILE is a file descriptor, so a handle opened by one
// library (QVCORE) is usable by another (the module).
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
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    char szPathName[OFS_MAXPATHNAME];
};

// Opens (OF_READ, OF_WRITE, OF_READWRITE) or creates and empties (OF_CREATE)
// a file; fills the status record; HFILE_ERROR on failure. The name is in the
// ANSI code page, as on Windows.
QVPLATFORM_API HFILE OpenFile(LPCSTR fileName, OFSTRUCT* reOpenBuff, UINT style);
// _lread and _lwrite return the bytes done, or HFILE_ERROR (as UINT) on
// failure; _llseek the new position or HFILE_ERROR; _lclose 0 or HFILE_ERROR.
QVPLATFORM_API UINT _lread(HFILE file, void* buffer, UINT bytes);
QVPLATFORM_API UINT _lwrite(HFILE file, const char* buffer, UINT bytes);
QVPLATFORM_API LONG _llseek(HFILE file, LONG offset, int origin);
QVPLATFORM_API HFILE _lclose(HFILE file);

// ---------------------------------------------------------------------------
// Formatted print
// ---------------------------------------------------------------------------
// Bounded wide formatted print: writes at most cchDest - 1 characters and a
// terminator; returns the characters written without it (0, writing nothing,
// when cchDest is below 1). Conversions: %s (wide text; null prints
// "(null)"; %hs narrow ANSI text), %c, %d, %i, %u, %x, %X, %p (16 upper-case
// hex digits), %%, with the flags '-', '0' and '#', a width and a precision
// (for %s the most characters taken, for numbers the fewest digits), and the
// sizes h, l (32 bits, as on Windows), ll and I64. An unknown conversion
// prints its letter.
QVPLATFORM_API int wnsprintfW(LPWSTR dest, int cchDest, LPCWSTR format, ...);
QVPLATFORM_API int wvnsprintfW(LPWSTR dest, int cchDest, LPCWSTR format, std::va_list args);

// ---------------------------------------------------------------------------
// C runtime library
// ---------------------------------------------------------------------------
// Locale categories, numbered as the Windows C runtime numbers them.
inline constexpr int CRT_LC_ALL = 0;
inline constexpr int CRT_LC_COLLATE = 1;
inline constexpr int CRT_LC_CTYPE = 2;
inline constexpr int CRT_LC_MONETARY = 3;
inline constexpr int CRT_LC_NUMERIC = 4;
inline constexpr int CRT_LC_TIME = 5;
inline constexpr int CRT_LC_MIN = CRT_LC_ALL;
inline constexpr int CRT_LC_MAX = CRT_LC_TIME;

// The module's runtime locale, one for the process; every category starts
// as "C". Known names: "C", ".<code page>" for a code page the layer can
// convert, ".ACP" and "" (both the ANSI code page); a code page name is
// reported as "." and its number (".ACP" gives ".1252"). A null locale
// queries. Returns the name in force (a composite
// "LC_COLLATE=..;LC_CTYPE=..;LC_MONETARY=..;LC_NUMERIC=..;LC_TIME=.." for
// LC_ALL when the categories differ; LC_ALL also accepts that composite), or
// null for a bad category or a name that is refused; a refused name changes
// nothing. The returned text stays valid until the next call.
QVPLATFORM_API const WCHAR* _wsetlocale(int category, const WCHAR* locale);

// Converts in the code page of the locale's LC_CTYPE category ("C": code units
// up to 0xFF as single bytes). Writes at most count bytes, never part of a
// character, and a terminator only when there is room. Returns the bytes
// written without the terminator (or, with a null dest, the bytes needed), or
// static_cast<size_t>(-1) when a character has no exact mapping (nothing is
// substituted, no best fit) or the text holds an unpaired surrogate.
QVPLATFORM_API std::size_t wcstombs(char* dest, const WCHAR* source, std::size_t count);

QVPLATFORM_API WCHAR* _wcsdup(const WCHAR* text);  // freed with free()
QVPLATFORM_API int _wcsicmp(const WCHAR* a, const WCHAR* b);
QVPLATFORM_API std::size_t wcslen(const WCHAR* text);

QVPLATFORM_API std::FILE* _wfopen(const WCHAR* fileName, const WCHAR* mode);
// Opens a runtime-library file stream on a name in the ANSI code page, the way
// the Windows runtime opens a narrow name, so that it names the same file as
// the wide name it was converted from. On failure the stream is left closed,
// with its failure bit set.
QVPLATFORM_API void OpenAnsiFileStream(std::ofstream& stream, const char* ansiName, std::ios::openmode mode);
QVPLATFORM_API long _filelength(int fd);
QVPLATFORM_API int _fileno(std::FILE* stream);
QVPLATFORM_API int _wremove(const WCHAR* fileName);

// ---------------------------------------------------------------------------
// Fault injection, for tests
// ---------------------------------------------------------------------------
enum class PlatformFault {
    Allocation,     // the module's allocator asks before each allocation; _wcsdup too
    FileOpen,       // OpenFile, CreateFileW, _wfopen, OpenAnsiFileStream, GetTempFileNameW (unique 0)
    FileWrite,      // _lwrite (writes nothing and returns 0)
    RegistryWrite,  // RegCreateKeyExW, RegSetValueExW, RegDeleteKeyW
    Count
};

// After `successes` more successful operations of that kind, every further one
// fails until the fault is cleared. A negative number clears it.
QVPLATFORM_API void PlatformInjectFault(PlatformFault fault, int successes);
QVPLATFORM_API void PlatformClearFaults();
// Counts one operation of that kind; false when it must fail.
QVPLATFORM_API bool PlatformOperationMayProceed(PlatformFault fault);
