// The test support's own checks: a gate or an assertion that passed wrongly
// would hide faults everywhere else.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "InlineDocument.h"
#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"
#include "qvhost/HostObjectFactory.h"
#include "qvplatform/faults.h"
#include "qvx_test.h"

namespace {

using qvx::test::LeakGate;

// Looks for a part of a message, so that the tests do not depend on its full wording or on any
// numbers in it.
bool Mentions(const std::vector<std::string>& problems, const std::string& what)
{
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& problem) { return problem.find(what) != std::string::npos; });
}

TEST(LeakGateTest, ReportsEveryKindOfLeftoverAndNothingWhenClean)
{
    // The gate compares against this starting state, so it has to be taken before anything is
    // created.
    const qvx::test::LeakSnapshot atStart = LeakGate::Snapshot();
    EXPECT_TRUE(LeakGate::FindProblems(atStart).empty());

    QVCORE_POOL pool = QVCORE_PoolCreate(0);
    void* block = QVCORE_PoolAlloc(pool, 8, 0);
    QVCORE_LIST list = QVCORE_ListCreate(pool, 0);
    IQV_HostString* string = nullptr;
    QVCORE_CreateString(QV_TEXT("left"), &string);
    qvhost::HostObjectFactory factory;
    IQV_HostCollection* collection = nullptr;
    factory.CreateCollection(&collection);

    auto problems = LeakGate::FindProblems(atStart);
    // One problem for each kind of object left alive: a block, a pool, a list, a string and a
    // collection.
    EXPECT_EQ(problems.size(), 5u);
    EXPECT_TRUE(Mentions(problems, "QVCORE pool blocks"));
    EXPECT_TRUE(Mentions(problems, "QVCORE pools"));
    EXPECT_TRUE(Mentions(problems, "QVCORE lists"));
    EXPECT_TRUE(Mentions(problems, "host strings"));
    EXPECT_TRUE(Mentions(problems, "host collections"));

    collection->Release();
    string->Release();
    QVCORE_ListDestroy(list);
    // The block goes before its pool. Destroying a pool that still holds a block is recorded as an
    // event, and that would still be reported at the last check although nothing is alive.
    QVCORE_PoolFree(pool, block);
    QVCORE_PoolDestroy(pool);
    EXPECT_TRUE(LeakGate::FindProblems(atStart).empty());
}

TEST(LeakGateTest, ReportsEventsUntilTheNextTestStarts)
{
    const qvx::test::LeakSnapshot atStart = LeakGate::Snapshot();
    QVCORE_POOL pool = QVCORE_PoolCreate(0);
    QVCORE_PoolAlloc(pool, 8, 0);
    // First event: the pool is destroyed with one block in it.
    QVCORE_PoolDestroy(pool);
    // Second event: the handle names a destroyed pool and the address is no block, yet this single
    // call is reported as one problem.
    QVCORE_PoolFree(pool, &pool);
    {
        qvhost::HostObjectFactory factory;
        // Third event: the factory starts with one reference, so it leaves the scope with a count
        // of 2.
        factory.AddRef();
    }
    // These three settings are armed but not triggered before the gate looks, and they add nothing
    // to its three problems. PrepareForTest has to clear them all the same, or they would reach
    // into the next test; the end of this test uses each one to see that.
    QVCORE_TestFailAllocationsAfter(0);
    QVCORE_TestSetDateTime(QV_TEXT("2000-01-01"), QV_TEXT("00:00:00"));
    PlatformInjectFault(PlatformFault::FileOpen, 0);

    const auto problems = LeakGate::FindProblems(atStart);
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_TRUE(Mentions(problems, "left in a destroyed pool"));
    EXPECT_TRUE(Mentions(problems, "wrong pool, list or block"));
    EXPECT_TRUE(Mentions(problems, "count other than 1"));

    // Clears the recorded events, so the same starting snapshot compares as clean again.
    LeakGate::PrepareForTest();
    EXPECT_TRUE(LeakGate::FindProblems(atStart).empty());

    // The faults are cleared.
    pool = QVCORE_PoolCreate(0);
    // With the limit of 0 successes still in force, this would return null.
    void* block = QVCORE_PoolAlloc(pool, 8, 0);
    EXPECT_NE(block, nullptr);
    QVCORE_PoolFree(pool, block);
    QVCORE_PoolDestroy(pool);
    qvx::test::TemporaryFolder folder;
    OFSTRUCT status{};
    // Creating a file goes through OpenFile, where the injected FileOpen fault would show as
    // HFILE_ERROR.
    const HFILE file = OpenFile((folder / "made").string().c_str(), &status, OF_CREATE | OF_READWRITE);
    EXPECT_NE(file, HFILE_ERROR);
    if (file != HFILE_ERROR)
        _lclose(file);
    WCHAR date[QVCORE_DATETIME_CHARS];
    QVCORE_GetDateTimeText(date, nullptr);
    EXPECT_NE(WideString(date), QV_TEXT("2000-01-01")) << "the fixed date is cleared";
}

