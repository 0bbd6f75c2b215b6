// The encoding of the system's ANSI code page: "UTF-8" for a single-byte code
// page, else what the registry's MIME database names.
#include <filesystem>
#include <string>
#include <string_view>

#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;

std::u16string CodePageKeyName(UINT codePage)
{
    const std::string digits = std::to_string(codePage);
    return u"MIME\\Database\\Codepage\\" + std::u16string(digits.begin(), digits.end());
}

// Writes a string value of exactly these bytes under
// HKEY_CLASSES_ROOT\MIME\Database\Codepage\<page>.
void SeedValueBytes(UINT codePage, std::u16string_view valueName, const void* data, DWORD bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, CodePageKeyName(codePage).c_str(), 0, nullptr,
                                             REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr));
    const std::u16string name(valueName);
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, name.c_str(), 0, REG_SZ, static_cast<const BYTE*>(data), bytes));
    RegCloseKey(key);
}

// Writes a terminated string value, the way the system's setup would have.
void SeedCharset(UINT codePage, std::u16string_view valueName, std::u16string_view charset)
{
    const std::u16string data(charset);
    SeedValueBytes(codePage, valueName, data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(WCHAR)));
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
    SeedValueBytes(932, u"BodyCharset", longest.data(), static_cast<DWORD>(longest.size() * sizeof(WCHAR)));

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

TEST_F(AnsiEncodingMultiByteTest, EmptyValueCountsAsMissing)
{
    // How a value may hold no text: no bytes at all, or a terminator alone.
    enum class Value { Absent, NoBytes, NulOnly, Named };
    struct Case {
        const char* description;
        Value body;
        Value web;
        std::u16string expected;
    };
    const Case cases[] = {
        {"no bytes, then WebCharset", Value::NoBytes, Value::Named, u"iso-2022-jp"},
        {"no bytes, no WebCharset", Value::NoBytes, Value::Absent, u"UTF-8"},
        {"NUL only, then WebCharset", Value::NulOnly, Value::Named, u"iso-2022-jp"},
        {"NUL only, no WebCharset", Value::NulOnly, Value::Absent, u"UTF-8"},
        {"both empty", Value::NoBytes, Value::NulOnly, u"UTF-8"},
        {"both NUL only", Value::NulOnly, Value::NulOnly, u"UTF-8"},
    };
    const auto seed = [](std::u16string_view valueName, Value value, std::u16string_view charset) {
        constexpr WCHAR kTerminator = 0;
        switch (value) {
        case Value::Absent:
            break;
        case Value::NoBytes:
            SeedValueBytes(932, valueName, &kTerminator, 0);
            break;
        case Value::NulOnly:
            SeedValueBytes(932, valueName, &kTerminator, sizeof kTerminator);
            break;
        case Value::Named:
            SeedCharset(932, valueName, charset);
            break;
        }
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.description);
        RegDeleteKeyW(HKEY_CLASSES_ROOT, CodePageKeyName(932).c_str());
        seed(u"BodyCharset", each.body, u"shift_jis");
        seed(u"WebCharset", each.web, u"iso-2022-jp");
        HostStringPtr encoding;
        EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
        EXPECT_HOST_TEXT(each.expected, encoding);
    }
}

}  // namespace
