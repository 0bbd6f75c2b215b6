// CQV_FileInputSource: the input of a local file that the module's parsers
// read: the document of LoadDocument and ParseFile, and every external
// entity, DTD or schema that names a local file (the parsers' entity
// resolution, core/CQV_SecuredParser.h). The file is opened through the
// platform layer by its wide name (OpenFileToRead), whatever the ANSI code
// page can hold, and only when it is a regular file: a folder, a FIFO or a
// device fails at once. Xerces gets the open file with the system id it would
// have given the file itself, so its messages, its positions and the
// resolution of relative names stay its own; a file that could not be opened
// gives no stream, which Xerces reports as a file it cannot read. The file is
// opened when the source is made, so that its size is known before the parse.
#pragma once

#include <cstdint>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLURL.hpp>

#include "qvplatform/platform.h"

class CQV_FileInputSource final : public XERCES_CPP_NAMESPACE::InputSource {
public:
    using MemoryManager = XERCES_CPP_NAMESPACE::MemoryManager;

    // The file that the host names, opened by that name; its system id is the
    // one Xerces gives the name (a relative name made whole). Throws
    // std::bad_alloc when memory runs out, and what Xerces throws for a name
    // it cannot make a path of.
    static CQV_FileInputSource* ForName(const XMLCh* name, MemoryManager* manager);
    // The file of a file URL on this machine (no host, or "localhost"), with
    // the URL as its system id; null for any other URL, which Xerces reaches
    // itself, and for a path whose escapes Xerces would refuse.
    static CQV_FileInputSource* ForURL(const XERCES_CPP_NAMESPACE::XMLURL& url, MemoryManager* manager);
    // The file that an external entity, the DTD or a schema names, resolved
    // against its base as Xerces resolves it; null when it names no local file.
    static CQV_FileInputSource* ForResource(const XERCES_CPP_NAMESPACE::XMLResourceIdentifier& resource,
                                            MemoryManager* manager);

    ~CQV_FileInputSource() override;

    // The file's size in bytes; 0 when it is not open.
    std::uint64_t Size() const noexcept { return m_size; }

    // For the document's own source, which its maker keeps for the whole
    // parse: the source, not the stream, closes the file.
    void KeepFile() noexcept { m_keepsFile = true; }

    // The stream over the open file, the first time; null afterwards, and
    // when the file could not be opened.
    XERCES_CPP_NAMESPACE::BinInputStream* makeStream() const override;

    CQV_FileInputSource(const CQV_FileInputSource&) = delete;
    CQV_FileInputSource& operator=(const CQV_FileInputSource&) = delete;

private:
    // Opens fileName; Xerces reports problems under systemId.
    CQV_FileInputSource(const XMLCh* systemId, const XMLCh* fileName, MemoryManager* manager);

    // Handed to the stream by makeStream, which Xerces declares const. The
    // document's source (KeepFile), which the module keeps for the whole
    // parse, keeps the file and closes it itself: Xerces leaves a stream
    // unreleased when memory runs out before its reader is made
    // (ReaderMgr::createReader), and the file must not stay open with it.
    // An entity's source, which Xerces releases once the entity's reader is
    // made, gives the file to the stream.
    mutable HANDLE m_file = INVALID_HANDLE_VALUE;
    mutable bool m_streamMade = false;
    bool m_keepsFile = false;
    std::uint64_t m_size = 0;
};