TEST(AssertionsTest, HResultFailuresNameBothValues)
{
    // Called directly and not through EXPECT_HR, so that a failed result can be examined without
    // failing this test.
    const auto result = qvx::test::AssertHResultEquals("S_OK", "Call()", S_OK, E_FAIL);
    EXPECT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("E_FAIL (0x80004005)"), std::string::npos) << message;
    EXPECT_NE(message.find("S_OK (0x00000000)"), std::string::npos) << message;
    EXPECT_NE(message.find("Call()"), std::string::npos) << message;
    EXPECT_TRUE(qvx::test::AssertHResultEquals("E_POINTER", "x", E_POINTER, E_POINTER));
    // A code without a known name is described by its hex value alone.
    EXPECT_EQ(qvx::test::DescribeHResult(static_cast<HRESULT>(0xE0000001u)), "0xE0000001");
}

// An object whose QueryInterface breaks the rules in a chosen way.
class CarelessObject final : public IUnknown {
public:
    // LeavesOutPointer refuses but does not set the output to null, as COM requires.
    // AnswersEverything hands itself out for whatever interface is asked.
    enum class Fault { LeavesOutPointer, AnswersEverything };
    explicit CarelessObject(Fault fault) : m_fault(fault) {}
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (m_fault == Fault::LeavesOutPointer)
            return E_NOINTERFACE;
        // The reference is added before the pointer is handed out, so the caller's Release
        // balances it.
        AddRef();
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    // Does not delete at zero, because the tests keep these objects on the stack.
    ULONG Release() override { return --m_references; }
    ULONG References() const { return m_references; }

private:
    Fault m_fault;
    ULONG m_references = 1;
};

TEST(AssertionsTest, InterfaceChecksCatchCarelessQueryInterface)
{
    CarelessObject leaves(CarelessObject::Fault::LeavesOutPointer);
    // The returned E_NOINTERFACE is right, so the check can fail only by noticing that the output
    // pointer was not reset.
    const auto leftAlone = qvx::test::AssertNotSupports("leaves", "IID_IUnknown", &leaves, IID_IUnknown);
    EXPECT_FALSE(leftAlone);
    EXPECT_NE(std::string(leftAlone.message()).find("unchanged"), std::string::npos) << leftAlone.message();
    EXPECT_FALSE(qvx::test::AssertSupports("leaves", "IID_IUnknown", &leaves, IID_IUnknown));

    CarelessObject answers(CarelessObject::Fault::AnswersEverything);
    EXPECT_FALSE(qvx::test::AssertNotSupports("answers", "IID_IClassFactory", &answers, IID_IClassFactory));
    EXPECT_TRUE(qvx::test::AssertSupports("answers", "IID_IClassFactory", &answers, IID_IClassFactory));
    // Just the reference from construction is left. The failed AssertNotSupports also received a
    // pointer, so it too has to release it.
    EXPECT_EQ(answers.References(), 1u) << "the checks release what they were given";
    EXPECT_REF(&answers, 1u);
    EXPECT_FALSE(qvx::test::AssertRefCount("answers", "2", &answers, 2));
}

