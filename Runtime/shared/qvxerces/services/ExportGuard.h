// The boundary of the plain C exports: no exception leaves the module.
#pragma once

#include "qvplatform/platform.h"

// Runs body and returns its result, or onException when anything is thrown
// (host-string conversions, the allocator, Xerces, the host's own objects).
template <class Body>
HRESULT CallGuarded(HRESULT onException, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return onException;
    }
}
