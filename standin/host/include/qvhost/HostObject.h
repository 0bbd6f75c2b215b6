// The common part of the host's test objects: one reference count, the
// number of AddRef and Release calls, and QueryInterface for IUnknown and the
// object's one interface.
#pragma once

#include <atomic>

#include "qvplatform/platform.h"

namespace qvhost {

// How a host object ends. A test-owned object lives where the test put it (on
// the stack, as a member) with the test's own reference and never deletes
// itself; it must end with exactly that one reference left. A released object
// is made on the heap and deletes itself at its last Release.
enum class Lifetime { OwnedByTest, DeletedAtLastRelease };

// Process-wide findings about host objects, read by the tests' leak gate.
struct HostObjectDiagnostics {
    // Release calls on an object whose count was already 0.
    static ULONG OverReleases();
    // Test-owned objects destroyed with a count other than 1.
    static ULONG WrongCountsAtDestruction();
    // Released objects that are still alive (a reference was never released).
    static ULONG LiveReleasedObjects();
    static void ResetFindings();
};

namespace detail {
void CountOverRelease();
void CountWrongCountAtDestruction();
void CountReleasedObject(int change);
}  // namespace detail

template <class Interface, const IID& InterfaceId>
class HostObject : public Interface {
public:
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == InterfaceId) {
            AddRef();
            *ppvObject = static_cast<Interface*>(this);
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }

    ULONG AddRef() override
    {
        ++m_addRefCalls;
        return ++m_references;
    }

    ULONG Release() override
    {
        ++m_releaseCalls;
        ULONG count = m_references.load();
        do {
            if (count == 0) {
                detail::CountOverRelease();
                return 0;
            }
        } while (!m_references.compare_exchange_weak(count, count - 1));
        if (count == 1 && m_lifetime == Lifetime::DeletedAtLastRelease) {
            // Only heap objects get here; the compiler cannot tell from the
            // lifetime, which is known at run time only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
            delete this;
#pragma GCC diagnostic pop
        }
        return count - 1;
    }

    // The current count, read without touching it.
    ULONG RefCount() const { return m_references.load(); }
    ULONG AddRefCalls() const { return m_addRefCalls.load(); }
    ULONG ReleaseCalls() const { return m_releaseCalls.load(); }

protected:
    // Starts with one reference: the test's, or the caller's of the factory.
    explicit HostObject(Lifetime lifetime) : m_lifetime(lifetime)
    {
        if (m_lifetime == Lifetime::DeletedAtLastRelease)
            detail::CountReleasedObject(+1);
    }

    virtual ~HostObject()
    {
        if (m_lifetime == Lifetime::DeletedAtLastRelease)
            detail::CountReleasedObject(-1);
        else if (m_references.load() != 1)
            detail::CountWrongCountAtDestruction();
    }

private:
    const Lifetime m_lifetime;
    std::atomic<ULONG> m_references{1};
    std::atomic<ULONG> m_addRefCalls{0};
    std::atomic<ULONG> m_releaseCalls{0};
};

}  // namespace qvhost
