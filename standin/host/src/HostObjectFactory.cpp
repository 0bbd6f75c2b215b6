/*
 * Makes strings and collections for the module while recording what was asked. Each create call
 * updates the counters and consults its Fault under the mutex, then makes the object after the
 * lock is released. The two faults are independent, so strings can fail while collections still
 * succeed.
 */
#include "qvhost/HostObjectFactory.h"

#include <new>

#include "qvcore/qvcore.h"
#include "qvhost/HostCollection.h"

namespace qvhost {

// With successesLeft at 2, two calls pass and bring it to 0, where it stays, so each later call
// fails until the fault is set anew. A negative value means no fault.
bool HostObjectFactory::Fault::Fails()
{
    if (successesLeft < 0)
        return false;
    if (successesLeft == 0)
        return true;
    --successesLeft;
    return false;
}

HostObjectFactory::HostObjectFactory(Lifetime lifetime) : HostObject(lifetime) {}

HRESULT HostObjectFactory::CreateString(const WCHAR* text, IQV_HostString** result)
{
    HRESULT failure = S_OK;
    {
        std::lock_guard lock(m_mutex);
        ++m_createStringCalls;
        if (text == nullptr)
            ++m_nullTextCalls;
        try {
            m_createdTexts.emplace_back(text != nullptr ? text : QV_TEXT(""));
        } catch (const std::bad_alloc&) {
            // An exception must not leave a COM-style method, so a text that can't be recorded
            // becomes a failed call.
            failure = E_OUTOFMEMORY;
        }
        // A null result or a failed recording doesn't use up one of the permitted successes.
        if (result != nullptr && SUCCEEDED(failure) && m_stringFault.Fails())
            failure = m_stringFault.failure;
    }
    // Tested after the counting, so refused calls show in the counters too.
    if (result == nullptr)
        return E_POINTER;
    if (FAILED(failure)) {
        *result = nullptr;
        return failure;
    }
    return QVCORE_CreateString(text, result);
}

HRESULT HostObjectFactory::CreateCollection(IQV_HostCollection** result)
{
    HRESULT failure = S_OK;
    {
        std::lock_guard lock(m_mutex);
        ++m_createCollectionCalls;
        if (result != nullptr && m_collectionFault.Fails())
            failure = m_collectionFault.failure;
    }
    if (result == nullptr)
        return E_POINTER;
    *result = nullptr;
    if (FAILED(failure))
        return failure;
    // The new object's initial reference becomes the caller's, so no AddRef follows.
    auto* collection = new (std::nothrow) HostCollection(Lifetime::DeletedAtLastRelease);
    if (collection == nullptr)
        return E_OUTOFMEMORY;
    *result = collection;
    return S_OK;
}

ULONG HostObjectFactory::CreateStringCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_createStringCalls;
}

ULONG HostObjectFactory::CreateCollectionCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_createCollectionCalls;
}

ULONG HostObjectFactory::NullTextCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_nullTextCalls;
}

std::vector<WideString> HostObjectFactory::CreatedTexts() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made while the lock is held, so the caller's vector is unaffected by later
    // calls.
    return m_createdTexts;
}

void HostObjectFactory::FailCreateStringAfter(int successes, HRESULT failure)
{
    std::lock_guard lock(m_mutex);
    m_stringFault = {successes < 0 ? -1 : successes, failure};
}

void HostObjectFactory::FailCreateCollectionAfter(int successes, HRESULT failure)
{
    std::lock_guard lock(m_mutex);
    m_collectionFault = {successes < 0 ? -1 : successes, failure};
}

}  // namespace qvhost
