// Output through a Xerces XMLFormatter into a binary output stream: the
// target that passes the formatter's bytes to the stream, the formatter
// output of a CQVXML_String, and the byte-order-mark rule shared by every file
// the module writes in a named encoding.
#pragma once

#include <cstddef>
#include <ostream>

#include <xercesc/framework/XMLFormatter.hpp>

#include "core/CQVXML_String.h"

// Allocated through XMemory, from Xerces' memory manager. The stream is not
// owned: the target neither closes nor deletes it.
class XMLFormatTargetFile : public XERCES_CPP_NAMESPACE::XMLFormatTarget {
public:
    explicit XMLFormatTargetFile(std::ostream* stream);
    ~XMLFormatTargetFile() override;

    // XMemory's operators, behind the module allocator's check: running out of
    // memory (or an injected allocation fault) throws std::bad_alloc.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

    void writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                    XERCES_CPP_NAMESPACE::XMLFormatter* const formatter) override;

    XMLFormatTargetFile(const XMLFormatTargetFile&) = delete;
    XMLFormatTargetFile& operator=(const XMLFormatTargetFile&) = delete;

private:
    std::ostream* m_stream;
};

// Writes the handle's text through the formatter with the escape and
// unrepresentable-character flags in force; the empty text writes nothing.
// Throws as CheckSurrogatesRepresentable does before any of it is written.
XERCES_CPP_NAMESPACE::XMLFormatter& operator<<(XERCES_CPP_NAMESPACE::XMLFormatter& formatter,
                                               const CQVXML_String& text);

// A terminated text that Xerces keeps (a node's name or value), written as a
// handle's text is, straight from where it lies: `formatter << KeptText{name}`.
struct KeptText {
    const XMLCh* text;
};
XERCES_CPP_NAMESPACE::XMLFormatter& operator<<(XERCES_CPP_NAMESPACE::XMLFormatter& formatter, KeptText kept);

// Throws Xerces' TranscodingException, as the formatter does for a character
// its encoding cannot represent, when text[0, count) holds a surrogate that
// is half of no pair and the formatter's encoding is not one of Xerces'
// UTF-16 names. Xerces' other transcoders write such a unit wrongly, drop it,
// or never return when it ends the text; the UTF-16 ones pass it through as
// the host gave it. For texts handed to the formatter without operator<<.
void CheckSurrogatesRepresentable(const XERCES_CPP_NAMESPACE::XMLFormatter& formatter, const XMLCh* text,
                                  XMLSize_t count);

// Writes FF FE for "UTF-16LE", FE FF for "UTF-16BE", EF BB BF for "UTF-8" (the
// formatter's encoding name, compared without regard to case) straight to the
// stream; nothing for any other name.
void WriteByteOrderMark(std::ostream& stream, const XERCES_CPP_NAMESPACE::XMLFormatter& formatter);

// True when a reader takes a file written through the formatter for what it
// is without an XML declaration naming its encoding: one that starts with a
// UTF-16 or UTF-8 mark (WriteByteOrderMark), or whose encoding is UTF-8 or
// US-ASCII (names compared as Xerces' transcoders do, without regard to case,
// hyphens, underscores and blanks). A file in any other encoding (UTF-16 that
// does not state its byte order, a single-byte code page) is read as UTF-8
// unless a declaration names it.
bool EncodingKnownWithoutDeclaration(const XERCES_CPP_NAMESPACE::XMLFormatter& formatter);
