// The fixture for tests of the loaded module. Each test gets a private
// temporary folder holding the module's registry file and Windows folder, a
// fresh load of the module (its attach runs anew), and a registered host
// object factory. Afterwards it unregisters the factory, checks that no
// module object is alive (DllCanUnloadNow), unloads the module, checks that
// it really left the process, and that the factory is back to the test's one
// reference.
//
//   class LocaleTest : public qvx::test::ModuleTest {
//       UINT CodePage() const override { return 932; }   // default 1252
//   };
//   TEST_F(LocaleTest, ...) { module->QV_GetLocale(...); factory.CreateStringCalls(); }
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "ModuleLibrary.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "qvhost/HostObjectFactory.h"

namespace qvx::test {

class ModuleTest : public ::testing::Test {
private:
    // First, so that it is made before the module loads and removed last.
    TemporaryFolder m_folder;

protected:
    // The ANSI code page that the module finds at load (QVX_ANSI_CODEPAGE).
    virtual UINT CodePage() const { return 1252; }
    // Whether SetUp registers `factory`; a test may also Unregister itself.
    virtual bool RegisterFactoryAtSetUp() const { return true; }

    void SetUp() override;
    void TearDown() override;

    void RegisterFactory();
    void UnregisterFactory();
    bool FactoryRegistered() const { return m_factoryRegistered; }

    // Unloads with all the checks of TearDown and loads again, with the code
    // page given (else CodePage()); the factory is registered again when it
    // was. Settings changed in the environment meanwhile are seen by the new
    // attach.
    void ReloadModule(std::optional<UINT> codePage = std::nullopt);

    // The private folder of the test, and a path in it.
    const std::filesystem::path& Folder() const { return m_folder.Path(); }
    std::filesystem::path TempPath(std::string_view name) const { return m_folder / name; }
    // The module's settings: the registry file and the Windows folder (which
    // holds an empty "temp" folder at the start).
    std::filesystem::path RegistryFile() const { return TempPath("registry.txt"); }
    std::filesystem::path WindowsFolder() const { return TempPath("windows"); }

    // The factory outlives the module, in case the module kept a reference.
    qvhost::HostObjectFactory factory;
    ModuleLibrary module;

private:
    void LoadWithCodePage(UINT codePage);
    void CheckedUnload();

    // The module's settings, put back at TearDown.
    ScopedEnvironment m_settings;
    bool m_factoryRegistered = false;
};

}  // namespace qvx::test
