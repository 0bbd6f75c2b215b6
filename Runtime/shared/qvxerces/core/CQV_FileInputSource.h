// CQV_FileInputSource: the input of a file that the module parses by name (a
// document's LoadDocument, the SAX parser's ParseFile). It is Xerces'
// LocalFileInputSource for the host's name (so problems name the file as
// Xerces does), but the file
// is opened through the platform layer by its name in the ANSI code page
// (WideToAnsiFileName): a name that the code page cannot hold exactly is never
// opened, and neither is a folder, a FIFO or a device; Xerces then reports it
// as it reports any file it cannot open. The file is opened when the source is
// made, so that its size is known before the parse.
#pragma once

#include <cstdint>

#include <xercesc/framework/LocalFileInputSource.hpp>

#include "qvplatform/platform.h"

class CQV_FileInputSource final : public XERCES_CPP_NAMESPACE::LocalFileInputSource {
public:
    // Throws std::bad_alloc when memory runs out, and what Xerces throws for
    // a name it cannot make a path of.
    CQV_FileInputSource(const XMLCh* name, XERCES_CPP_NAMESPACE::MemoryManager* manager);
    ~CQV_FileInputSource() override;

    // The file's size in bytes; 0 when it is not open.
    std::uint64_t Size() const noexcept { return m_size; }

    // The stream over the open file, the first time; null afterwards, and
    // when the file could not be opened.
    XERCES_CPP_NAMESPACE::BinInputStream* makeStream() const override;

    CQV_FileInputSource(const CQV_FileInputSource&) = delete;
    CQV_FileInputSource& operator=(const CQV_FileInputSource&) = delete;

private:
    // Read by the stream that makeStream made, and closed by the source,
    // which outlives the parse.
    HFILE m_file = HFILE_ERROR;
    // Set by makeStream, which Xerces declares const.
    mutable bool m_streamMade = false;
    std::uint64_t m_size = 0;
};
