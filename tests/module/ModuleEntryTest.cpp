// The module's entry and object-factory hook, seen from the host: a real load
// of the library, its exports called by name.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::ModuleTest;

// A factory that records the order of the module's calls on it.
class RecordingFactory final : public IQV_ObjectFactory {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        calls.emplace_back("QueryInterface");
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override
    {
        calls.emplace_back("AddRef");
        return ++references;
    }
    ULONG Release() override
    {
        calls.emplace_back("Release");
        return --references;
    }
    HRESULT CreateString(const WCHAR*, IQV_HostString** result) override
    {
        calls.emplace_back("CreateString");
        *result = nullptr;
        return E_FAIL;
    }
    HRESULT CreateCollection(IQV_HostCollection** result) override
    {
        calls.emplace_back("CreateCollection");
        *result = nullptr;
        return E_FAIL;
    }

    std::vector<std::string> calls;
    ULONG references = 1;  // the test's own
};

using Calls = std::vector<std::string>;

class ObjectFactoryHookTest : public ModuleTest {
protected:
    bool RegisterFactoryAtSetUp() const override { return false; }

    RecordingFactory first;
    RecordingFactory second;
};

TEST_F(ObjectFactoryHookTest, ASecondFactoryReplacesTheFirstAndUnloadReleasesIt)
{
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(&first));
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(&second));
    EXPECT_EQ(first.calls, (Calls{"AddRef", "Release"}));
    EXPECT_EQ(second.calls, (Calls{"AddRef"}));
    EXPECT_EQ(second.references, 2u);

    EXPECT_TRUE(module.Unload());
    EXPECT_EQ(first.calls, (Calls{"AddRef", "Release"}));
    EXPECT_EQ(second.calls, (Calls{"AddRef", "Release"}));
    EXPECT_EQ(second.references, 1u);
}

TEST_F(ObjectFactoryHookTest, RegisteringTheSameFactoryAgainKeepsOneReference)
{
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(&first));
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(&first));
    EXPECT_EQ(first.calls, (Calls{"AddRef", "Release", "AddRef"}));
    EXPECT_EQ(first.references, 2u);
    EXPECT_TRUE(module.Unload());
    EXPECT_EQ(first.references, 1u);
}

TEST_F(ObjectFactoryHookTest, NullUnregistersAndReleasesTheFactoryOnce)
{
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(&first));
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(nullptr));
    EXPECT_EQ(first.calls, (Calls{"AddRef", "Release"}));
    EXPECT_EQ(first.references, 1u);
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(nullptr));

    // Nothing is registered: a call that must make a host string fails
    // without reaching the old factory.
    IQV_HostString* encoding = nullptr;
    EXPECT_TRUE(FAILED(module->QV_GetDefaultEncoding(&encoding)));
    EXPECT_EQ(encoding, nullptr);

    EXPECT_TRUE(module.Unload());
    EXPECT_EQ(first.calls, (Calls{"AddRef", "Release"}));
}

TEST_F(ObjectFactoryHookTest, UnloadingWithoutAFactoryCallsNone)
{
    EXPECT_TRUE(module.Unload());
    EXPECT_TRUE(first.calls.empty());
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(ObjectFactoryHookTest, TheHostsFactoryMakesTheModulesHostStrings)
{
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(&factory));
    EXPECT_REF(&factory, 2u);
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetDefaultEncoding(encoding.Receive()));
    EXPECT_EQ(factory.CreateStringCalls(), 1u);
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(nullptr));
    EXPECT_REF(&factory, 1u);
}

// The runtime locale is the platform layer's, one copy in the process, so the
// test sees the locale that the module set at its attach.
class ModuleLocaleTest : public ModuleTest, public ::testing::WithParamInterface<UINT> {
protected:
    UINT CodePage() const override { return GetParam(); }
    void SetUp() override
    {
        _wsetlocale(CRT_LC_ALL, QV_TEXT("C"));
        ModuleTest::SetUp();
    }
    void TearDown() override
    {
        ModuleTest::TearDown();
        _wsetlocale(CRT_LC_ALL, QV_TEXT("C"));
    }
};

TEST_P(ModuleLocaleTest, AttachSetsTheLocaleOfTheAnsiCodePage)
{
    QVX_SKIP_ON_WINDOWS("the ANSI code page of QVX_ANSI_CODEPAGE, and the runtime's locale names");
    const WideString expected = QV_TEXT(".") + [] {
        const std::string digits = std::to_string(GetParam());
        return WideString(digits.begin(), digits.end());
    }();
    const WCHAR* const inForce = _wsetlocale(CRT_LC_ALL, nullptr);
    ASSERT_NE(inForce, nullptr);
    EXPECT_U16_EQ(expected, WideString(inForce));

    HostStringPtr locale;
    EXPECT_HR(S_OK, module->QV_GetLocale(CRT_LC_ALL, locale.Receive()));
    EXPECT_HOST_TEXT(expected, locale);
}

