// The interface of a SAX import handler: its settings for the next parse,
// and the cursor over the records of the last one.
//
// The handler belongs to the SAX parser that made it: the interface is handed
// out without a reference, and a host adds and releases its own references
// only in pairs.
#pragma once

#include <cstdint>

#include "qvcore/qvcore.h"
#include "qvplatform/platform.h"
#include "qvxerces/IQV_XMLDOMNode.h"  // QVXML_DECLARE_PURE_SLOT
#include "qvxerces/IQV_XMLTrace.h"
#include "qvxerces/QVXMLGuids.h"
#include "qvxerces/QVXMLSAXRecords.h"

// The handler's slots in table order, after IUnknown's three:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS.
// clang-format off
#define QVXML_SAXHANDLER_SLOTS(X)                                                   \
    /* Records per row; a negative count answers E_FAIL and changes nothing. */     \
    X(3, HRESULT, SetColumnCount, (std::int16_t count), (count))                    \
    /* Non-zero: a parser warning stops the parse as an error does. */              \
    X(4, HRESULT, SetWarningAsError, (ULONG flag), (flag))                          \
    /* The host's list of template items; the handler does not own it. */          \
    X(5, HRESULT, SetTemplateList, (QVCORE_LIST list), (list))                      \
    /* Where the imports write their trace; no reference is held; null: none. */    \
    X(6, HRESULT, SetTrace, (IQV_XMLTrace* trace), (trace))                         \
    /* The record under the cursor if it opens a row, else the next that does. */  \
    X(7, HRESULT, GetRow, (QVXML_SAXRECORD** record), (record))                     \
    /* Moves the cursor one record on; record may be null. */                       \
    X(8, HRESULT, GetNextRecord, (QVXML_SAXRECORD** record), (record))
// clang-format on

struct IQV_XMLSAXHandler : IUnknown {
    QVXML_SAXHANDLER_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLSAXHandler() = default;
};
