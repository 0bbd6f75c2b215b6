// CQV_FileFormatter: the formatter and output target of one encoded file, for
// the length of one write.
#pragma once

#include <fstream>
#include <ostream>

#include <xercesc/framework/XMLFormatter.hpp>

#include "core/XMLFormatTargetFile.h"
#include "qvxerces/Owners.h"
#include "qvxerces/QVHostInterfaces.h"

class CQV_FileFormatter {
public:
    // Makes the target over stream and the formatter for the encoding name
    // (UTF-16LE when it is null), escaping nothing and failing on characters
    // the encoding cannot represent; a name of 50 bytes or more is cut to its
    // first 49. Throws Xerces' TranscodingException for an encoding Xerces
    // does not know (any name outside ASCII), and std::invalid_argument for a
    // name that cannot be narrowed.
    CQV_FileFormatter(std::ostream& stream, const WCHAR* encodingName);
    ~CQV_FileFormatter() { Close(); }

    CQV_FileFormatter(const CQV_FileFormatter&) = delete;
    CQV_FileFormatter& operator=(const CQV_FileFormatter&) = delete;

    XERCES_CPP_NAMESPACE::XMLFormatter& Formatter() const noexcept { return *m_formatter; }

    // Deletes the formatter, then its target.
    void Close() noexcept;

private:
    // Declared so that the formatter goes before its target.
    XercesOwner<XMLFormatTargetFile> m_target;
    XercesOwner<XERCES_CPP_NAMESPACE::XMLFormatter> m_formatter;
};

// Opens the file for binary output, emptying it when it exists; false when
// the name does not survive the conversion to the ANSI code page exactly or
// the file cannot be opened.
bool OpenEncodedOutput(const WCHAR* fileName, std::ofstream& stream);

// One file written in a named encoding: opened by OpenEncodedOutput, the
// formatter made over it, write(stream, formatter) run, the stream closed.
// E_FAIL when the file cannot be opened, or a write or the close fails, so
// that no caller takes a file for written that is not; S_OK otherwise.
// Throws what the formatter and write throw; the stream then closes as it
// unwinds, so the file keeps what reached it.
template <class Write>
HRESULT WriteEncodedFile(const WCHAR* fileName, const WCHAR* encodingName, Write&& write)
{
    std::ofstream stream;
    if (!OpenEncodedOutput(fileName, stream))
        return E_FAIL;
    {
        const CQV_FileFormatter output(stream, encodingName);
        write(static_cast<std::ostream&>(stream), output.Formatter());
        stream.close();
    }
    return stream.fail() ? E_FAIL : S_OK;
}
