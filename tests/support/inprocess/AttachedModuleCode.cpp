/*
 * Attaches the module's code to the test program for the whole run, and swaps that attachment when
 * a test needs another code page. ModuleCodeOnCodePage empties the environment's optional before
 * filling its own, and reverses that when it goes, so the two are never attached at once.
 */
#include "AttachedModuleCode.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ModuleState.h"
#include "resources/ModuleResources.h"

AttachedModuleCode::AttachedModuleCode(std::optional<UINT> codePage)
{
#ifdef _WIN32
    // The program itself holds the module's resources; the code page is the
    // system's.
    static_cast<void>(codePage);
    m_module = GetModuleHandleW(nullptr);
#else
    if (codePage)
        ::setenv("QVX_ANSI_CODEPAGE", std::to_string(*codePage).c_str(), 1);
    m_module = PlatformAttachModule(&g_ModuleResources, &g_ModuleResources);
#endif
    DllMain(m_module, DLL_PROCESS_ATTACH, nullptr);
}

AttachedModuleCode::~AttachedModuleCode()
{
    DllMain(m_module, DLL_PROCESS_DETACH, nullptr);
#ifndef _WIN32
    PlatformDetachModule(m_module);
#endif
}

namespace {

// One attachment for the whole program, on code page 1252.
class ModuleCodeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { attached.emplace(1252); }
    void TearDown() override { attached.reset(); }

    std::optional<AttachedModuleCode> attached;
};

// Static initialisation registers it ahead of the first test; gtest owns and deletes the object.
ModuleCodeEnvironment* const g_environment =
    static_cast<ModuleCodeEnvironment*>(::testing::AddGlobalTestEnvironment(new ModuleCodeEnvironment));

}  // namespace

ModuleCodeOnCodePage::ModuleCodeOnCodePage(UINT codePage)
{
    g_environment->attached.reset();
    m_attached.emplace(codePage);
}

ModuleCodeOnCodePage::~ModuleCodeOnCodePage()
{
    // Reset by hand: the member would otherwise be destroyed only after this body, with the
    // program's attachment already made.
    m_attached.reset();
    g_environment->attached.emplace(1252);
}
