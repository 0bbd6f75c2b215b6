/*
 * Answers QueryInterface from a table with the single row IUnknown; other interfaces need a
 * derived class's table.
 */
#include "core/CQV_ReferenceCountedObject.h"

namespace {

constexpr InterfaceMapEntry kInterfaces[] = {
    QV_INTERFACE_ENTRY(CQV_ReferenceCountedObject, IUnknown, IUnknown),
};

}  // namespace

HRESULT CQV_ReferenceCountedObject::QueryInterface(REFIID riid, void** out)
{
    return QueryInterfaceFromTable(this, kInterfaces, riid, out);
}
