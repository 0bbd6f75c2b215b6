// QV_StringToFileEncoded: a host string's text written to a file in a named
// encoding, with the byte-order mark that encoding calls for.
#include "core/CQVXML_String.h"
#include "core/HostStringConversions.h"
#include "core/MethodGuard.h"
#include "core/XMLFormatTargetFile.h"
#include "qvxerces/QVXMLExports.h"
#include "services/CQV_FileFormatter.h"

using XERCES_CPP_NAMESPACE::XMLFormatter;

namespace {

const WCHAR* TextOf(IQV_HostString* text)
{
    const WCHAR* read = nullptr;
    if (text)
        text->GetText(&read);
    return read;
}

// Throws whatever the formatter raises (WriteEncodedFile).
HRESULT WriteEncoded(IQV_HostString* text, IQV_HostString* fileName, IQV_HostString* encoding)
{
    return WriteEncodedFile(TextOf(fileName), TextOf(encoding), FileWrite::WholeOrNothing,
                            [&](std::ostream& stream, XMLFormatter& formatter) {
                                CQVXML_String content;
                                ReadHostString(text, &content);
                                WriteByteOrderMark(stream, formatter);
                                formatter << content;
                            });
}

}  // namespace

QVXML_API HRESULT QV_StringToFileEncoded(IQV_HostString* text, IQV_HostString* fileName, IQV_HostString* encoding)
{
    if (!fileName)
        return E_POINTER;
    return GuardExport(E_FAIL, [&] { return WriteEncoded(text, fileName, encoding); });
}
