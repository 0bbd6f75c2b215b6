#include "core/CQV_FileInputSource.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUniDefs.hpp>
#include <xercesc/util/XMLUri.hpp>

#include "qvplatform/readfiles.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Reads an open file; closes it when it goes if it owns it.
class PlatformFileStream final : public BinInputStream {
public:
    PlatformFileStream(HANDLE file, bool ownsFile) noexcept : m_file(file), m_ownsFile(ownsFile) {}
    ~PlatformFileStream() override
    {
        if (m_ownsFile)
            CloseHandle(m_file);
    }

    XMLFilePos curPos() const override { return m_position; }

    // A failed read ends the input; the scanner then reports the document
    // as cut short.
    XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override
    {
        const auto asked = static_cast<DWORD>(std::min<XMLSize_t>(maxToRead, std::numeric_limits<DWORD>::max()));
        DWORD read = 0;
        if (!ReadFile(m_file, toFill, asked, &read, nullptr) || read > asked)
            return 0;
        m_position += read;
        return read;
    }

    const XMLCh* getContentType() const override { return nullptr; }

    PlatformFileStream(const PlatformFileStream&) = delete;
    PlatformFileStream& operator=(const PlatformFileStream&) = delete;

private:
    HANDLE m_file;
    bool m_ownsFile;
    XMLFilePos m_position = 0;
};

struct XercesTextReleaser {
    MemoryManager* manager;
    void operator()(XMLCh* text) const noexcept { manager->deallocate(text); }
};
using XercesText = std::unique_ptr<XMLCh, XercesTextReleaser>;

int HexValue(XMLCh digit) noexcept
{
    if (digit >= chDigit_0 && digit <= chDigit_9)
        return digit - chDigit_0;
    if (digit >= chLatin_A && digit <= chLatin_F)
        return digit - chLatin_A + 10;
    if (digit >= chLatin_a && digit <= chLatin_f)
        return digit - chLatin_a + 10;
    return -1;
}

// The path of a file URL as Xerces opens it: each %xx escape one character of
// that value; false for an escape that is cut short or not hexadecimal.
bool UnescapeInPlace(XMLCh* path) noexcept
{
    XMLCh* out = path;
    for (const XMLCh* in = path; *in; ++out) {
        if (*in != chPercent) {
            *out = *in++;
            continue;
        }
        const int high = in[1] ? HexValue(in[1]) : -1;
        const int low = high >= 0 && in[2] ? HexValue(in[2]) : -1;
        if (low < 0)
            return false;
        *out = static_cast<XMLCh>(high * 16 + low);
        in += 3;
    }
    *out = 0;
    return true;
}

}  // namespace

CQV_FileInputSource::CQV_FileInputSource(const XMLCh* systemId, const XMLCh* fileName, MemoryManager* manager)
    : InputSource(systemId, manager)
{
    m_file = OpenFileToRead(fileName);
    LARGE_INTEGER size{};
    if (m_file != INVALID_HANDLE_VALUE && GetFileSizeEx(m_file, &size) && size.QuadPart > 0)
        m_size = static_cast<std::uint64_t>(size.QuadPart);
}

CQV_FileInputSource::~CQV_FileInputSource()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
}

CQV_FileInputSource* CQV_FileInputSource::ForName(const XMLCh* name, MemoryManager* manager)
{
    const LocalFileInputSource named(name, manager);
    return new (manager) CQV_FileInputSource(named.getSystemId(), name, manager);
}

CQV_FileInputSource* CQV_FileInputSource::ForURL(const XMLURL& url, MemoryManager* manager)
{
    const XMLCh* const host = url.getHost();
    if (url.getProtocol() != XMLURL::File || (host && XMLString::compareIStringASCII(host, XMLUni::fgLocalHostString)))
        return nullptr;
    const XercesText path(XMLString::replicate(url.getPath(), manager), XercesTextReleaser{manager});
    if (!path || !UnescapeInPlace(path.get()))
        return nullptr;
    return new (manager) CQV_FileInputSource(url.getURLText(), path.get(), manager);
}

CQV_FileInputSource* CQV_FileInputSource::ForResource(const XMLResourceIdentifier& resource, MemoryManager* manager)
{
    const XMLCh* const systemId = resource.getSystemId();
    if (!systemId)
        return nullptr;
    // Xerces' own resolution: against the base the resource names, else the
    // entity being read; a name that makes no absolute URL is a path.
    const XMLCh* base = resource.getBaseURI();
    if ((!base || !*base) && resource.getLocator())
        base = resource.getLocator()->getSystemId();
    XMLURL url(manager);
    if (url.setURL(base, systemId, url) && !url.isRelative())
        return ForURL(url, manager);
    XMLBuffer normalized(1023, manager);
    XMLUri::normalizeURI(systemId, normalized);
    const LocalFileInputSource resolved(base, normalized.getRawBuffer(), manager);
    return new (manager) CQV_FileInputSource(resolved.getSystemId(), resolved.getSystemId(), manager);
}

BinInputStream* CQV_FileInputSource::makeStream() const
{
    if (m_file == INVALID_HANDLE_VALUE || m_streamMade)
        return nullptr;
    BinInputStream* const stream = new (getMemoryManager()) PlatformFileStream(m_file, !m_keepsFile);
    m_streamMade = true;
    // An entity's source goes as soon as its reader is made: the stream owns
    // the file from here on.
    if (!m_keepsFile)
        m_file = INVALID_HANDLE_VALUE;
    return stream;
}
