/*
 * Runs each test against a freshly loaded module with its own settings. SetUp writes the
 * environment before loading, because the module reads it at attach, and TearDown unloads before
 * it checks the factory and restores the environment.
 */
#include "ModuleTest.h"

#include <string>
#include <system_error>

#include "Assertions.h"

namespace qvx::test {

void ModuleTest::SetUp()
{
    ASSERT_FALSE(Folder().empty());
    std::error_code error;
    std::filesystem::create_directories(WindowsFolder() / "temp", error);
    ASSERT_FALSE(error) << "cannot make " << (WindowsFolder() / "temp") << ": " << error.message();
    m_settings.Set("QVX_REGISTRY_FILE", RegistryFile().string()).Set("QVX_WINDOWS_DIR", WindowsFolder().string());
    LoadWithCodePage(CodePage());
    // An ASSERT in the helper leaves only the helper, so SetUp must stop by itself.
    if (HasFatalFailure())
        return;
    if (RegisterFactoryAtSetUp())
        RegisterFactory();
}

void ModuleTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when nothing may be loaded.
    if (module.IsLoaded())
        CheckedUnload();
    EXPECT_REF(&factory, 1u) << "the module did not give back its references on the object factory";
    m_settings.Restore();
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
    // Remembered first, since CheckedUnload clears the flag.
    const bool registered = m_factoryRegistered;
    if (module.IsLoaded())
        CheckedUnload();
    LoadWithCodePage(codePage.value_or(CodePage()));
    if (!HasFatalFailure() && registered)
        RegisterFactory();
}

void ModuleTest::LoadWithCodePage(UINT codePage)
{
    m_settings.Set("QVX_ANSI_CODEPAGE", std::to_string(codePage));
    ASSERT_TRUE(module.Load());
}

void ModuleTest::CheckedUnload()
{
    // Must come before Unload, which clears the export pointer this call needs.
    if (m_factoryRegistered)
        UnregisterFactory();
    EXPECT_HR(S_OK, module->DllCanUnloadNow()) << "module objects are still alive";
    EXPECT_TRUE(module.Unload());
}

}  // namespace qvx::test
