// The host's side of a template import: a pool and the list of template items
// in it. The template parser fills the list; the host then drops the detail
// band's own item ("__qvband") and numbers the columns in item order, and the
// template import follows the list. Both must outlive the parser's handlers.
#pragma once

#include <cstdint>

#include "qvcore/qvcore.h"
#include "qvhost/PoolOwner.h"

namespace qvhost {

class HostTemplate {
public:
    HostTemplate();
    ~HostTemplate();
    HostTemplate(const HostTemplate&) = delete;
    HostTemplate& operator=(const HostTemplate&) = delete;

    // False when the pool or the list could not be made.
    explicit operator bool() const noexcept { return m_list != nullptr; }
    QVCORE_POOL Pool() const noexcept { return m_pool.Get(); }
    QVCORE_LIST List() const noexcept { return m_list; }

    // Frees the band's item and numbers the others' columns from 0; returns
    // the number of columns.
    std::int16_t DropBandAndNumberColumns() noexcept;

private:
    void FreeCurrentItem() noexcept;

    PoolOwner m_pool;
    QVCORE_LIST m_list;
};

}  // namespace qvhost
