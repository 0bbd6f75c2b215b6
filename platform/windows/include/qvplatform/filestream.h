// A runtime-library file stream opened on an ANSI file name. On Windows the
// runtime opens a narrow name in the ANSI code page itself.
#pragma once

#include <fstream>

#include "qvplatform/platform.h"

inline void OpenAnsiFileStream(std::ofstream& stream, const char* ansiName, std::ios::openmode mode)
{
    stream.open(ansiName, mode);
}

// Opens the stream on the new file of a replacement (qvplatform/platform.h),
// by its wide name.
inline void OpenReplacementStream(std::ofstream& stream, const FILE_REPLACEMENT& replacement, std::ios::openmode mode)
{
    stream.open(replacement.replacement, mode);
}
