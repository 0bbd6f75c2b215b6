// Inputs the fuzz targets found to crash, leak or hang the module, each kept
// as the smallest call that showed it, through the loaded module as the host
// calls it.
#include <filesystem>
#include <string>

#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::ModuleTest;

using FuzzFindingsTest = ModuleTest;

// An encoding name that the module's code page (1252) narrows to bytes above
// 0x7F, short enough to pass the 49-byte cut, but longer than ICU's converter
// name field once Xerces widens it and ICU narrows it again: that overran
// ICU's stack. Such a name now fails as an unknown encoding does.
TEST_F(FuzzFindingsTest, NonAsciiEncodingNameFailsAsAnUnknownOne)
{
    const struct {
        const char* what;
        WideString name;
    } cases[] = {
        {"49 characters U+00FF", WideString(49, QV_TEXT('\u00FF'))},
        {"30 characters U+00E9", WideString(30, QV_TEXT('\u00E9'))},
        {"an ASCII name with one such character", QV_TEXT("UTF-8") + WideString(1, QV_TEXT('\u00FC'))},
    };
    const std::filesystem::path path = TempPath("encoded.txt");
    const std::string narrowPath = path.string();
    const HostStringPtr fileName = MakeHostString(WideString(narrowPath.begin(), narrowPath.end()));
    const HostStringPtr text = MakeHostString(QV_TEXT("text"));
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        ASSERT_TRUE(qvx::test::WriteFileBytes(path, "old content"));
        EXPECT_HR(E_FAIL, module->QV_StringToFileEncoded(text.Get(), fileName.Get(), MakeHostString(each.name).Get()));
        EXPECT_EQ("old content", qvx::test::ReadFileBytes(path).value_or("unreadable"));
    }
}

}  // namespace
