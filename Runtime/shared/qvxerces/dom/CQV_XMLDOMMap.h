// CQV_XMLDOMMap: what every named node map keeps: the reference count (a
// live object of the module), the Xerces map, the failure state, and the
// error methods. It also joins the mark of the map's tree, so a map whose
// tree is gone forgets it and answers 2006.
#pragma once

#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include "core/CQV_ComObject.h"
#include "core/CQV_Object.h"
#include "dom/CQV_XMLDOMTreeMark.h"
#include "qvxerces/QVHostInterfaces.h"

class CQV_XMLDOMMap : public CQV_Object,
                      public CountedReferences<1, LiveObject::Counted>,
                      protected CQV_XMLDOMTreeMark::Member {
public:
    using DOMNamedNodeMap = XERCES_CPP_NAMESPACE::DOMNamedNodeMap;

    // Does nothing at this level.
    virtual int Attach(DOMNamedNodeMap* map);
    int SetDOMNamedNodeMap(DOMNamedNodeMap* map) noexcept
    {
        m_pBaseMap = map;
        return 0;
    }

    ULONG MapLastErrorCode() noexcept;
    ULONG MapLastErrorString(IQV_HostString** message) noexcept;

    CQV_XMLDOMMap(const CQV_XMLDOMMap&) = delete;
    CQV_XMLDOMMap& operator=(const CQV_XMLDOMMap&) = delete;

protected:
    CQV_XMLDOMMap() noexcept = default;
    ~CQV_XMLDOMMap() = default;

    DOMNamedNodeMap* m_pBaseMap = nullptr;
};
