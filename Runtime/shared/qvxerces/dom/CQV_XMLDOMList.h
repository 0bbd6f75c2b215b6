// CQV_XMLDOMList: the base of the node list (dom/CQV_XMLDOMCollection.h).
#pragma once

#include <xercesc/dom/DOMNodeList.hpp>

#include "dom/CQV_XMLDOMCollection.h"

// The two method names are template arguments of the base, which cannot be string literals, so
// they are named arrays. Being inline, they are one object program-wide, and the base is the same
// type in each source file.
inline constexpr WCHAR kListGetLastErrorCode[] = QV_TEXT("CQV_XMLDOMList::GetLastErrorCode()");
inline constexpr WCHAR kListGetLastErrorString[] = QV_TEXT("CQV_XMLDOMList::GetLastErrorString()");

class CQV_XMLDOMList
    : public CQV_XMLDOMCollection<XERCES_CPP_NAMESPACE::DOMNodeList, kListGetLastErrorCode, kListGetLastErrorString> {
public:
    using DOMNodeList = XERCES_CPP_NAMESPACE::DOMNodeList;

    int SetDOMNodeList(DOMNodeList* list) noexcept { return SetXercesObject(list); }

protected:
    CQV_XMLDOMList() noexcept = default;
    ~CQV_XMLDOMList() = default;
};
