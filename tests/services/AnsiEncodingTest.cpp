// The encoding of the system's ANSI code page: "UTF-8" for a single-byte code
// page, else what the registry's MIME database names.
#include <filesystem>
#include <string>
#include <string_view>

#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;

// Writes a string value under HKEY_CLASSES_ROOT\MIME\Database\Codepage\<page>,
// the way the system's setup would have.
void SeedCharset(UINT codePage, std::u16string_view valueName, std::u16string_view charset)
{
    const std::string digits = std::to_string(codePage);
    const std::u16string keyName = u"MIME\\Database\\Codepage\\" + std::u16string(digits.begin(), digits.end());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, nullptr,
                                             REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr));
    const std::u16string name(valueName);
    const std::u16string data(charset);
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(WCHAR));
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes));
    RegCloseKey(key);
}

class AnsiEncodingSingleByteTest : public qvx::test::ModuleTest {};

TEST_F(AnsiEncodingSingleByteTest, IsUtf8WithoutReadingTheRegistry)
{
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(u"UTF-8", encoding);
    EXPECT_FALSE(std::filesystem::exists(RegistryFile())) << "the registry was touched";

    // A database entry for the code page makes no difference.
    SeedCharset(1252, u"BodyCharset", u"windows-1252");
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(u"UTF-8", encoding);
    EXPECT_REF(encoding, 1u);
}

class AnsiEncodingMultiByteTest : public qvx::test::ModuleTest {
protected:
    UINT CodePage() const override { return 932; }
};

TEST_F(AnsiEncodingMultiByteTest, TakesBodyCharsetFirst)
{
    SeedCharset(932, u"BodyCharset", u"shift_jis");
    SeedCharset(932, u"WebCharset", u"iso-2022-jp");
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(u"shift_jis", encoding);
    EXPECT_REF(encoding, 1u);
}

TEST_F(AnsiEncodingMultiByteTest, TakesWebCharsetWithoutBodyCharset)
{
    SeedCharset(932, u"WebCharset", u"iso-2022-jp");
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(u"iso-2022-jp", encoding);
}

TEST_F(AnsiEncodingMultiByteTest, IsUtf8WithoutTheKeyOrItsValues)
{
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(u"UTF-8", encoding);

    // Another code page's entry, or values of other names, do not count.
    SeedCharset(936, u"BodyCharset", u"gb2312");
    SeedCharset(932, u"Family", u"932");
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(u"UTF-8", encoding);
}

TEST_F(AnsiEncodingMultiByteTest, ReadsTheLongestValueThatFitsAndStaysTerminated)
{
    // 512 characters with no terminator fill the 1024 bytes exactly.
    const std::u16string longest(512, u'x');
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"MIME\\Database\\Codepage\\932", 0, nullptr,
                                             REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"BodyCharset", 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(longest.data()),
                                            static_cast<DWORD>(longest.size() * sizeof(WCHAR))));
    RegCloseKey(key);

    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(longest, encoding);
}

TEST_F(AnsiEncodingMultiByteTest, ValueTooLongForTheBufferFallsBackToWebCharset)
{
    SeedCharset(932, u"BodyCharset", std::u16string(600, u'x'));
    SeedCharset(932, u"WebCharset", u"shift_jis");
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(u"shift_jis", encoding);
}

TEST_F(AnsiEncodingMultiByteTest, PassesTheFactoryFailureOn)
{
    SeedCharset(932, u"BodyCharset", u"shift_jis");
    factory.FailCreateStringAfter(0, E_OUTOFMEMORY);
    HostStringPtr encoding;
    EXPECT_HR(E_OUTOFMEMORY, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_FALSE(encoding);
}

}  // namespace
