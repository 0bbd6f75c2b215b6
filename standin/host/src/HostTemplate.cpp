/*
 * Owns a pool with a list in it and turns the items that a template parse left there into numbered
 * columns. Both loops free items through the list's current position, so FreeCurrentItem may be
 * called only while the list stands on an item.
 */
#include "qvhost/HostTemplate.h"

#include "qvplatform/platform.h"
#include "qvxerces/QVXMLSAXRecords.h"

namespace qvhost {

HostTemplate::HostTemplate()
    : m_pool(QVCORE_PoolCreate(0)), m_list(m_pool ? QVCORE_ListCreate(m_pool.Get(), 0) : nullptr)
{}

HostTemplate::~HostTemplate()
{
    // The pool goes after this body, as a member, so the list and its items can still be freed
    // from it here.
    if (!m_list)
        return;
    for (void* item = QVCORE_ListFirst(m_list); item; item = QVCORE_ListCurrent(m_list))
        FreeCurrentItem();
    QVCORE_ListDestroy(m_list);
}

std::int16_t HostTemplate::DropBandAndNumberColumns() noexcept
{
    std::int16_t column = 0;
    for (void* element = QVCORE_ListFirst(m_list); element;) {
        auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(element);
        if (item->nKind == QVXML_SAXITEM_ATTRIBUTE && _wcsicmp(item->pszName, QV_TEXT("__qvband")) == 0) {
            FreeCurrentItem();
            // Removal already moves the position on; ListNext here would skip an item.
            element = QVCORE_ListCurrent(m_list);
            continue;
        }
        // Items band, name, count give name 0, count 1 and a result of 2. The count stops at
        // 32767, and items beyond that keep the nColumn they had.
        if (column < INT16_MAX)
            item->nColumn = column++;
        element = QVCORE_ListNext(m_list);
    }
    return column;
}

void HostTemplate::FreeCurrentItem() noexcept
{
    auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(QVCORE_ListCurrent(m_list));
    QVCORE_PoolFree(m_pool.Get(), item->pszName);
    QVCORE_PoolFree(m_pool.Get(), item->pszPath);
    QVCORE_PoolFree(m_pool.Get(), item->pszValue);
    QVCORE_PoolFree(m_pool.Get(), item);
    QVCORE_ListRemoveCurrent(m_list);
}

}  // namespace qvhost
