// CQV_ReferenceCountedObject: the base of the node wrappers and of the
// document's class object: CQV_Object's failure state, then IUnknown (the
// object's primary table) with an interlocked reference count that starts at
// 1 and a share of the module's live-object count.
//
// On its own it answers IUnknown only. A derived class is made final through
// CQV_ComObject, which answers the class's own table and gives every
// interface path of the object the one count kept here:
//
//   class CQV_XMLDOMElement final
//       : public CQV_ComObject<CQV_XMLDOMElement, CQV_XMLDOMNode, IQV_XMLDOMElement> { ... };
//
// Release deletes the object as the class it was created as.
#pragma once

#include "core/CQV_ComObject.h"
#include "core/CQV_Object.h"

class CQV_ReferenceCountedObject
    : public CQV_Object,
      public CQV_ComObject<CQV_ReferenceCountedObject, IUnknown, CountedReferences<1, LiveObject::Counted>> {
public:
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_ReferenceCountedObject, IUnknown, IUnknown),
    };

protected:
    CQV_ReferenceCountedObject() noexcept = default;
    virtual ~CQV_ReferenceCountedObject() = default;
    friend ComObjectBase;
};
