// CQV_FileFormatter: the formatter and output target of one encoded file, for
// the length of one write.
#pragma once

#include <fstream>
#include <ostream>

#include <xercesc/framework/XMLFormatter.hpp>

#include "core/XMLFormatTargetFile.h"
#include "qvplatform/filestream.h"
#include "qvxerces/QVHostInterfaces.h"
#include "core/Owners.h"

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

// The file that one encoded write makes. The text goes to a new file beside
// the target, which takes the target's place only once the whole text reached
// it, so that a failed write leaves the old file as it was. Where no file can
// be made beside the target (a writable file in a folder that is not), the
// target itself is emptied and written in place.
// How a file is written: whole or not at all (a new file beside the target,
// put in place at the end), or in place (a file that holds nothing to keep).
enum class FileWrite { WholeOrNothing, InPlace };

class EncodedOutput {
public:
    EncodedOutput() noexcept = default;
    // Removes the new file unless Finish put it in place; never throws.
    ~EncodedOutput();
    EncodedOutput(const EncodedOutput&) = delete;
    EncodedOutput& operator=(const EncodedOutput&) = delete;

    // False when the name does not survive the conversion to the ANSI code
    // page exactly or no file can be opened; nothing is changed then.
    bool Open(const WCHAR* fileName, FileWrite how = FileWrite::WholeOrNothing);
    std::ofstream& Stream() noexcept { return m_stream; }
    // Closes the stream and, when every byte was written, puts the new file
    // in place. False when the text did not all reach the file.
    bool Finish();

private:
    std::ofstream m_stream;
    FILE_REPLACEMENT m_replacement{};
    bool m_replacing = false;
};

// One file written in a named encoding: opened as an EncodedOutput, the
// formatter made over it, write(stream, formatter) run, the file finished.
// E_FAIL when the file cannot be opened, or a write, the close or putting it
// in place fails, so that no caller takes a file for written that is not;
// S_OK otherwise. Throws what the formatter and write throw; the new file is
// then removed as the output unwinds, and the old one stays as it was.
template <class Write>
HRESULT WriteEncodedFile(const WCHAR* fileName, const WCHAR* encodingName, FileWrite how, Write&& write)
{
    EncodedOutput output;
    if (!output.Open(fileName, how))
        return E_FAIL;
    const CQV_FileFormatter formatter(output.Stream(), encodingName);
    write(static_cast<std::ostream&>(output.Stream()), formatter.Formatter());
    return output.Finish() ? S_OK : E_FAIL;
}
