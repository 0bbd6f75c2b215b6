// The module under several threads at once, as a host with many threads uses
// it: each worker with documents, lists, maps, SAX parsers, encoded files and
// trace logs of its own, beside one thread that changes what the module
// shares (the document class's registration, the object factory, the
// locale). Every worker's round must give what the same round gave on one
// thread alone, and the registrations must leave what they leave on one
// thread; the build with ThreadSanitizer runs this too.
#include <atomic>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Worker.h"
#include "qvhost/HostObjectFactory.h"
#include "qvx_test.h"
#include "qvxerces/QVXMLGuids.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::Transcript;
using qvx::test::Worker;

constexpr int kWorkers = 8;
constexpr int kRounds = 50;
// The ANSI code page is multi-byte, so that every worker's QV_GetAnsiEncoding
// reads the registry store while the registrations rewrite it.
constexpr UINT kCodePage = 932;
constexpr WCHAR kLoadLocale[] = QV_TEXT(".932");
constexpr WCHAR kOtherLocale[] = QV_TEXT(".1250");
constexpr WCHAR kMimeKey[] = QV_TEXT("MIME\\Database\\Codepage\\932");
constexpr WCHAR kProgId[] = QV_TEXT("QVXMLDOM.QVXMLDOMDocument");

bool KeyExists(const WCHAR* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// What the thread beside the workers did: how often it went round, and each
// result that was not the one expected.
struct RegistrarReport {
    int rounds = 0;
    std::vector<std::string> problems;
};

class ConcurrentWorkTest : public qvx::test::ModuleTest {
protected:
    UINT CodePage() const override { return kCodePage; }

    void SetUp() override
    {
        ModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        SeedMimeCharset();
        for (int index = 0; index < kWorkers; ++index)
            workers.push_back(std::make_unique<Worker>(module.Exports(), index, Folder()));
    }

    // The name QV_GetAnsiEncoding finds for the code page.
    void SeedMimeCharset()
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kMimeKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 KEY_WRITE, nullptr, &key, nullptr));
        const WideString charset = QV_TEXT("Shift_JIS");
        EXPECT_EQ(ERROR_SUCCESS,
                  RegSetValueExW(key, QV_TEXT("BodyCharset"), 0, REG_SZ, reinterpret_cast<const BYTE*>(charset.c_str()),
                                 static_cast<DWORD>((charset.size() + 1) * sizeof(WCHAR))));
        RegCloseKey(key);
    }

    // Until every worker is done, and at least once: the class registered
    // and unregistered, the factory swapped for the other one and back, the
    // locale changed and put back, a document made through a class object,
    // and the unload test. The factory is never left unregistered, since the workers'
    // results are made through it.
    RegistrarReport RunRegistrar(const std::atomic<int>& workersLeft)
    {
        RegistrarReport report;
        auto expect = [&report](HRESULT expected, HRESULT actual, const char* what) {
            if (actual != expected)
                report.problems.push_back(std::string(what) + " answered " + qvx::test::DescribeHResult(actual));
        };
        const HostStringPtr loadLocale = MakeHostString(kLoadLocale);
        const HostStringPtr otherLocale = MakeHostString(kOtherLocale);
        do {
            expect(S_OK, module->DllRegisterServer(), "DllRegisterServer");
            expect(S_OK, module->QV_SetObjectFactory(&otherFactory), "QV_SetObjectFactory");
            expect(S_OK, module->QV_SetLocale(0, otherLocale.Get()), "QV_SetLocale");
            ComPtr<IClassFactory> classObject;
            expect(S_OK,
                   module->DllGetClassObject(CLSID_QVXMLDOMDocument, IID_IClassFactory,
                                             reinterpret_cast<void**>(classObject.Receive())),
                   "DllGetClassObject");
            if (classObject) {
                ComPtr<IUnknown> document;
                expect(S_OK,
                       classObject->CreateInstance(nullptr, IID_IQV_XMLDOMDocument,
                                                   reinterpret_cast<void**>(document.Receive())),
                       "CreateInstance");
            }
            expect(S_OK, module->QV_SetLocale(0, loadLocale.Get()), "QV_SetLocale");
            expect(S_OK, module->QV_SetObjectFactory(&factory), "QV_SetObjectFactory");
            expect(S_OK, module->DllUnregisterServer(), "DllUnregisterServer");
            // The workers' objects come and go meanwhile: either answer.
            if (const HRESULT unload = module->DllCanUnloadNow(); unload != S_OK && unload != S_FALSE)
                expect(S_FALSE, unload, "DllCanUnloadNow");
            ++report.rounds;
        } while (workersLeft.load() > 0);
        return report;
    }

    // The database entry and the registrations go to a key of the test's own.
    qvx::test::PrivateClassesRoot classesRoot;
    // The module is unloaded at TearDown, before the fixture's members go.
    qvhost::HostObjectFactory otherFactory;
    std::vector<std::unique_ptr<Worker>> workers;
};

TEST_F(ConcurrentWorkTest, EveryWorkerSavesAndImportsWhatItDoesAlone)
{
    // Alone first: what each worker's round must give.
    std::vector<Transcript> alone;
    for (const auto& worker : workers) {
        alone.push_back(worker->RunRound());
        EXPECT_TRUE(alone.back().problems.empty()) << "alone: " << ::testing::PrintToString(alone.back().problems);
    }
    ASSERT_FALSE(HasFailure());

    std::vector<std::vector<Transcript>> together(kWorkers);
    std::atomic<int> workersLeft{kWorkers};
    RegistrarReport registrar;
    {
        std::latch start(kWorkers + 1);
        std::vector<std::jthread> threads;
        for (int index = 0; index < kWorkers; ++index) {
            threads.emplace_back([&, index] {
                start.arrive_and_wait();
                for (int round = 0; round < kRounds; ++round)
                    together[index].push_back(workers[index]->RunRound());
                --workersLeft;
            });
        }
        threads.emplace_back([&] {
            start.arrive_and_wait();
            registrar = RunRegistrar(workersLeft);
        });
    }

    for (int index = 0; index < kWorkers; ++index) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("worker " + std::to_string(index) + ", round " + std::to_string(round));
            const Transcript& run = together[index][static_cast<std::size_t>(round)];
            EXPECT_EQ(alone[index].steps, run.steps);
            EXPECT_TRUE(run.problems.empty()) << ::testing::PrintToString(run.problems);
        }
    }
    EXPECT_GE(registrar.rounds, 1);
    EXPECT_TRUE(registrar.problems.empty()) << ::testing::PrintToString(registrar.problems);

    // Every save into a string took a temporary file of its own and removed
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(WindowsFolder() / "temp"));

    // What the registrations leave: the class unregistered, the database
    // entry the workers read untouched, the locale and the factory of the
    // load, and no reference kept on the other factory.
    EXPECT_FALSE(KeyExists(kProgId));
    EXPECT_TRUE(KeyExists(kMimeKey));
    HostStringPtr locale;
    EXPECT_HR(S_OK, module->QV_GetLocale(0, locale.Receive()));
#ifdef _WIN32
    // The runtime names the locale in full there: "English_United States.932".
    EXPECT_TRUE(qvx::test::TextOf(locale.Get()).ends_with(kLoadLocale))
        << qvx::test::Utf8(qvx::test::TextOf(locale.Get()));
#else
    EXPECT_HOST_TEXT(kLoadLocale, locale);
#endif
    EXPECT_REF(&otherFactory, 1u);
    EXPECT_GT(otherFactory.CreateStringCalls() + otherFactory.CreateCollectionCalls(), 0u);
}

}  // namespace
