#include "core/CQV_FileInputSource.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <xercesc/util/BinInputStream.hpp>

#include "core/HostStringConversions.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Reads an open file with the platform's old file calls. The source keeps the
// file: Xerces leaves a stream unreleased when memory runs out before its
// reader is made (ReaderMgr::createReader), and the file must not stay open
// with it.
class PlatformFileStream final : public BinInputStream {
public:
    explicit PlatformFileStream(HFILE file) noexcept : m_file(file) {}

    XMLFilePos curPos() const override { return m_position; }

    // A failed read ends the input; the scanner then reports the document
    // as cut short.
    XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override
    {
        const auto asked = static_cast<UINT>(std::min<XMLSize_t>(maxToRead, std::numeric_limits<INT>::max()));
        const UINT read = _lread(m_file, toFill, asked);
        if (read == static_cast<UINT>(HFILE_ERROR) || read > asked)
            return 0;
        m_position += read;
        return read;
    }

    const XMLCh* getContentType() const override { return nullptr; }

    PlatformFileStream(const PlatformFileStream&) = delete;
    PlatformFileStream& operator=(const PlatformFileStream&) = delete;

private:
    HFILE m_file;
    XMLFilePos m_position = 0;
};

}  // namespace

CQV_FileInputSource::CQV_FileInputSource(const XMLCh* name, MemoryManager* manager)
    : LocalFileInputSource(name, manager)
{
    const AnsiText ansiName = WideToAnsiFileName(name);
    if (!ansiName)
        return;
    OFSTRUCT status{};
    m_file = OpenFile(ansiName.get(), &status, OF_READ);
    if (m_file == HFILE_ERROR)
        return;
    const long length = _filelength(m_file);
    m_size = length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

CQV_FileInputSource::~CQV_FileInputSource()
{
    if (m_file != HFILE_ERROR)
        _lclose(m_file);
}

BinInputStream* CQV_FileInputSource::makeStream() const
{
    if (m_file == HFILE_ERROR || m_streamMade)
        return nullptr;
    BinInputStream* const stream = new (getMemoryManager()) PlatformFileStream(m_file);
    m_streamMade = true;
    return stream;
}
