// Memory refused to every allocation of the process from the Nth on while one
// call runs, for each N in turn: the module's own allocator, the platform
// layer's and the runtime library's containers alike. Cleanup paths
// (destructors, the unwinding of a failed call) must not need memory, so
// every run answers a failure result or success, and leaves no file behind.
// The refusal is the process's allocation functions (AllocationRefusal.h),
// which reach the shared libraries on Linux only.
#ifndef _WIN32

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "AllocationRefusal.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "qvx_test.h"
#include "qvxerces/IQV_XMLDOMDocument.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::faults::RefuseAllocationsAfter;
using qvx::test::faults::RefusedAllocations;

// Runs call with every allocation from the successes-th on refused; true when
// some allocation was refused.
template <class Call>
bool WithAllocationsRefusedAfter(int successes, Call&& call)
{
    RefuseAllocationsAfter(successes);
    call();
    const bool refused = RefusedAllocations() != 0;
    RefuseAllocationsAfter(-1);
    return refused;
}

// Runs call under a refusal at each allocation in turn, up to the first run
// that no refusal reached, each after prepare (run with all the memory it
// asks for); check looks at each result.
void AtEveryAllocation(const std::function<void()>& prepare, const std::function<HRESULT()>& call,
                       const std::function<void(HRESULT)>& check)
{
    for (int successes = 0;; ++successes) {
        ASSERT_LT(successes, 100000);
        SCOPED_TRACE(successes);
        prepare();
        HRESULT result = S_OK;
        const bool refused = WithAllocationsRefusedAfter(successes, [&] { result = call(); });
        check(result);
        if (!refused || ::testing::Test::HasFailure())
            return;
    }
}

class EveryAllocationCleanupTest : public qvx::test::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        environment.Set("TMPDIR", systemTemporary.Path().string());
    }

    bool NoTemporaryFileLeft() const
    {
        return std::filesystem::is_empty(WindowsFolder() / "temp") && std::filesystem::is_empty(systemTemporary.Path());
    }

    qvx::test::TemporaryFolder systemTemporary;
    qvx::test::ScopedEnvironment environment;
};

TEST_F(EveryAllocationCleanupTest, SaveIntoStringFailsAndRemovesItsTemporaryFile)
{
    ComPtr<IQV_XMLDOMDocument> document;
    ASSERT_HR(S_OK, module->QV_CreateXMLDOMDocument(document.Receive()));
    ASSERT_HR(S_OK, document->LoadDocumentFromMemory(MakeHostString(QV_TEXT("<r a=\"1\"><c>text</c></r>")).Get()));
    AtEveryAllocation([] {},
                      [&] {
                          HostStringPtr text;
                          return document->SaveDocumentIntoString(1, nullptr, text.Receive());
                      },
                      [&](HRESULT result) {
                          EXPECT_TRUE(result == S_OK || result == E_UNEXPECTED || result == E_FAIL)
                              << std::hex << result;
                          EXPECT_TRUE(NoTemporaryFileLeft());
                      });
}

TEST_F(EveryAllocationCleanupTest, RegistrationFailsAndKeepsTheStoreWhole)
{
    constexpr HRESULT kClassNotRegistered = MakeHResult(0x80040201u);
    const auto registryFolderHoldsOnlyTheStore = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(RegistryFile().parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("registry.txt.", 0) == 0 && name != "registry.txt.lock")
                return false;
        }
        return true;
    };
    const auto check = [&](HRESULT result) {
        EXPECT_TRUE(result == S_OK || result == kClassNotRegistered) << std::hex << result;
        EXPECT_TRUE(registryFolderHoldsOnlyTheStore());
    };
    // Registering reads and rewrites the store at each key; unregistering,
    // each time after a whole registration, takes the keys apart again.
    AtEveryAllocation([] {}, [&] { return module->DllRegisterServer(); }, check);
    AtEveryAllocation([&] { EXPECT_HR(S_OK, module->DllRegisterServer()); },
                      [&] { return module->DllUnregisterServer(); }, check);
}

}  // namespace

#endif
