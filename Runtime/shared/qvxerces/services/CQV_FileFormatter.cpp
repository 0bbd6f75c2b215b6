#include "services/CQV_FileFormatter.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TranscodingException.hpp>

#include "core/HostStringConversions.h"
#include "qvplatform/filestream.h"

using XERCES_CPP_NAMESPACE::TranscodingException;
using XERCES_CPP_NAMESPACE::XMLExcepts;
using XERCES_CPP_NAMESPACE::XMLFormatter;
using XERCES_CPP_NAMESPACE::XMLPlatformUtils;

namespace {

// The encoding name as Xerces takes it: narrow text in a fixed field whose
// last byte always stays zero.
struct EncodingNameField {
    static constexpr std::size_t kBytes = 50;
    char text[kBytes] = "UTF-16LE";
};

// The name narrowed in the module's current locale, at most 49 bytes of it;
// "UTF-16LE" when there is no text at all.
EncodingNameField NarrowEncodingName(const WCHAR* text)
{
    EncodingNameField field;
    if (!text)
        return field;
    // A failed conversion may have written part of the name over the
    // default; naming some other encoding by accident must not happen.
    if (wcstombs(field.text, text, EncodingNameField::kBytes - 1) == static_cast<std::size_t>(-1))
        throw std::invalid_argument("encoding name cannot be narrowed");
    return field;
}

// Every encoding Xerces knows has an ASCII name. ICU's converter lookup,
// which the formatter reaches, copies a name into a fixed field as if each
// character took one byte in its default code page, so a shorter name of
// other characters overruns that field. Such a name (requested: the caller's
// text) is refused here with the exception Xerces gives for an encoding it
// does not know.
void RefuseNonAsciiName(const EncodingNameField& name, const WCHAR* requested)
{
    for (const char byte : std::string_view(name.text))
        if (static_cast<unsigned char>(byte) >= 0x80)
            throw TranscodingException(__FILE__, __LINE__, XMLExcepts::Trans_CantCreateCvtrFor, requested, nullptr,
                                       nullptr, nullptr, XMLPlatformUtils::fgMemoryManager);
}

}  // namespace

CQV_FileFormatter::CQV_FileFormatter(std::ostream& stream, const WCHAR* encodingName)
{
    const EncodingNameField name = NarrowEncodingName(encodingName);
    RefuseNonAsciiName(name, encodingName);
    m_target.reset(new XMLFormatTargetFile(&stream));
    m_formatter.reset(new XMLFormatter(name.text, m_target.get(), XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail,
                                       XMLPlatformUtils::fgMemoryManager));
}

void CQV_FileFormatter::Close() noexcept
{
    m_formatter.reset();
    m_target.reset();
}

EncodedOutput::~EncodedOutput()
{
    // Closed first: a file still open cannot be removed on every system.
    m_stream.close();
    if (m_replacing)
        AbandonFileReplacement(&m_replacement);
}

bool EncodedOutput::Open(const WCHAR* fileName, FileWrite how)
{
    constexpr std::ios::openmode kMode = std::ios::out | std::ios::binary | std::ios::trunc;
    const auto narrowName = WideToAnsiFileName(fileName);
    if (!narrowName)
        return false;
    m_replacing = how == FileWrite::WholeOrNothing && BeginFileReplacement(fileName, &m_replacement) != FALSE;
    if (m_replacing)
        OpenReplacementStream(m_stream, m_replacement, kMode);
    else
        OpenAnsiFileStream(m_stream, narrowName.get(), kMode);
    return m_stream.is_open();
}

bool EncodedOutput::Finish()
{
    m_stream.close();
    if (m_stream.fail())
        return false;
    if (!m_replacing)
        return true;
    m_replacing = false;
    return CommitFileReplacement(&m_replacement) != FALSE;
}
