// The host's side of the benchmark: the module loaded through the dynamic
// loader as the host runtime loads it, with a lean object factory registered.
// The stand-in test factory records every text it makes; a walk that names
// millions of nodes would measure that instead of the module.
#pragma once

#include <string>

#include "LoadedModule.h"
#include "qvhost/HostObject.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/QVHostInterfaces.h"

namespace qvbench {

// Makes host strings through QVCORE and error collections of the stand-in
// host, counting nothing.
class BenchFactory final : public qvhost::HostObject<IQV_ObjectFactory, IID_IQV_ObjectFactory> {
public:
    BenchFactory() : HostObject(qvhost::Lifetime::OwnedByTest) {}
    HRESULT CreateString(const WCHAR* text, IQV_HostString** result) override;
    HRESULT CreateCollection(IQV_HostCollection** result) override;
};

// The loaded module with the factory registered, for the length of the
// program; the factory outlives the module's hold on it.
class BenchHost {
public:
    // Exits the program with a message when the module cannot be loaded.
    BenchHost();
    ~BenchHost();
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    const qvxml::LoadedModule& Module() const noexcept { return m_module; }
    BenchFactory& Factory() noexcept { return m_factory; }

private:
    BenchFactory m_factory;
    qvxml::LoadedModule m_module;
};

// The one host of the process: the BenchHost that main made.
BenchHost& Host();

// A host string of text; exits the program when QVCORE cannot make it.
ComPtr<IQV_HostString> HostText(const std::u16string& text);

}  // namespace qvbench
