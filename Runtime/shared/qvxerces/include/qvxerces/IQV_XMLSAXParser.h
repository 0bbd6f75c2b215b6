// The SAX parser object's interface: the parser switches, the handler of the
// wanted kind, the parse of a file or of a host string's text, and the
// parse-error object of the last failed parse.
#pragma once

#include "qvcore/qvcore.h"
#include "qvplatform/platform.h"
#include "qvxerces/IQV_XMLDOMNode.h"  // QVXML_DECLARE_PURE_SLOT
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/IQV_XMLSAXHandler.h"
#include "qvxerces/QVHostInterfaces.h"
#include "qvxerces/QVXMLGuids.h"

// The kinds of handler that CreateHandler makes; any other value makes a base
// handler.
enum : ULONG {
    // Records the events only; makes no records.
    QVXML_SAXHANDLER_BASE = 1,
    QVXML_SAXHANDLER_TEMPLATEPARSER = 2,
    // The text of every leaf element becomes a record.
    QVXML_SAXHANDLER_DEFAULTIMPORT = 3,
    QVXML_SAXHANDLER_TEMPLATEIMPORT = 4,
};

// The validation schemes of SetValidationScheme.
enum : ULONG {
    QVXML_SAXVALIDATE_NEVER = 0,
    QVXML_SAXVALIDATE_ALWAYS = 1,
    QVXML_SAXVALIDATE_AUTO = 2,
};

// The parser's slots in table order, after IUnknown's three:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. The switches of slots 3 to 6 reach Xerces at the start
// of the next parse.
// clang-format off
#define QVXML_SAXPARSER_SLOTS(X)                                                                              \
    X(3, HRESULT, SetValidationScheme, (ULONG scheme), (scheme))                                              \
    X(4, HRESULT, SetDoNamespaces, (ULONG flag), (flag))                                                      \
    X(5, HRESULT, SetDoSchema, (ULONG flag), (flag))                                                          \
    X(6, HRESULT, SetValidationSchemaFullChecking, (ULONG flag), (flag))                                      \
    /* A new handler of the type, in pool (null: one of the parser's own, for the  */                         \
    /* types that allow it), replacing the parser's earlier handler. */                                      \
    X(7, HRESULT, CreateHandler, (QVCORE_POOL pool, ULONG flags, ULONG type, IQV_XMLSAXHandler** handler),    \
      (pool, flags, type, handler))                                                                           \
    X(8, HRESULT, ParseFile, (IQV_HostString* fileName), (fileName))                                          \
    X(9, HRESULT, ParseString, (IQV_HostString* text), (text))                                                \
    /* The parse-error object of the last failed parse, with a reference for the caller. */                  \
    X(10, HRESULT, GetError, (IQV_XMLSAXError** error), (error))                                              \
    /* A value the host keeps in the object; nothing reads it. */                                            \
    X(11, HRESULT, SetUserData, (ULONG64 value), (value))
// clang-format on

struct IQV_XMLSAXParser : IUnknown {
    QVXML_SAXPARSER_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLSAXParser() = default;
};
