// CQV_XMLDOMMap: the base of the named node map (dom/CQV_XMLDOMCollection.h).
#pragma once

#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include "dom/CQV_XMLDOMCollection.h"

// Named arrays, since a string literal cannot be a template argument. They also make this base a
// different type from the list's, with its own method names.
inline constexpr WCHAR kMapGetLastErrorCode[] = QV_TEXT("CQV_XMLDOMMap::GetLastErrorCode()");
inline constexpr WCHAR kMapGetLastErrorString[] = QV_TEXT("CQV_XMLDOMMap::GetLastErrorString()");

class CQV_XMLDOMMap
    : public CQV_XMLDOMCollection<XERCES_CPP_NAMESPACE::DOMNamedNodeMap, kMapGetLastErrorCode, kMapGetLastErrorString> {
public:
    using DOMNamedNodeMap = XERCES_CPP_NAMESPACE::DOMNamedNodeMap;

    // Null is accepted as well: the named node map passes it to drop the pointer when its tree
    // goes.
    int SetDOMNamedNodeMap(DOMNamedNodeMap* map) noexcept { return SetXercesObject(map); }

protected:
    CQV_XMLDOMMap() noexcept = default;
    ~CQV_XMLDOMMap() = default;
};
