// QVCORE, the host's support library, as qvxerces calls it: memory pools with
// their blocks and wide strings, lists with a cursor, host texts by number,
// UTF-8 conversion, host strings, file opening and the date and time.
//
// This is the module's side of the contract: the host's library implements
// it (on Windows imported by ordinal; each declaration names its ordinal), and
// so does the stand-in QVCORE of the tests, which exports it by name on Linux
// and by those ordinals on Windows. Every flags argument is the allocation
// flags that the pool's owner keeps (0 for a pool the module made).
//
// The host contract, for a host's build engineer: the host's QVCORE is one
// shared library that the module finds when it is loaded (libqvcore.so on
// Linux, found on the host's own library path: the module's run path holds
// only its own folder; qvcore.dll on Windows, beside the host's program or
// on its search path). It exports, with C linkage, every function declared
// below, with these parameters and results: on Linux by its name; on Windows
// at the ordinal that its declaration's comment names, which is how the
// module imports it (a name may be exported beside the ordinal, but is not
// used). The host registers its object factory (QV_SetObjectFactory) before
// it calls anything else of the module. The stand-in QVCORE that comes with
// qvxml is no part of this: a host never ships it.
//
// Where the real library leaves it open, the module never relies on more than
// is written here: a failed allocation may give a null block, so callers
// check. A wrong handle (a null or destroyed pool or list, a block that the
// pool does not own) is a caller's fault; the stand-in counts it as a misuse.
#pragma once

#include <cstdint>

#include "qvplatform/platform.h"
#include "qvxerces/QVHostInterfaces.h"

#define QVCORE_API extern "C" QVPLATFORM_EXPORTED_SYMBOL

struct QVCORE_POOL_;
struct QVCORE_LIST_;
using QVCORE_POOL = QVCORE_POOL_*;
using QVCORE_LIST = QVCORE_LIST_*;
using QVCORE_LISTPOS = void*;

inline constexpr int QVCORE_DATETIME_CHARS = 20;

// Pools: every block and copy belongs to one pool. Blocks come zero-filled;
// destroying a pool frees the blocks still in it.
QVCORE_API QVCORE_POOL QVCORE_PoolCreate(std::uint32_t flags);                                  // ordinal 3
QVCORE_API void QVCORE_PoolDestroy(QVCORE_POOL pool);                                           // ordinal 4
QVCORE_API void* QVCORE_PoolAlloc(QVCORE_POOL pool, std::uint32_t bytes, std::uint32_t flags);  // ordinal 5
// A null block is ignored.
QVCORE_API void QVCORE_PoolFree(QVCORE_POOL pool, void* block);  // ordinal 6
// Keeps the contents (a grown part is zero-filled); a null block allocates. On
// failure gives null and the old block stays as it was.
QVCORE_API void* QVCORE_PoolRealloc(QVCORE_POOL pool, void* block, std::uint32_t bytes,
                                    std::uint32_t flags);  // ordinal 9
// NUL-terminated copies of a wide text (a null text gives null).
QVCORE_API WCHAR* QVCORE_PoolDupString(QVCORE_POOL pool, const WCHAR* text, std::uint32_t flags);  // ordinal 37
QVCORE_API WCHAR* QVCORE_PoolDupText(QVCORE_POOL pool, const WCHAR* text, std::uint32_t flags);    // ordinal 74
QVCORE_API WCHAR* QVCORE_PoolDupValue(QVCORE_POOL pool, const WCHAR* text, std::uint32_t flags);   // ordinal 75
// Appends text at *length (in characters), growing *buffer (null at first) and
// *capacity (in characters) as needed; leaves a NUL after the text. A null
// text appends nothing (but a buffer is still made). When the buffer cannot
// grow, nothing changes.
QVCORE_API void QVCORE_PoolAppendText(QVCORE_POOL pool, std::uint32_t flags, WCHAR** buffer, std::uint32_t* capacity,
                                      std::uint32_t* length,
                                      const WCHAR* text);  // ordinal 76

// Files: style OF_READWRITE (2) opens, OF_CREATE | OF_READWRITE (0x1002)
// creates or empties. A handle for the HFILE calls, or HFILE_ERROR. A relative
// path (such as a bare file name) is taken from the current folder; status may
// be null. The path reaches the platform's OpenFile in the ANSI code page.
QVCORE_API HFILE QVCORE_OpenFile(const WCHAR* path, OFSTRUCT* status, std::uint32_t style);  // ordinal 112

// Lists of opaque elements with one cursor. The cursor stands on an element
// or on no element (after ListCreate, after stepping past either end, after
// removing the last element). From no element, Next gives the first element
// and Previous the last; stepping past an end gives null and leaves the cursor
// on no element. Append does not move the cursor. The list keeps its nodes
// itself: the pool argument of ListCreate is not used for them.
QVCORE_API QVCORE_LIST QVCORE_ListCreate(QVCORE_POOL pool, std::uint32_t flags);  // ordinal 215
QVCORE_API void QVCORE_ListDestroy(QVCORE_LIST list);                             // ordinal 205
QVCORE_API void QVCORE_ListAppend(QVCORE_LIST list, void* element);               // ordinal 214
QVCORE_API void* QVCORE_ListFirst(QVCORE_LIST list);                              // ordinal 218
QVCORE_API void* QVCORE_ListNext(QVCORE_LIST list);                               // ordinal 207
QVCORE_API void* QVCORE_ListPrevious(QVCORE_LIST list);                           // ordinal 208
QVCORE_API void* QVCORE_ListCurrent(QVCORE_LIST list);                            // ordinal 220
// Removes the element under the cursor, which moves to the element that
// followed (no element when it was the last); with no element under the
// cursor, nothing happens.
QVCORE_API void QVCORE_ListRemoveCurrent(QVCORE_LIST list);  // ordinal 212
// A position names one element of the list (by a serial number, never reused)
// or, when null, no element. Setting the position of an element that was
// removed since puts the cursor on no element.
QVCORE_API QVCORE_LISTPOS QVCORE_ListGetPosition(QVCORE_LIST list);                 // ordinal 222
QVCORE_API void QVCORE_ListSetPosition(QVCORE_LIST list, QVCORE_LISTPOS position);  // ordinal 223

// Fills both buffers (QVCORE_DATETIME_CHARS wide characters each) with the
// local date as "YYYY-MM-DD" and time as "HH:MM:SS"; a null buffer is skipped.
QVCORE_API void QVCORE_GetDateTimeText(WCHAR* date, WCHAR* time);  // ordinal 256

// A new host string with one reference holding a copy of text (a null text
// gives an empty string); negative on failure (*result null).
QVCORE_API HRESULT QVCORE_CreateString(const WCHAR* text, IQV_HostString** result);  // ordinal 472

// A host text by number; never null (an unknown id gives an empty text).
QVCORE_API const WCHAR* QVCORE_GetResourceText(std::uint32_t id);  // ordinal 767

// (null, text, 0) gives the UTF-8 byte count n without the terminator;
// (n + 1 bytes, text, n) writes the bytes and a NUL and returns n. A smaller
// size writes only the characters that fit whole in it (and the NUL) and gives
// their byte count. Surrogate pairs become 4 bytes, lone surrogates U+FFFD
// (3 bytes). A null text counts as empty; a negative size gives 0.
QVCORE_API std::int32_t QVCORE_WideToUTF8(char* target, const WCHAR* text, std::int32_t size);  // ordinal 940
