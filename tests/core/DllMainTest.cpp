/*
 * Attaches and detaches the module's code inside the test process and looks at the globals it
 * keeps: module handle, object factory, Xerces' memory manager and C locale. The factory's call
 * counts show when the module takes and drops its reference. A last test compares the version
 * record with the project's version.
 */
#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include "AttachedModuleCode.h"
#include "Assertions.h"
#include "core/ModuleState.h"
#include "qvhost/HostObjectFactory.h"
#include "qvxerces/QVXMLExports.h"

namespace {

TEST(DllMain, ProcessAttachStartsTheModuleWithNoFactory)
{
    QVX_SKIP_ON_WINDOWS("the runtime names its locale (English_United States.1252, not .1252)");
    qvhost::HostObjectFactory factory;
    {
        // Attaches for this block only; leaving the block is the detach.
        const ModuleCodeOnCodePage attached(1252);
        EXPECT_NE(g_hModule, nullptr);
        EXPECT_EQ(g_pObjectFactory, nullptr);
        EXPECT_NE(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager, nullptr);
        const WCHAR* const locale = _wsetlocale(CRT_LC_ALL, nullptr);
        ASSERT_NE(locale, nullptr);
        EXPECT_EQ(WideString(locale), QV_TEXT(".1252"));

        EXPECT_EQ(QV_SetObjectFactory(&factory), S_OK);
        // One reference belongs to the test, the other to the module.
        EXPECT_EQ(factory.RefCount(), 2u);
    }
    // Process detach released the factory once; the attach after it starts
    // with none again.
    EXPECT_EQ(factory.RefCount(), 1u);
    EXPECT_EQ(factory.ReleaseCalls(), 1u);
    EXPECT_EQ(g_pObjectFactory, nullptr);
}

TEST(DllMain, ThreadAttachAndDetachChangeNothing)
{
    qvhost::HostObjectFactory factory;
    QV_SetObjectFactory(&factory);
    const HMODULE module = g_hModule;
    for (const DWORD reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH}) {
        EXPECT_EQ(DllMain(module, reason, nullptr), TRUE);
        EXPECT_EQ(g_hModule, module);
        EXPECT_EQ(g_pObjectFactory, &factory);
    }
    // The single AddRef comes from QV_SetObjectFactory above, not from the thread calls.
    EXPECT_EQ(factory.AddRefCalls(), 1u);
    EXPECT_EQ(factory.ReleaseCalls(), 0u);
    // The module must let go of the factory before this local object is destroyed.
    QV_SetObjectFactory(nullptr);
}

}  // namespace

#include <string>

#include "resources/VersionInfo.h"

namespace {

TEST(VersionInfo, CarriesTheProjectVersionAndTheModulesNames)
{
    // The record has one part more than the project version: 1.2.3 would become 1.2.3.0.
    const std::string expected = std::string(QVX_TEST_PROJECT_VERSION) + ".0";
    EXPECT_EQ(WideString(g_ModuleVersionInfo.fileVersionText), WideString(expected.begin(), expected.end()));
    EXPECT_EQ(WideString(g_ModuleVersionInfo.productVersionText), g_ModuleVersionInfo.fileVersionText);
    EXPECT_EQ(g_ModuleVersionInfo.fileVersion[0], QVX_TEST_PROJECT_VERSION_MAJOR);
    EXPECT_EQ(g_ModuleVersionInfo.fileVersion[1], QVX_TEST_PROJECT_VERSION_MINOR);
    EXPECT_EQ(WideString(g_ModuleVersionInfo.productName), QV_TEXT("qvxerces"));
    EXPECT_FALSE(WideString(g_ModuleVersionInfo.fileDescription).empty());
}

}  // namespace
