// A QVCORE pool that the host made, destroyed with every block still in it
// when the owner goes.
#pragma once

#include "qvcore/qvcore.h"

namespace qvhost {

class PoolOwner {
public:
    explicit PoolOwner(QVCORE_POOL adopted) noexcept : m_pool(adopted) {}
    ~PoolOwner()
    {
        if (m_pool)
            QVCORE_PoolDestroy(m_pool);
    }
    PoolOwner(const PoolOwner&) = delete;
    PoolOwner& operator=(const PoolOwner&) = delete;

    QVCORE_POOL Get() const noexcept { return m_pool; }
    explicit operator bool() const noexcept { return m_pool != nullptr; }

private:
    QVCORE_POOL m_pool;
};

}  // namespace qvhost
