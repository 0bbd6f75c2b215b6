#include "BenchHost.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "qvcore/qvcore.h"
#include "qvhost/HostCollection.h"

namespace qvbench {

HRESULT BenchFactory::CreateString(const WCHAR* text, IQV_HostString** result)
{
    return QVCORE_CreateString(text != nullptr ? text : u"", result);
}

HRESULT BenchFactory::CreateCollection(IQV_HostCollection** result)
{
    if (result == nullptr)
        return E_POINTER;
    *result = new (std::nothrow) qvhost::HostCollection(qvhost::Lifetime::DeletedAtLastRelease);
    return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

namespace {
BenchHost* g_host = nullptr;
}  // namespace

BenchHost::BenchHost()
{
    const char* const fromEnvironment = std::getenv("QVXML_MODULE");
    const std::string path =
        fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : QVX_BENCH_MODULE;
    std::string error;
    if (!m_module.Load(path, error)) {
        std::fprintf(stderr, "qvx_compare: %s\n", error.c_str());
        std::exit(2);
    }
    m_module.QV_SetObjectFactory(&m_factory);
    g_host = this;
}

BenchHost::~BenchHost()
{
    g_host = nullptr;
    // The factory is withdrawn while the module is still loaded, since this call runs the module's
    // code.
    m_module.QV_SetObjectFactory(nullptr);
    m_module.Unload();
}

BenchHost& Host()
{
    // Reached before a BenchHost is constructed or after its destructor has run.
    if (g_host == nullptr) {
        std::fprintf(stderr, "qvx_compare: no host\n");
        std::abort();
    }
    return *g_host;
}

ComPtr<IQV_HostString> HostText(const std::u16string& text)
{
    ComPtr<IQV_HostString> made;
    if (FAILED(QVCORE_CreateString(text.c_str(), made.Receive())) || !made) {
        std::fprintf(stderr, "qvx_compare: cannot make a host string of %zu characters\n", text.size());
        std::exit(2);
    }
    return made;
}

}  // namespace qvbench
