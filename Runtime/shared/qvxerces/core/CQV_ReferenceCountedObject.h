// CQV_ReferenceCountedObject: the base of the node wrappers and of the
// document's class object: CQV_Object's failure state, IUnknown (the object's
// primary table) with an interlocked reference count that starts at 1, and a
// share of the module's live-object count.
//
// A derived class answers its own interfaces with a table and forwards the
// other two methods here, once, in its final overrider:
//
//   HRESULT QueryInterface(REFIID riid, void** out) override
//   { return QueryInterfaceFromTable(this, kInterfaces, riid, out); }
//   ULONG AddRef() override { return CQV_ReferenceCountedObject::AddRef(); }
//   ULONG Release() override { return CQV_ReferenceCountedObject::Release(); }
//
// (QV_FORWARD_REFERENCE_COUNTING below writes the last two.) Release deletes
// the object through the virtual destructor, so it is destroyed as the class
// it was created as.
#pragma once

#include "core/CQV_Object.h"
#include "core/LiveObjects.h"
#include "core/ModuleAllocator.h"
#include "core/QueryInterfaceTable.h"
#include "core/ReferenceCount.h"

class CQV_ReferenceCountedObject : public CQV_Object, public IUnknown, public qvx::ModuleHeapObject {
public:
    // IID_IUnknown only; derived classes answer their own table.
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return m_references.Increment(); }
    ULONG Release() override { return ReleaseReference(this, m_references); }

    // The current count, for tests and assertions.
    ULONG ReferenceCountValue() const noexcept { return m_references.Value(); }

protected:
    CQV_ReferenceCountedObject() noexcept = default;
    virtual ~CQV_ReferenceCountedObject() = default;

    template <class Object>
    friend ULONG ReleaseReference(Object* object, ReferenceCount& count) noexcept;

private:
    // Declared in this order: the count is set to 1 before the live-object
    // share is taken, and the share is given back first on destruction.
    ReferenceCount m_references{1};
    LiveObjectToken m_liveObject;
};

// The AddRef and Release of a class whose interfaces derive from IUnknown
// along several paths: one final overrider each, forwarding to the base.
#define QV_FORWARD_REFERENCE_COUNTING(Base)                   \
    ULONG AddRef() override { return Base::AddRef(); }        \
    ULONG Release() override { return Base::Release(); }
