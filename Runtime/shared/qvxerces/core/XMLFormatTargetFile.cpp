#include "core/XMLFormatTargetFile.h"

#include <new>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "core/ModuleAllocator.h"

XERCES_CPP_NAMESPACE_USE

XMLFormatTargetFile::XMLFormatTargetFile(std::ostream* stream) : m_stream(stream) {}

XMLFormatTargetFile::~XMLFormatTargetFile() = default;

void* XMLFormatTargetFile::operator new(std::size_t size)
{
    qvx::CheckAllocation();
    try {
        return XMemory::operator new(size);
    } catch (const OutOfMemoryException&) {
        throw std::bad_alloc();
    }
}

void XMLFormatTargetFile::operator delete(void* block) noexcept
{
    XMemory::operator delete(block);
}

void XMLFormatTargetFile::writeChars(const XMLByte* const toWrite, const XMLSize_t count, XMLFormatter* const)
{
    // The stream's owner learns of a failed write when it closes the stream.
    m_stream->write(reinterpret_cast<const char*>(toWrite), static_cast<std::streamsize>(count));
}

XMLFormatter& operator<<(XMLFormatter& formatter, const CQVXML_String& text)
{
    const auto length = static_cast<std::size_t>(text.Length());
    if (length == 0)
        return formatter;
    // The formatter writes up to the first NUL, so the text is handed over in
    // a terminated copy of exactly its length.
    auto buffer = qvx::MakeArray<XMLCh>(length + 1);
    XMLString::copyNString(buffer.get(), text.Pointer(), length);
    buffer[length] = 0;
    formatter << buffer.get();
    return formatter;
}

void WriteByteOrderMark(std::ostream& stream, const XMLFormatter& formatter)
{
    static constexpr char utf16LittleEndian[] = {'\xFF', '\xFE'};
    static constexpr char utf16BigEndian[] = {'\xFE', '\xFF'};
    static constexpr char utf8[] = {'\xEF', '\xBB', '\xBF'};

    const XMLCh* const encoding = formatter.getEncodingName();
    if (encoding == nullptr)
        return;
    if (_wcsicmp(encoding, u"UTF-16LE") == 0)
        stream.write(utf16LittleEndian, sizeof utf16LittleEndian);
    else if (_wcsicmp(encoding, u"UTF-16BE") == 0)
        stream.write(utf16BigEndian, sizeof utf16BigEndian);
    else if (_wcsicmp(encoding, u"UTF-8") == 0)
        stream.write(utf8, sizeof utf8);
}
