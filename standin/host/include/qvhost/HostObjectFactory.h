// The host's object factory: makes host strings through QVCORE and error
// collections, counts its calls, and can be told to fail.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "qvhost/HostObject.h"
#include "qvxerces/QVHostInterfaces.h"

namespace qvhost {

class HostObjectFactory final : public HostObject<IQV_ObjectFactory, IID_IQV_ObjectFactory> {
public:
    explicit HostObjectFactory(Lifetime lifetime = Lifetime::OwnedByTest);

    // A new host string (QVCORE_CreateString) with one reference; a null text
    // gives an empty string. E_POINTER for a null result.
    HRESULT CreateString(const WCHAR* text, IQV_HostString** result) override;
    // A new empty HostCollection with one reference, deleted at its last
    // Release. E_POINTER for a null result.
    HRESULT CreateCollection(IQV_HostCollection** result) override;

    ULONG CreateStringCalls() const;
    ULONG CreateCollectionCalls() const;
    // CreateString calls whose text was null.
    ULONG NullTextCalls() const;
    // The text of every CreateString call, in order (null as empty).
    std::vector<WideString> CreatedTexts() const;

    // After `successes` more successful CreateString calls, each further one
    // answers `failure` with a null result; a negative number clears.
    void FailCreateStringAfter(int successes, HRESULT failure = E_OUTOFMEMORY);
    // The same for CreateCollection.
    void FailCreateCollectionAfter(int successes, HRESULT failure = E_OUTOFMEMORY);

private:
    struct Fault {
        int successesLeft = -1;
        HRESULT failure = E_OUTOFMEMORY;
        // Counts one call; true when it must fail.
        bool Fails();
    };

    mutable std::mutex m_mutex;
    ULONG m_createStringCalls = 0;
    ULONG m_createCollectionCalls = 0;
    ULONG m_nullTextCalls = 0;
    std::vector<WideString> m_createdTexts;
    Fault m_stringFault;
    Fault m_collectionFault;
};

}  // namespace qvhost
