// Loading a shared library by path, as a host loads the module: dlopen and
// dlsym on Linux, LoadLibrary and GetProcAddress on Windows. qvxml's loader
// and the tests' loader are written once over these.
#pragma once

#include <string>

#include "qvplatform/platform.h"

namespace qvhost {

// The library's handle, or null (LibraryError() then says why).
void* OpenLibrary(const std::string& path);
// Null when the library has no such export.
void* LibrarySymbol(void* handle, const char* name);
// False when the system refused (LibraryError() then says why).
bool CloseLibrary(void* handle);
// Whether the library at path is loaded in the process (by anyone).
bool IsLibraryResident(const std::string& path);
// The full file name of the library loaded from path through handle.
WideString LibraryFileName(void* handle, const std::string& path);
// The file version that the library's version information names
// ("1.0.0.0"); empty when there is none or the system cannot read it.
std::string LibraryVersion(void* handle, const std::string& path);
// Why the last open or close failed.
std::string LibraryError();

}  // namespace qvhost
