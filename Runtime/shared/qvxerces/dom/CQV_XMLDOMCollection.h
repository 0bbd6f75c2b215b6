// CQV_XMLDOMCollection: what node lists and named node maps share: the
// reference count (a live object of the module), the Xerces list or map, the
// failure state, the error methods, the creator, and membership of the mark
// of their tree, so that one whose tree is gone forgets it and answers 2006.
// CQV_XMLDOMList and CQV_XMLDOMMap are its two forms.
#pragma once

#include <cstdint>

#include <xercesc/dom/DOMNode.hpp>

#include "core/CQV_ComObject.h"
#include "core/CQV_Object.h"
#include "dom/CQV_XMLDOMTreeMark.h"
#include "dom/MethodFrame.h"
#include "qvxerces/QVHostInterfaces.h"

template <class XercesObject, const WCHAR* ErrorCodeMethod, const WCHAR* ErrorStringMethod>
class CQV_XMLDOMCollection : public CQV_Object,
                             public CountedReferences<1, LiveObject::Counted>,
                             protected CQV_XMLDOMTreeMark::Member {
public:
    // Does nothing at this level.
    virtual int Attach(XercesObject*) { return 0; }
    // Decides what the form keeps; nothing at this level.
    int Initialize(XercesObject*) { return 0; }

    ULONG CollectionLastErrorCode() noexcept { return LastErrorCode(*this, ErrorCodeMethod); }
    ULONG CollectionLastErrorString(IQV_HostString** message) noexcept
    {
        return LastErrorString(*this, ErrorStringMethod, message);
    }

    // A new Collection over object with one reference in *out: S_OK, or
    // E_INVALIDARG for a null object or out. tree is a node of the object's
    // tree, whose mark the collection joins. Throws what the collection's
    // Initialize throws (nothing is handed out then) and the allocator's
    // std::bad_alloc.
    template <class Collection>
    static HRESULT CreateCollection(XercesObject* object, XERCES_CPP_NAMESPACE::DOMNode* tree, Collection** out)
    {
        if (!object || !out)
            return E_INVALIDARG;
        *out = nullptr;
        ComPtr<Collection> made(new Collection());
        made->Attach(object);
        made->JoinTreeOf(tree);
        made->Initialize(object);
        *out = made.Detach();
        return S_OK;
    }

    // Create for a method that hands the collection out: its interface with
    // the one reference, or failureCode when no object could be made.
    template <class Collection>
    static Collection* HandOut(XercesObject* object, XERCES_CPP_NAMESPACE::DOMNode* tree, std::uint32_t failureCode)
    {
        Collection* made = nullptr;
        if (Collection::Create(object, tree, &made) != S_OK || !made)
            throw CQVXML_Exception(failureCode);
        return made;
    }

    CQV_XMLDOMCollection(const CQV_XMLDOMCollection&) = delete;
    CQV_XMLDOMCollection& operator=(const CQV_XMLDOMCollection&) = delete;

protected:
    CQV_XMLDOMCollection() noexcept = default;
    ~CQV_XMLDOMCollection() = default;

    int SetXercesObject(XercesObject* object) noexcept
    {
        m_pBase = object;
        return 0;
    }

    XercesObject* m_pBase = nullptr;
};
