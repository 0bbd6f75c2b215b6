// The one reference-counted base of the module's objects.
//
// CQV_ComObject<Derived, Bases...> derives from every base it is given and
// writes QueryInterface, AddRef and Release once, as final overriders for
// every IUnknown path the bases bring, so an object with several interfaces
// has one count. QueryInterface answers Derived's own table (a static member
// `kInterfaces` of QV_INTERFACE_ENTRY rows); the count, its starting value
// and whether the object counts as a live object of the module come from the
// one CountedReferences base among Bases (CQV_ReferenceCountedObject brings
// one for the DOM's objects).
//
//   class CQV_XMLTrace final
//       : public CQV_ComObject<CQV_XMLTrace, IQV_XMLTrace, CountedReferences<0, LiveObject::Counted>> {
//   public:
//       static constexpr InterfaceMapEntry kInterfaces[] = {
//           QV_INTERFACE_ENTRY(CQV_XMLTrace, IUnknown, IQV_XMLTrace),
//           QV_INTERFACE_ENTRY(CQV_XMLTrace, IQV_XMLTrace, IQV_XMLTrace),
//       };
//       ...
//   };
//
// Objects are made with MakeObject, which gives a ComPtr that owns the first
// reference whatever the starting count is; a class's static Create builds
// on it and hands that reference out. Constructors are public (MakeObject
// calls them); destructors are private, with `friend ComObjectBase;`.
#pragma once

#include <type_traits>
#include <utility>

#include "core/LiveObjects.h"
#include "core/ModuleAllocator.h"
#include "core/QueryInterfaceTable.h"
#include "core/ReferenceCount.h"
#include "qvxerces/ComPtr.h"

enum class LiveObject {
    Counted,     // keeps DllCanUnloadNow at S_FALSE while it exists
    NotCounted,  // the output target and other internal objects
};

// The reference count of one object and, when Live is Counted, its share of
// g_cLiveObjects. The count is set before the share is taken and the share is
// given back first on destruction.
template <ULONG InitialReferences, LiveObject Live>
class CountedReferences : public qvx::ModuleHeapObject {
public:
    static constexpr ULONG kInitialReferences = InitialReferences;

    ReferenceCount& References() noexcept { return m_references; }
    // The current count, for tests and assertions.
    ULONG ReferenceCountValue() const noexcept { return m_references.Value(); }

protected:
    CountedReferences() noexcept = default;
    ~CountedReferences() = default;

private:
    struct NoShare {};
    ReferenceCount m_references{InitialReferences};
    [[no_unique_address]] std::conditional_t<Live == LiveObject::Counted, LiveObjectToken, NoShare> m_liveObject;
};

template <class Derived, class... Bases>
class CQV_ComObject : public Bases... {
public:
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        return QueryInterfaceFromTable(Self(), Derived::kInterfaces, riid, out);
    }
    ULONG AddRef() override { return Self()->References().Increment(); }
    // Deletes the object as Derived when the count reaches zero.
    ULONG Release() override
    {
        const ULONG remaining = Self()->References().Decrement();
        if (remaining == 0)
            delete Self();
        return remaining;
    }

protected:
    // Derived keeps its destructor private and names this its friend, so only
    // Release deletes it.
    using ComObjectBase = CQV_ComObject;

    CQV_ComObject() = default;
    ~CQV_ComObject() = default;

private:
    Derived* Self() noexcept { return static_cast<Derived*>(this); }
};

// A new T with the first reference owned by the result, whether T starts at
// one reference (the DOM's objects) or at none (the others). Throws
// std::bad_alloc when memory runs out, and whatever T's constructor throws.
template <class T, class... Args>
ComPtr<T> MakeObject(Args&&... args)
{
    T* const object = new T(std::forward<Args>(args)...);
    if constexpr (T::kInitialReferences == 0)
        object->AddRef();
    return ComPtr<T>(object);
}
