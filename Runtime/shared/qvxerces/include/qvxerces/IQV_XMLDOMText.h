// The interface of the text wrapper (and, through IQV_XMLDOMCDATASection, of
// the CDATA section wrapper): the character-data slots, then the split of the
// node's text in two nodes.
#pragma once

#include "qvxerces/IQV_XMLDOMCharacterData.h"

// The text slots in table order, after the character-data slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMTEXT_SLOTS(X)                                                            \
    /* The node keeps the text before offset; a new node of its type gets the rest and */ \
    /* follows it when it has a parent. */                                                \
    X(40, HRESULT, SplitText, (ULONG offset, IQV_XMLDOMText** newText), (offset, newText))
// clang-format on

struct IQV_XMLDOMText : IQV_XMLDOMCharacterData {
    QVXML_DOMTEXT_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMText() = default;
};
