// A runtime-library file stream opened on an ANSI file name. On Windows the
// runtime opens a narrow name in the ANSI code page itself.
#pragma once

#include <fstream>

#include "qvplatform/types.h"

inline void OpenAnsiFileStream(std::ofstream& stream, const char* ansiName, std::ios::openmode mode)
{
    stream.open(ansiName, mode);
}