TEST(ModuleLibraryTest, LoadsWithEveryExportAndUnloadsCompletely)
{
    qvx::test::ModuleLibrary module;
    ASSERT_TRUE(module.Load());
    EXPECT_TRUE(qvx::test::ModuleLibrary::IsResident(module.Path()));
// Expanded once for each name in QVX_MODULE_EXPORTS, so an export added to that list is checked
// here without further work; the text after the check names the one that is absent.
#define QVX_CHECK_EXPORT(name) EXPECT_NE(module->name, nullptr) << #name;
    QVX_MODULE_EXPORTS(QVX_CHECK_EXPORT)
#undef QVX_CHECK_EXPORT
    EXPECT_FALSE(qvx::test::ModuleLibrary(module.Path()).Load()) << "a second load would skip the attach";
    EXPECT_TRUE(module.Unload());
    EXPECT_FALSE(qvx::test::ModuleLibrary::IsResident(module.Path()));
    // Unloading also clears the table of functions, so no pointer into the unloaded library
    // remains in it.
    EXPECT_EQ(module->QV_GetLocale, nullptr);
    ASSERT_TRUE(module.Load()) << "loads again after a complete unload";
    EXPECT_TRUE(module.Unload());

    // A path that does not exist makes Load return false, an ordinary result the caller can test.
    qvx::test::ModuleLibrary missing("/nonexistent/libqvxerces.so");
    EXPECT_FALSE(missing.Load());
}

// The fixture itself: settings in the private folder, the factory registered
// and given back.
class ModuleFixtureTest : public qvx::test::ModuleTest {};

TEST_F(ModuleFixtureTest, LoadsWithPrivateSettingsAndARegisteredFactory)
{
    EXPECT_TRUE(module.IsLoaded());
    EXPECT_TRUE(FactoryRegistered());
    // One reference belongs to the fixture and one to the module.
    EXPECT_REF(&factory, 2u) << "the module holds one reference";
    EXPECT_EQ(std::string(std::getenv("QVX_REGISTRY_FILE")), RegistryFile().string());
    EXPECT_EQ(std::string(std::getenv("QVX_WINDOWS_DIR")), WindowsFolder().string());
    EXPECT_EQ(std::string(std::getenv("QVX_ANSI_CODEPAGE")), "1252");
    EXPECT_TRUE(std::filesystem::is_directory(WindowsFolder() / "temp"));
    // Unregistering comes before the reload; the count back at 1 shows that the module returned
    // its reference.
    UnregisterFactory();
    EXPECT_REF(&factory, 1u);
    // The new code page reaches the module through the environment variable, so the fixture has to
    // set that as part of the reload.
    ReloadModule(932);
    EXPECT_EQ(std::string(std::getenv("QVX_ANSI_CODEPAGE")), "932");
    // Returns the fixture to the registered state in which the test began.
    RegisterFactory();
}

// Keeps an unset variable apart from an empty one, and copies the value because a later change to
// the environment may invalidate the pointer from getenv.
std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScopedEnvironmentTest, PutsBackWhatEachVariableWasWhenFirstTouched)
{
    ::setenv("QVX_TEST_SET_BEFORE", "before", 1);
    ::unsetenv("QVX_TEST_UNSET_BEFORE");
    {
        qvx::test::ScopedEnvironment environment;
        environment.Set("QVX_TEST_SET_BEFORE", "first").Set("QVX_TEST_UNSET_BEFORE", "first");
        // Both variables are changed a second time. What is put back must be the state before the
        // first change, "before" and unset, and not the intermediate "first".
        environment.Unset("QVX_TEST_SET_BEFORE").Set("QVX_TEST_UNSET_BEFORE", "second");
        EXPECT_EQ(Variable("QVX_TEST_SET_BEFORE"), std::nullopt);
        EXPECT_EQ(Variable("QVX_TEST_UNSET_BEFORE"), "second");

        environment.Restore();
        EXPECT_EQ(Variable("QVX_TEST_SET_BEFORE"), "before");
        EXPECT_EQ(Variable("QVX_TEST_UNSET_BEFORE"), std::nullopt);
        // Restore does not end the object's work: a change made after it is recorded anew and
        // undone by the destructor.
        environment.Set("QVX_TEST_SET_BEFORE", "after a restore");
    }
    EXPECT_EQ(Variable("QVX_TEST_SET_BEFORE"), "before") << "a change after Restore is put back at the end";
    ::unsetenv("QVX_TEST_SET_BEFORE");
}

