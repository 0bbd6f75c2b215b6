// A runtime-library file stream opened on an ANSI file name. Kept apart from
// the umbrella header so that only the code that opens such a stream pulls in
// <fstream>.
#pragma once

#include <fstream>

#include "qvplatform/files.h"
#include "qvplatform/types.h"

// Opens the stream on a name in the ANSI code page, the way the Windows
// runtime opens a narrow name, so that it names the same file as the wide
// name it was converted from. As every open of this layer, it takes a regular
// file only and never blocks: the file is opened without waiting and checked,
// and the stream then opens that same file through the checked descriptor
// (/proc/self/fd), never the path again. On failure (a folder, a FIFO, a
// device) the stream is left closed, with its failure bit set.
QVPLATFORM_API void OpenAnsiFileStream(std::ofstream& stream, const char* ansiName, std::ios::openmode mode);

// Opens the stream on the new file of a replacement (qvplatform/files.h), as
// OpenAnsiFileStream opens a file, without opening anything by its path.
QVPLATFORM_API void OpenReplacementStream(std::ofstream& stream, const FILE_REPLACEMENT& replacement,
                                          std::ios::openmode mode);
