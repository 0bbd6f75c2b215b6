// The interface of the character-data wrappers (texts, CDATA sections,
// comments): the DOM CharacterData operations on the node's text. Offsets and
// counts are ULONG, in 16-bit units.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

// The character-data slots in table order, after the node slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMCHARACTERDATA_SLOTS(X)                                                                      \
    X(32, HRESULT, SetData, (IQV_HostString* data), (data))                                                  \
    X(33, HRESULT, GetData, (IQV_HostString** data), (data))                                                 \
    X(34, HRESULT, GetLength, (ULONG* length), (length))                                                     \
    X(35, HRESULT, SubstringData, (ULONG offset, ULONG count, IQV_HostString** data), (offset, count, data)) \
    X(36, HRESULT, AppendData, (IQV_HostString* data), (data))                                               \
    X(37, HRESULT, InsertData, (ULONG offset, IQV_HostString* data), (offset, data))                         \
    X(38, HRESULT, DeleteData, (ULONG offset, ULONG count), (offset, count))                                 \
    X(39, HRESULT, ReplaceData, (ULONG offset, ULONG count, IQV_HostString* data), (offset, count, data))
// clang-format on

struct IQV_XMLDOMCharacterData : IQV_XMLDOMNode {
    QVXML_DOMCHARACTERDATA_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMCharacterData() = default;
};
