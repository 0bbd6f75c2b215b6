#include "core/XMLFormatTargetFile.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string_view>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/TranscodingException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "core/ModuleAllocator.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// The names that select Xerces' UTF-16 transcoders, the only ones that write
// any code unit as it is.
// Not constexpr: on Windows the names are data imported from Xerces' DLL.
const XMLCh* const kUtf16EncodingNames[] = {
    XMLUni::fgUTF16EncodingString,  XMLUni::fgUTF16EncodingString2,  XMLUni::fgUTF16EncodingString3,
    XMLUni::fgUTF16EncodingString4, XMLUni::fgUTF16EncodingString5,  XMLUni::fgUTF16EncodingString6,
    XMLUni::fgUTF16EncodingString7, XMLUni::fgUTF16BEncodingString,  XMLUni::fgUTF16BEncodingString2,
    XMLUni::fgUTF16LEncodingString, XMLUni::fgUTF16LEncodingString2,
};

bool IsUtf16Encoding(const XMLCh* encoding) noexcept
{
    return std::any_of(std::begin(kUtf16EncodingNames), std::end(kUtf16EncodingNames),
                       [encoding](const XMLCh* name) { return _wcsicmp(encoding, name) == 0; });
}

bool IsHighSurrogate(XMLCh unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(XMLCh unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The first unit of text[0, count) that is a surrogate without its other
// half, or null.
const XMLCh* FindUnpairedSurrogate(const XMLCh* text, XMLSize_t count) noexcept
{
    for (XMLSize_t index = 0; index < count; ++index) {
        if (IsHighSurrogate(text[index]) && index + 1 < count && IsLowSurrogate(text[index + 1]))
            ++index;
        else if (IsHighSurrogate(text[index]) || IsLowSurrogate(text[index]))
            return text + index;
    }
    return nullptr;
}

// The mark that a file in the formatter's encoding starts with: FF FE for
// "UTF-16LE", FE FF for "UTF-16BE", EF BB BF for "UTF-8" (compared without
// regard to case); none for any other name.
std::string_view ByteOrderMarkOf(const XMLFormatter& formatter) noexcept
{
    const XMLCh* const encoding = formatter.getEncodingName();
    if (encoding == nullptr)
        return {};
    if (_wcsicmp(encoding, QV_TEXT("UTF-16LE")) == 0)
        return "\xFF\xFE";
    if (_wcsicmp(encoding, QV_TEXT("UTF-16BE")) == 0)
        return "\xFE\xFF";
    if (_wcsicmp(encoding, QV_TEXT("UTF-8")) == 0)
        return "\xEF\xBB\xBF";
    return {};
}

// The encodings whose text a reader takes for UTF-8 without being told,
// written as SameEncodingName compares them.
const char* const kReadWithoutDeclaration[] = {"UTF8", "USASCII", "ASCII"};

bool IsNameSeparator(XMLCh unit) noexcept { return unit == u'-' || unit == u'_' || unit == u' '; }

// Equal as Xerces' transcoders take names: without regard to ASCII case and
// with hyphens, underscores and blanks left out of the name.
bool SameEncodingName(const XMLCh* name, const char* bare) noexcept
{
    for (;; ++name) {
        if (IsNameSeparator(*name))
            continue;
        const XMLCh unit = (*name >= u'a' && *name <= u'z') ? static_cast<XMLCh>(*name - u'a' + u'A') : *name;
        if (unit != static_cast<XMLCh>(static_cast<unsigned char>(*bare)))
            return false;
        if (*bare == '\0')
            return true;
        ++bare;
    }
}

}  // namespace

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

void XMLFormatTargetFile::operator delete(void* block) noexcept { XMemory::operator delete(block); }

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
    return formatter << KeptText{buffer.get()};
}

XMLFormatter& operator<<(XMLFormatter& formatter, KeptText kept)
{
    if (CQVXML_String::IsEmpty(kept.text))
        return formatter;
    CheckSurrogatesRepresentable(formatter, kept.text, XMLString::stringLen(kept.text));
    formatter << kept.text;
    return formatter;
}

void CheckSurrogatesRepresentable(const XMLFormatter& formatter, const XMLCh* text, XMLSize_t count)
{
    const XMLCh* const unpaired = FindUnpairedSurrogate(text, count);
    if (unpaired == nullptr)
        return;
    const XMLCh* const encoding = formatter.getEncodingName();
    if (encoding != nullptr && IsUtf16Encoding(encoding))
        return;
    // The message Xerces gives for an unrepresentable character: the unit in
    // hexadecimal and the encoding's name.
    XMLCh hexUnit[8] = {};
    XMLString::binToText(static_cast<unsigned int>(*unpaired), hexUnit, std::size(hexUnit) - 1, 16);
    throw TranscodingException(__FILE__, __LINE__, XMLExcepts::Trans_Unrepresentable, hexUnit,
                               encoding != nullptr ? encoding : QV_TEXT(""));
}

void WriteByteOrderMark(std::ostream& stream, const XMLFormatter& formatter)
{
    const std::string_view mark = ByteOrderMarkOf(formatter);
    if (!mark.empty())
        stream.write(mark.data(), static_cast<std::streamsize>(mark.size()));
}

bool EncodingKnownWithoutDeclaration(const XMLFormatter& formatter)
{
    if (!ByteOrderMarkOf(formatter).empty())
        return true;
    const XMLCh* const encoding = formatter.getEncodingName();
    return encoding != nullptr &&
           std::any_of(std::begin(kReadWithoutDeclaration), std::end(kReadWithoutDeclaration),
                       [encoding](const char* name) { return SameEncodingName(encoding, name); });
}
