// The platform layer: the Windows, COM and C runtime services that qvxerces
// was written against, provided on Linux.
//
// Every system service the module needs goes through this header, which
// gathers the headers of each area (qvplatform/types.h, com.h, sync.h,
// modules.h, codepages.h, registry.h, files.h, format.h, crt.h); nothing else
// in the module includes system headers or ICU. The one file
// stream call has a header of its own, qvplatform/filestream.h, so that
// <fstream> reaches only the code that uses it; so do the reads of files by
// wide names that the parsers make, qvplatform/readfiles.h. The names and
// signatures follow the Windows API closely, so that a Windows build replaces
// this layer with <windows.h> and the C runtime without touching the module's
// code.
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
//  * Every open takes regular files only and never blocks: a FIFO, a device
//    or a folder fails at once (qvplatform/files.h).
//  * wcslen, wcstombs and the other C runtime names here are overloads for
//    char16_t beside the C library's wchar_t functions, so a bare nullptr
//    argument is ambiguous: cast it to const WCHAR*.
//
// Settings, read from the environment each time a module attaches
// (PlatformAttachModule), or on first use when no module has attached yet:
//   QVX_ANSI_CODEPAGE   the ANSI code page (a number that names no
//                       convertible code page gives 1252); when it is not
//                       set, the code page of the character set of the
//                       locale that LC_ALL, LC_CTYPE or LANG names: 65001 for
//                       UTF-8, a single-byte set's Windows code page where
//                       the layer converts one, else (the C locale too) 1252
//   QVX_REGISTRY_FILE   the file that stores HKEY_CLASSES_ROOT
//                       (default <data>/registry.txt)
//   QVX_WINDOWS_DIR     the Windows directory, used as given
//                       (default <data>/windows, created with its "temp"
//                       folder on first use)
// <data> is $XDG_DATA_HOME/qvxerces, else $HOME/.local/share/qvxerces, else
// /tmp/qvxerces-<uid>. Folders the layer creates are owner-only (0700).
#pragma once

#include "qvplatform/codepages.h"
#include "qvplatform/com.h"
#include "qvplatform/crt.h"
#include "qvplatform/files.h"
#include "qvplatform/format.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/sync.h"
#include "qvplatform/types.h"
