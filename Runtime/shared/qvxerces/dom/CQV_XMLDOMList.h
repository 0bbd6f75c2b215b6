// CQV_XMLDOMList: what every node list keeps: the reference count (a live
// object of the module), the Xerces list, the failure state, and the error
// methods. It also joins the mark of the list's tree, so a list whose tree
// is gone forgets it and answers 2006.
#pragma once

#include <xercesc/dom/DOMNodeList.hpp>

#include "core/CQV_ComObject.h"
#include "core/CQV_Object.h"
#include "dom/CQV_XMLDOMTreeMark.h"
#include "qvxerces/QVHostInterfaces.h"

class CQV_XMLDOMList : public CQV_Object,
                       public CountedReferences<1, LiveObject::Counted>,
                       protected CQV_XMLDOMTreeMark::Member {
public:
    using DOMNodeList = XERCES_CPP_NAMESPACE::DOMNodeList;

    // Does nothing at this level.
    virtual int Attach(DOMNodeList* list);
    int SetDOMNodeList(DOMNodeList* list) noexcept
    {
        m_pBaseList = list;
        return 0;
    }

    ULONG ListLastErrorCode() noexcept;
    ULONG ListLastErrorString(IQV_HostString** message) noexcept;

    CQV_XMLDOMList(const CQV_XMLDOMList&) = delete;
    CQV_XMLDOMList& operator=(const CQV_XMLDOMList&) = delete;

protected:
    CQV_XMLDOMList() noexcept = default;
    ~CQV_XMLDOMList() = default;

    DOMNodeList* m_pBaseList = nullptr;
};