TEST(TemporaryFolderTest, IsOwnerOnlyAndGoesWithEverythingInIt)
{
    std::filesystem::path path;
    {
        const qvx::test::TemporaryFolder folder;
        // Copied out, because the path is needed after the folder object is gone.
        path = folder.Path();
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(path.is_absolute()) << path;
#ifndef _WIN32
        // Windows keeps a user's temporary folder to the user by its own rights.
        EXPECT_EQ(qvx::test::FileMode(path), 0700);
#endif
        // The unnamed folder is made while the first still exists, so the two cannot share a path.
        EXPECT_NE(qvx::test::TemporaryFolder().Path(), path) << "each folder is new";
        std::filesystem::create_directories(folder / "inner" / "deeper");
        // A file two levels down means that removing the folder has to be recursive; a plain
        // removal fails on a folder that is not empty.
        EXPECT_TRUE(qvx::test::WriteFileBytes(folder / "inner" / "deeper" / "file", "bytes"));
    }
    EXPECT_FALSE(qvx::test::FileExists(path));
}

#ifdef _WIN32
// Whatever goes under HKEY_CLASSES_ROOT while the owner lives goes to its key,
// which starts with the system's charsets alone, and leaves with it; the
// system's own classes are back afterwards.
TEST(PrivateClassesRootTest, TakesEveryWriteAndLeavesNothing)
{
    constexpr wchar_t kEntry[] = L"MIME\\Database\\Codepage\\932";
    constexpr wchar_t kOwnEntry[] = L"QvxPrivateClassesRootTest\\Entry";
    // Any failure to open counts as absent, and a key that does open is closed again at once.
    const auto exists = [](HKEY root, const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    };
    // These two checks fix the state beforehand, so that the differences seen further down come
    // from the private root alone.
    ASSERT_TRUE(exists(HKEY_CLASSES_ROOT, kEntry)) << "the system's database";
    ASSERT_FALSE(exists(HKEY_CLASSES_ROOT, kOwnEntry));
    std::wstring keyPath;
    {
        const qvx::test::PrivateClassesRoot classesRoot;
        // Kept for the check after the owner's end that its key has been removed.
        keyPath = classesRoot.KeyPath();
        ASSERT_FALSE(keyPath.empty());
        EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, kEntry)) << "no code page entries";
        EXPECT_TRUE(exists(HKEY_CLASSES_ROOT, L"MIME\\Database\\Charset\\windows-1252"));
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kOwnEntry, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 KEY_WRITE, nullptr, &key, nullptr));
        RegCloseKey(key);
        // The entry was created under HKEY_CLASSES_ROOT; finding it below the private key of the
        // current user proves that the write was redirected.
        EXPECT_TRUE(exists(HKEY_CURRENT_USER, keyPath + L"\\" + kOwnEntry));
    }
    // Once the owner is gone, its key and the entry written through it have vanished and the
    // system's code page entry is visible again.
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, keyPath));
    EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, kOwnEntry));
    EXPECT_TRUE(exists(HKEY_CLASSES_ROOT, kEntry));
}
#endif

// No module is loaded between tests here, so Xerces is not running.
TEST(InlineDocumentTest, FailsClearlyWhenXercesIsNotRunning)
{
    qvx::test::InlineDocument document;
    // Parse has to notice the state by itself and report it as a failed result; the document
    // pointer then stays null.
    const auto result = document.Parse("<a/>");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("Xerces is not running"), std::string::npos) << result.message();
    EXPECT_EQ(document.Document(), nullptr);
}

}  // namespace
