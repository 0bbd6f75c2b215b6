// The encoding of the ANSI code page against the system's own MIME database
// (the Windows build): "UTF-8" for a single-byte code page, else the charset
// that the database names for it. CTest runs it once more on code page 932.
#include <cstdlib>
#include <string>

#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;

// The database's charset for the code page: BodyCharset, else WebCharset;
// empty when neither is there.
WideString DatabaseCharset(UINT codePage)
{
    const std::string digits = std::to_string(codePage);
    const WideString keyName = QV_TEXT("MIME\\Database\\Codepage\\") + WideString(digits.begin(), digits.end());
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    WideString charset;
    for (const WCHAR* valueName : {QV_TEXT("BodyCharset"), QV_TEXT("WebCharset")}) {
        WCHAR text[256] = {};
        DWORD bytes = sizeof(text) - sizeof(WCHAR);
        if (RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes) ==
                ERROR_SUCCESS &&
            text[0] != 0) {
            charset = text;
            break;
        }
    }
    RegCloseKey(key);
    return charset;
}

class SystemAnsiEncodingTest : public qvx::test::ModuleTest {};

TEST_F(SystemAnsiEncodingTest, NamesTheSystemsCodePageAsItsDatabaseDoes)
{
    // Set where the run chose the system's code page.
    if (const char* codePage = std::getenv("QVX_EXPECT_ANSI_CODEPAGE")) {
        ASSERT_EQ(std::to_string(GetACP()), codePage);
    }
    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(GetACP(), &info));
    WideString expected = QV_TEXT("UTF-8");
    if (info.MaxCharSize > 1) {
        expected = DatabaseCharset(GetACP());
        ASSERT_FALSE(expected.empty()) << "the system's database names no charset for code page " << GetACP();
    }
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(expected.c_str(), encoding);
}

}  // namespace
