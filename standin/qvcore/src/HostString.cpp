/*
 * Implements the reference-counted string handed to callers through IQV_HostString. Both
 * QVCORE_CreateString and Substring go through Create, which asks the fault injector first and
 * then builds the object; constructor and destructor keep the live count in step. The text never
 * changes after construction, so pointers from GetText last as long as the object.
 */
#include "HostString.h"

#include <mutex>
#include <new>

#include "CoreState.h"

namespace qvcore {

HostString* HostString::Create(WideString text)
{
    {
        // The lock must end with this block: the constructor takes the same non-recursive mutex,
        // and would deadlock if it were still held.
        auto& state = State();
        std::lock_guard lock(state.mutex);
        if (!AllocationMayProceedLocked(state))
            return nullptr;
    }
    return new (std::nothrow) HostString(std::move(text));
}

HostString::HostString(WideString text) : m_text(std::move(text))
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    ++state.liveHostStrings;
}

HostString::~HostString()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    --state.liveHostStrings;
}

HRESULT HostString::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IQV_HostString) {
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        *ppvObject = static_cast<IQV_HostString*>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG HostString::AddRef() { return ++m_references; }

ULONG HostString::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT HostString::Reserved3() { return E_NOTIMPL; }
HRESULT HostString::Reserved7() { return E_NOTIMPL; }

HRESULT HostString::Compare(IQV_HostString* other, LONG* result)
{
    if (result == nullptr)
        return E_POINTER;
    *result = 0;
    if (other == nullptr)
        return E_POINTER;
    const WCHAR* otherText = nullptr;
    if (FAILED(other->GetText(&otherText)))
        return E_FAIL;
    const int order = m_text.compare(otherText != nullptr ? otherText : QV_TEXT(""));
    *result = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return S_OK;
}

HRESULT HostString::GetText(const WCHAR** text)
{
    if (text == nullptr)
        return E_POINTER;
    *text = m_text.c_str();
    return S_OK;
}

HRESULT HostString::GetLength(ULONG* length)
{
    if (length == nullptr)
        return E_POINTER;
    *length = static_cast<ULONG>(m_text.size());
    return S_OK;
}

HRESULT HostString::Substring(ULONG first, ULONG last, IQV_HostString** result)
{
    if (result == nullptr)
        return E_POINTER;
    *result = nullptr;
    // Both ends are inclusive, so an empty text has no valid range at all.
    if (first > last || last >= m_text.size())
        return E_INVALIDARG;
    HostString* part = nullptr;
    try {
        // For "abcdef", first 1 and last 3 give length 3 and "bcd". Widening to size_t before the
        // + 1 keeps the length from wrapping in 32 bits.
        part = Create(m_text.substr(first, std::size_t{last} - first + 1));
    } catch (const std::bad_alloc&) {
    }
    if (part == nullptr)
        return E_OUTOFMEMORY;
    *result = part;
    return S_OK;
}

}  // namespace qvcore

QVCORE_API HRESULT QVCORE_CreateString(const WCHAR* text, IQV_HostString** result)
{
    if (result == nullptr)
        return E_POINTER;
    *result = nullptr;
    qvcore::HostString* made = nullptr;
    // Create's nothrow new covers the object itself, but copying the text can still throw, and no
    // exception may leave this function.
    try {
        made = qvcore::HostString::Create(text != nullptr ? WideString(text) : WideString());
    } catch (const std::bad_alloc&) {
    }
    if (made == nullptr)
        return E_OUTOFMEMORY;
    *result = made;
    return S_OK;
}
