// The records of a SAX import as the host reads them: one column value each,
// with its column number and a row-start mark, kept in the handler's QVCORE
// pool and list; the template items that a template parse makes and a
// template import follows; and the event codes that the handlers record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <xercesc/util/XercesDefs.hpp>

// x86-64, natural alignment, 24 bytes: the layout the host compiles against.
struct QVXML_SAXRECORD {
    // The value, NUL-terminated, in the handler's pool; null for an empty value.
    XMLCh* pszValue;
    std::int32_t nColumn;
    // 1 when the record opens a row, else 0.
    std::uint32_t bRowStart;
    // Template import: the occurrence number of the start tag whose attribute
    // filled the record; else 0.
    std::uint32_t nOccurrence;
    std::uint32_t reserved;
};

static_assert(std::is_standard_layout_v<QVXML_SAXRECORD> && std::is_trivially_copyable_v<QVXML_SAXRECORD>);
static_assert(sizeof(QVXML_SAXRECORD) == 24 && alignof(QVXML_SAXRECORD) == 8);
static_assert(offsetof(QVXML_SAXRECORD, pszValue) == 0);
static_assert(offsetof(QVXML_SAXRECORD, nColumn) == 8);
static_assert(offsetof(QVXML_SAXRECORD, bRowStart) == 12);
static_assert(offsetof(QVXML_SAXRECORD, nOccurrence) == 16);
static_assert(offsetof(QVXML_SAXRECORD, reserved) == 20);

// One item of a template, in the host's template list and pool: a text of an
// element or one of its attributes, with the element's path ("/" and the name
// of every open element down to the element itself). x86-64, natural
// alignment, 32 bytes: the layout the host compiles against.
struct QVXML_SAXTEMPLATEITEM {
    // Text item: the element's name; attribute item: the attribute's name.
    XMLCh* pszName;
    XMLCh* pszPath;
    // Text item: the text; attribute item: the attribute's value.
    XMLCh* pszValue;
    // 0 when made; the host assigns the columns before a template import.
    std::int16_t nColumn;
    // QVXML_SAXITEM_TEXT or QVXML_SAXITEM_ATTRIBUTE.
    std::uint16_t nKind;
    std::uint32_t reserved;
};

static_assert(std::is_standard_layout_v<QVXML_SAXTEMPLATEITEM> && std::is_trivially_copyable_v<QVXML_SAXTEMPLATEITEM>);
static_assert(sizeof(QVXML_SAXTEMPLATEITEM) == 32 && alignof(QVXML_SAXTEMPLATEITEM) == 8);
static_assert(offsetof(QVXML_SAXTEMPLATEITEM, pszName) == 0);
static_assert(offsetof(QVXML_SAXTEMPLATEITEM, pszPath) == 8);
static_assert(offsetof(QVXML_SAXTEMPLATEITEM, pszValue) == 16);
static_assert(offsetof(QVXML_SAXTEMPLATEITEM, nColumn) == 24);
static_assert(offsetof(QVXML_SAXTEMPLATEITEM, nKind) == 26);
static_assert(offsetof(QVXML_SAXTEMPLATEITEM, reserved) == 28);

// The kinds of template item.
enum : std::uint16_t {
    QVXML_SAXITEM_TEXT = 1,
    QVXML_SAXITEM_ATTRIBUTE = 2,
};

// The last two parser callbacks a handler saw, as codes.
enum : std::uint32_t {
    QVXML_SAXEVENT_NONE = 0,
    QVXML_SAXEVENT_CHARACTERS = 1,
    // A chunk of text made only of spaces, tabs, line feeds and carriage returns.
    QVXML_SAXEVENT_WHITESPACE = 2,
    QVXML_SAXEVENT_STARTELEMENT = 3,
    QVXML_SAXEVENT_ENDELEMENT = 4,
    QVXML_SAXEVENT_PROCESSINGINSTRUCTION = 5,
    QVXML_SAXEVENT_IGNORABLEWHITESPACE = 6,
    QVXML_SAXEVENT_STARTDOCUMENT = 7,
    QVXML_SAXEVENT_ENDDOCUMENT = 8,
    QVXML_SAXEVENT_COMMENT = 9,
};