INSTANTIATE_TEST_SUITE_P(CodePages, ModuleLocaleTest, ::testing::Values(1252u, 932u));

// Each reader holds its own reference on the factory for the length of its
// call, so a host that swaps factories on one thread while others make host
// strings never has a factory freed under a call (AddressSanitizer would see
// the freed factory used).
TEST_F(ObjectFactoryHookTest, ASwapOnAnotherThreadNeverFreesAFactoryInUse)
{
    std::atomic<bool> swapping{true};
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader)
        readers.emplace_back([&] {
            while (swapping.load()) {
                HostStringPtr encoding;
                module->QV_GetDefaultEncoding(encoding.Receive());
                IQV_HostString* names[27] = {};  // the supported encodings
                ULONG count = 0;
                module->QV_GetSupportedEncodings(names, &count);
                for (ULONG i = 0; i < count; ++i)
                    names[i]->Release();
            }
        });
    for (int swap = 0; swap < 2000; ++swap) {
        // Deleted at its last Release, which the module's swap gives it.
        auto* next = new qvhost::HostObjectFactory(qvhost::Lifetime::DeletedAtLastRelease);
        EXPECT_HR(S_OK, module->QV_SetObjectFactory(next));
        next->Release();
    }
    swapping = false;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(nullptr));
}

TEST_F(ObjectFactoryHookTest, AModuleCanBeUnloadedOnlyWhileNoObjectOfItLives)
{
    EXPECT_HR(S_OK, module->DllCanUnloadNow());
    // Every object the host may hold counts, trace logs included: a host that
    // unloaded first would call its Release into unmapped code.
    ComPtr<IQV_XMLTrace> trace;
    ASSERT_HR(S_OK, module->QV_CreateXMLTrace(trace.Receive()));
    EXPECT_HR(S_FALSE, module->DllCanUnloadNow());
    trace.Reset();
    EXPECT_HR(S_OK, module->DllCanUnloadNow());
}

}  // namespace

namespace {

// The names between "global:" and "local:" of the module's version script.
std::vector<std::string> ExportsOfVersionScript()
{
    std::ifstream map(QVX_EXPORT_MAP);
    std::string text;
    for (std::string line; std::getline(map, line);)
        text += line + '\n';
    const std::size_t global = text.find("global:");
    const std::size_t local = text.find("local:");
    std::vector<std::string> names;
    if (global == std::string::npos || local == std::string::npos)
        return names;
    std::istringstream part(text.substr(global + 7, local - global - 7));
    std::string word;
    while (part >> word) {
        if (!word.empty() && word.back() == ';')
            word.pop_back();
        if (!word.empty())
            names.push_back(word);
    }
    return names;
}

TEST(ExportListTest, TheVersionScriptExportsExactlyTheList)
{
    QVX_SKIP_ON_WINDOWS("the version script (the export table is checked by module_export_table_matches_the_list)");
    std::vector<std::string> listed{
#define QVX_EXPORT_NAME_TEXT(name) #name,
        QVX_MODULE_EXPORTS(QVX_EXPORT_NAME_TEXT)
#undef QVX_EXPORT_NAME_TEXT
    };
    std::vector<std::string> scripted = ExportsOfVersionScript();
    std::sort(listed.begin(), listed.end());
    std::sort(scripted.begin(), scripted.end());
    EXPECT_EQ(listed, scripted);
}

TEST_F(ObjectFactoryHookTest, ResolvesEveryExportOfTheVersionScriptAndNoInternalName)
{
    QVX_SKIP_ON_WINDOWS("the version script (the export table is checked by module_export_table_matches_the_list)");
    const std::vector<std::string> exports = ExportsOfVersionScript();
    ASSERT_FALSE(exports.empty());
    for (const std::string& name : exports)
        EXPECT_NE(module.Symbol(name.c_str()), nullptr) << name;
    for (const char* internal : {"g_hModule", "g_pObjectFactory", "g_csObjectFactory", "g_cLiveObjects",
                                 "g_ModuleResources", "DllMain", "_Z7DllMainP16PLATFORM_MODULEjPv"})
        EXPECT_EQ(module.Symbol(internal), nullptr) << internal;
}

}  // namespace
