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
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"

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

// A document type that the implementation made, given to a tree while memory
// runs out, then taken out of it again: the tree's release frees it all the
// same, and never under its wrapper (the sanitizer build sees a type lost or
// freed too early).
TEST_F(EveryAllocationCleanupTest, AStandaloneDocumentTypeGivenToATreeGoesWithIt)
{
    const HostStringPtr text = MakeHostString(QV_TEXT("<r/>"));
    const HostStringPtr name = MakeHostString(QV_TEXT("t"));
    const HostStringPtr empty = MakeHostString(QV_TEXT(""));
    ComPtr<IQV_XMLDOMDocument> document;
    ComPtr<IQV_XMLDOMImplementation> implementation;
    ComPtr<IQV_XMLDOMDocumentType> type;
    ComPtr<IQV_XMLDOMNode> documentNode;
    ComPtr<IQV_XMLDOMNode> typeNode;
    ComPtr<IQV_XMLDOMNode> root;
    ComPtr<IQV_XMLDOMDocument> made;
    const auto prepare = [&] {
        ASSERT_HR(S_OK, module->QV_CreateXMLDOMDocument(document.Receive()));
        ASSERT_HR(S_OK, document->LoadDocumentFromMemory(text.Get()));
        ASSERT_HR(S_OK, document->GetImplementation(implementation.Receive()));
        ASSERT_HR(S_OK, implementation->CreateDocumentType(name.Get(), empty.Get(), empty.Get(), type.Receive()));
        ASSERT_HR(S_OK, document->QueryInterface(IID_IQV_XMLDOMNode, reinterpret_cast<void**>(documentNode.Receive())));
        ASSERT_HR(S_OK, type->QueryInterface(IID_IQV_XMLDOMNode, reinterpret_cast<void**>(typeNode.Receive())));
        ASSERT_HR(S_OK, documentNode->GetFirstChild(root.Receive()));
    };
    // With all the memory it asks for: the type out of whatever tree took it,
    // then every reference let go.
    const auto check = [&](HRESULT result) {
        EXPECT_TRUE(result == S_OK || result == E_UNEXPECTED || result == E_OUTOFMEMORY) << std::hex << result;
        // A type that a failed call's tree took in part went with that tree:
        // its wrapper is told (2006).
        ComPtr<IQV_XMLDOMNode> parent;
        const HRESULT reached = typeNode->GetParentNode(parent.Receive());
        EXPECT_TRUE(reached == S_OK || (reached == E_UNEXPECTED && typeNode->GetLastErrorCode() == 2006u))
            << std::hex << reached;
        if (parent) {
            EXPECT_HR(S_OK, parent->RemoveChild(typeNode.Get(), nullptr));
        }
        made.Reset();
        root.Reset();
        typeNode.Reset();
        documentNode.Reset();
        type.Reset();
        implementation.Reset();
        document.Reset();
    };
    AtEveryAllocation(
        prepare, [&] { return documentNode->InsertBefore(typeNode.Get(), root.Get(), nullptr); }, check);
    AtEveryAllocation(
        prepare, [&] { return implementation->CreateDocument(nullptr, name.Get(), type.Get(), made.Receive()); },
        check);
}

}  // namespace

#endif
