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
    // Makes the target over stream and the formatter for the encoding's text
    // (UTF-16LE when encoding is null or has no text), escaping nothing and
    // failing on characters the encoding cannot represent. Throws Xerces'
    // TranscodingException for an encoding Xerces does not know, and
    // std::invalid_argument for a name that cannot be narrowed.
    CQV_FileFormatter(std::ostream& stream, IQV_HostString* encoding);
    // The same for an encoding's name as text; null: UTF-16LE. A name
    // of 50 bytes or more is cut to its first 49.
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
