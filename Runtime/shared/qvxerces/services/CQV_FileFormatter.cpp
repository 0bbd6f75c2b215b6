#include "services/CQV_FileFormatter.h"

#include <cstddef>
#include <stdexcept>

#include <xercesc/util/PlatformUtils.hpp>

#include "core/HostStringConversions.h"
#include "qvplatform/filestream.h"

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

}  // namespace

CQV_FileFormatter::CQV_FileFormatter(std::ostream& stream, const WCHAR* encodingName)
{
    const EncodingNameField name = NarrowEncodingName(encodingName);
    m_target.reset(new XMLFormatTargetFile(&stream));
    m_formatter.reset(new XMLFormatter(name.text, m_target.get(), XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail,
                                       XMLPlatformUtils::fgMemoryManager));
}

void CQV_FileFormatter::Close() noexcept
{
    m_formatter.reset();
    m_target.reset();
}

bool OpenEncodedOutput(const WCHAR* fileName, std::ofstream& stream)
{
    const auto narrowName = WideToAnsiFileName(fileName);
    if (!narrowName)
        return false;
    OpenAnsiFileStream(stream, narrowName.get(), std::ios::out | std::ios::binary | std::ios::trunc);
    return stream.is_open();
}
