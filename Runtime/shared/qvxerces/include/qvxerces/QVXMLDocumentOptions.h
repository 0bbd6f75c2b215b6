// The document options word: how a document parses its loads, checks its tree
// and writes its saves. Every bit is stored as the host sets it; these are
// the bits that are read.
#pragma once

#include "qvplatform/platform.h"

enum : ULONG {
    // Loads validate always; clear: never.
    QVXML_OPT_VALIDATE = 0x001,
    // Loads process namespaces.
    QVXML_OPT_NAMESPACES = 0x004,
    // The tree's own error checking, after each load and CreateDocument.
    QVXML_OPT_ERRORCHECKING = 0x008,
    // Loads replace entity references by their expansion; clear: they keep
    // entity-reference nodes.
    QVXML_OPT_EXPANDENTITYREFS = 0x010,
    // Saves write texts without escaping them.
    QVXML_OPT_NOESCAPES = 0x020,
    // Loads stop at the first fatal error.
    QVXML_OPT_EXITONFATAL = 0x040,
    // Saves write an element without children with an end tag, not as an
    // empty-element tag.
    QVXML_OPT_ENDTAGEMPTY = 0x080,
    // Saves escape texts with character references.
    QVXML_OPT_CHARESCAPES = 0x100,
    // Indented saves write without indentation.
    QVXML_OPT_NOINDENT = 0x200,

    // A new document's word. Bit 0x002 has no name and nothing reads it.
    QVXML_OPT_DEFAULT =
        QVXML_OPT_VALIDATE | 0x002 | QVXML_OPT_ERRORCHECKING | QVXML_OPT_EXPANDENTITYREFS | QVXML_OPT_EXITONFATAL,
};
static_assert(QVXML_OPT_DEFAULT == 0x5B);

// The severity mask of SetParseErrorListener: which problems of a load are
// collected and told to the listener (fatal errors only by default).
enum : ULONG {
    QVXML_SEVERITY_WARNING = 0x1,
    QVXML_SEVERITY_ERROR = 0x2,
    QVXML_SEVERITY_FATALERROR = 0x4,
};
