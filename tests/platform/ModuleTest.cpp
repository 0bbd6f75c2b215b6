// Module records: the library's path and string-table resources.
#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "PlatformTestSupport.h"

using namespace platform_test;

namespace {

// Texts without terminators of their own, as in a resource file.
constexpr char16_t kTexts[] = u"NO EXCEPTION OCCURREDTemp file error";
// Each entry gives the id, the start and the length. The texts adjoin, so the length alone ends
// them: the first takes 21 characters, and the second starts at offset 21 with 15. Changing a text
// means changing these numbers too.
const STRINGTABLE_ENTRY kStrings[] = {
    {0, kTexts, 21},
    {2004, kTexts + 21, 15},
};
const MODULE_RESOURCES kResources{kStrings, 2};

class ModuleTest : public ::testing::Test {
protected:
    // The first argument is an address inside this program, the second the resources; a null
    // second argument gives a module without strings.
    void SetUp() override { m_module = PlatformAttachModule(&kResources, &kResources); }
    void TearDown() override { PlatformDetachModule(m_module); }

    HMODULE m_module = nullptr;
};

TEST_F(ModuleTest, LoadStringGivesAPointerIntoTheTable)
{
    ASSERT_NE(m_module, nullptr);
    const WCHAR* text = nullptr;
    // With a size of 0 the buffer argument is the address of a pointer, which receives the text's
    // place in the table. Nothing is copied or terminated, so the returned length must be used to
    // read it.
    EXPECT_EQ(LoadStringW(m_module, 2004, reinterpret_cast<LPWSTR>(&text), 0), 15);
    EXPECT_EQ(text, kTexts + 21);
    EXPECT_EQ(std::u16string(text, 15), u"Temp file error");
    EXPECT_EQ(LoadStringW(m_module, 0, reinterpret_cast<LPWSTR>(&text), 0), 21);
    EXPECT_EQ(text, kTexts);
}

TEST_F(ModuleTest, LoadStringCopiesAndTerminates)
{
    WCHAR buffer[32];
    EXPECT_EQ(LoadStringW(m_module, 2004, buffer, 32), 15);
    EXPECT_EQ(std::u16string(buffer), u"Temp file error");
    // A size of 5 leaves four characters and the terminator, and the count is of characters
    // copied.
    EXPECT_EQ(LoadStringW(m_module, 2004, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Temp");
}

TEST_F(ModuleTest, LoadStringFindsNothingForUnknownIdsAndHandles)
{
    const WCHAR* text = nullptr;
    EXPECT_EQ(LoadStringW(m_module, 2005, reinterpret_cast<LPWSTR>(&text), 0), 0);
    EXPECT_EQ(LoadStringW(nullptr, 2004, reinterpret_cast<LPWSTR>(&text), 0), 0);
    // This handle is merely the address of a local variable and was not returned by an attach.
    EXPECT_EQ(LoadStringW(reinterpret_cast<HMODULE>(&text), 2004, reinterpret_cast<LPWSTR>(&text), 0), 0);
    WCHAR buffer[4];
    EXPECT_EQ(LoadStringW(m_module, 2004, buffer, -1), 0);

    HMODULE withoutStrings = PlatformAttachModule(&kResources, nullptr);
    EXPECT_EQ(LoadStringW(withoutStrings, 2004, buffer, 4), 0);
    PlatformDetachModule(withoutStrings);
}

TEST_F(ModuleTest, FileNameIsTheLibrarysFullPath)
{
    // With a null second argument realpath allocates the result, which must be freed. The module's
    // address lies in the test program, so its path is the program's own.
    char* expected = ::realpath("/proc/self/exe", nullptr);
    ASSERT_NE(expected, nullptr);
    const std::u16string path = Widen(expected);
    std::free(expected);

    WCHAR buffer[PATH_MAX];
    EXPECT_EQ(GetModuleFileNameW(m_module, buffer, PATH_MAX), path.size());
    EXPECT_EQ(std::u16string(buffer), path);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, PATH_MAX), path.size());  // the program

    WCHAR small[5];
    EXPECT_EQ(GetModuleFileNameW(m_module, small, 5), 4u);
    EXPECT_EQ(std::u16string(small), path.substr(0, 4));
    EXPECT_EQ(GetModuleFileNameW(m_module, small, 0), 0u);
}

// Works without the fixture, because the detach has to happen in the middle of the test.
TEST(ModuleRecordTest, DetachedHandlesAreRefused)
{
    HMODULE module = PlatformAttachModule(&kResources, &kResources);
    ASSERT_NE(module, nullptr);
    PlatformDetachModule(module);
    WCHAR buffer[32];
    EXPECT_EQ(GetModuleFileNameW(module, buffer, 32), 0u);
    EXPECT_EQ(LoadStringW(module, 2004, buffer, 32), 0);
    PlatformDetachModule(module);  // twice does no harm
}

}  // namespace
