// The one QueryInterface of the module: each class lists the interfaces it
// answers in a static table, and QueryInterfaceFromTable looks the identifier
// up, adds the reference and fills the out pointer.
//
//   static constexpr InterfaceMapEntry kInterfaces[] = {
//       QV_INTERFACE_ENTRY(CQV_XMLTrace, IUnknown, IQV_XMLTrace),
//       QV_INTERFACE_ENTRY(CQV_XMLTrace, IQV_XMLTrace, IQV_XMLTrace),
//   };
//   HRESULT QueryInterface(REFIID riid, void** out) override
//   { return QueryInterfaceFromTable(this, kInterfaces, riid, out); }
#pragma once

#include <cstddef>
#include <iterator>

#include "qvplatform/platform.h"

struct InterfaceMapEntry {
    const IID* iid;
    // The object's interface for that identifier, as an IUnknown.
    IUnknown* (*get)(void* object);
};

// Interface is the table the caller receives; Path is the base through which
// it is reached (they differ only for IUnknown, which several bases share).
template <class Object, class Interface, class Path>
IUnknown* InterfaceOf(void* object)
{
    return static_cast<Interface*>(static_cast<Path*>(static_cast<Object*>(object)));
}

#define QV_INTERFACE_ENTRY(Object, Iid, Path) \
    InterfaceMapEntry { &IID_##Iid, &InterfaceOf<Object, Iid, Path> }

// An entry whose identifier is not the interface's own (a private one).
#define QV_INTERFACE_ENTRY_FOR(iid, Object, Interface, Path) \
    InterfaceMapEntry { &(iid), &InterfaceOf<Object, Interface, Path> }

// E_POINTER for a null out pointer; E_NOINTERFACE (out set to null) for an
// identifier that is not in the table. object must point to the class that
// the entries name: a derived class that answers from its base's table passes
// `this` converted to the base. The found interface is AddRef'd here, the one
// place where QueryInterface adds a reference.
HRESULT QueryInterfaceFromEntries(void* object, const InterfaceMapEntry* entries, std::size_t count, REFIID riid,
                                  void** out);

template <class Object, std::size_t N>
HRESULT QueryInterfaceFromTable(Object* object, const InterfaceMapEntry (&entries)[N], REFIID riid, void** out)
{
    return QueryInterfaceFromEntries(object, entries, N, riid, out);
}
