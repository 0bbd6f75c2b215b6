/*
 * Gives each test a loaded module and an environment of its own. SetUp makes the folders, sets the
 * variables, then loads the module and may register the object factory; TearDown unregisters,
 * unloads, checks the factory's count and puts the variables back. The calls into the module need
 * it loaded, so the factory is registered after loading and taken back before unloading.
 */
#include "ModuleTest.h"

#include <cstdlib>
#include <system_error>

#include "Assertions.h"

namespace qvx::test {

void ModuleTest::SetUp()
{
    ASSERT_FALSE(Folder().empty());
    std::error_code error;
    std::filesystem::create_directories(WindowsFolder() / "temp", error);
    ASSERT_FALSE(error) << "cannot make " << (WindowsFolder() / "temp") << ": " << error.message();
    SetVariable("QVX_REGISTRY_FILE", RegistryFile().string());
    SetVariable("QVX_WINDOWS_DIR", WindowsFolder().string());
    LoadWithCodePage(CodePage());
    // A failed ASSERT inside LoadWithCodePage returns only from that method, so it is looked for
    // here before the module is used.
    if (HasFatalFailure())
        return;
    if (RegisterFactoryAtSetUp())
        RegisterFactory();
}

void ModuleTest::TearDown()
{
    if (module.IsLoaded())
        CheckedUnload();
    // Checked after the unload, so references given up during unloading count as returned.
    EXPECT_REF(&factory, 1u) << "the module did not give back its references on the object factory";
    RestoreVariables();
}

void ModuleTest::RegisterFactory()
{
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(&factory));
    m_factoryRegistered = true;
}

void ModuleTest::UnregisterFactory()
{
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_HR(S_OK, module->QV_SetObjectFactory(nullptr));
    m_factoryRegistered = false;
}

void ModuleTest::ReloadModule(std::optional<UINT> codePage)
{
    // Copied first, because CheckedUnload clears m_factoryRegistered through UnregisterFactory.
    const bool registered = m_factoryRegistered;
    if (module.IsLoaded())
        CheckedUnload();
    LoadWithCodePage(codePage.value_or(CodePage()));
    if (!HasFatalFailure() && registered)
        RegisterFactory();
}

void ModuleTest::LoadWithCodePage(UINT codePage)
{
    SetVariable("QVX_ANSI_CODEPAGE", std::to_string(codePage));
    ASSERT_TRUE(module.Load());
}

void ModuleTest::CheckedUnload()
{
    if (m_factoryRegistered)
        UnregisterFactory();
    EXPECT_HR(S_OK, module->DllCanUnloadNow()) << "module objects are still alive";
    EXPECT_TRUE(module.Unload());
}

void ModuleTest::SetVariable(const char* name, const std::string& value)
{
    // Only the first change saves the old value: when ReloadModule sets QVX_ANSI_CODEPAGE again,
    // the value from before the test is still the one restored.
    bool saved = false;
    for (const SavedVariable& variable : m_savedVariables)
        saved = saved || variable.name == name;
    if (!saved) {
        const char* old = std::getenv(name);
        m_savedVariables.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
    }
    setenv(name, value.c_str(), 1);
}

void ModuleTest::RestoreVariables()
{
    for (const SavedVariable& variable : m_savedVariables) {
        if (variable.value)
            setenv(variable.name.c_str(), variable.value->c_str(), 1);
        else
            unsetenv(variable.name.c_str());
    }
    m_savedVariables.clear();
}

}  // namespace qvx::test
