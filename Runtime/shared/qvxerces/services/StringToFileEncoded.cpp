// QV_StringToFileEncoded: a host string's text written to a file in a named
// encoding, with the byte-order mark that encoding calls for.
#include <fstream>

#include "core/CQVXML_String.h"
#include "core/HostStringConversions.h"
#include "core/MethodGuard.h"
#include "core/XMLFormatTargetFile.h"
#include "qvxerces/QVXMLExports.h"
#include "services/CQV_FileFormatter.h"

namespace {

// Throws whatever the formatter raises; the stream then closes as it
// unwinds, so the file keeps what reached it.
HRESULT WriteEncoded(IQV_HostString* text, IQV_HostString* fileName, IQV_HostString* encoding)
{
    const WCHAR* name = nullptr;
    fileName->GetText(&name);
    std::ofstream stream;
    if (!OpenEncodedOutput(name, stream))
        return E_FAIL;
    {
        CQV_FileFormatter formatter(stream, encoding);
        CQVXML_String content;
        ReadHostString(text, &content);
        WriteByteOrderMark(stream, formatter.Formatter());
        formatter.Formatter() << content;
        stream.close();
    }
    // A write that failed, or a close that could not flush, leaves the
    // failure bits set.
    return stream.fail() ? E_FAIL : S_OK;
}

}  // namespace

QVXML_API HRESULT QV_StringToFileEncoded(IQV_HostString* text, IQV_HostString* fileName, IQV_HostString* encoding)
{
    if (!fileName)
        return E_POINTER;
    return GuardExport(E_FAIL, [&] { return WriteEncoded(text, fileName, encoding); });
}
