// The encoding of the system's ANSI code page: "UTF-8" for a single-byte code
// page, else what the registry's MIME database names.
#include <filesystem>
#include <string>
#include <string_view>

#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;

// Gives the key's path below HKEY_CLASSES_ROOT with the page in plain decimal digits: 932 becomes
// MIME\Database\Codepage\932.
WideString CodePageKeyName(UINT codePage)
{
    const std::string digits = std::to_string(codePage);
    return QV_TEXT("MIME\\Database\\Codepage\\") + WideString(digits.begin(), digits.end());
}

// Writes a string value of exactly these bytes under
// HKEY_CLASSES_ROOT\MIME\Database\Codepage\<page>.
void SeedValueBytes(UINT codePage, WideStringView valueName, const void* data, DWORD bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, CodePageKeyName(codePage).c_str(), 0, nullptr,
                                             REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr));
    const WideString name(valueName);
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name.c_str(), 0, REG_SZ, static_cast<const BYTE*>(data), bytes));
    RegCloseKey(key);
}

// Writes a terminated string value, the way the system's setup would have.
void SeedCharset(UINT codePage, WideStringView valueName, WideStringView charset)
{
    const WideString data(charset);
    // The size is in bytes and includes the terminator: shift_jis has 9 characters, so (9 + 1) * 2
    // = 20 bytes are written.
    SeedValueBytes(codePage, valueName, data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(WCHAR)));
}

// The database entries the tests write go to a key of their own.
class AnsiEncodingTest : public qvx::test::ModuleTest {
private:
    qvx::test::PrivateClassesRoot m_classesRoot;
};

class AnsiEncodingSingleByteTest : public AnsiEncodingTest {};

TEST_F(AnsiEncodingSingleByteTest, IsUtf8WithoutReadingTheRegistry)
{
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("UTF-8"), encoding);
    // This has to come before the first SeedCharset, which writes to the registry itself.
    EXPECT_FALSE(std::filesystem::exists(RegistryFile())) << "the registry was touched";

    // A database entry for the code page makes no difference.
    SeedCharset(1252, QV_TEXT("BodyCharset"), QV_TEXT("windows-1252"));
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("UTF-8"), encoding);
    EXPECT_REF(encoding, 1u);
}

class AnsiEncodingMultiByteTest : public AnsiEncodingTest {
protected:
    // A double-byte code page, so the export does not stop at its answer for single-byte pages and
    // goes on to the registry.
    UINT CodePage() const override { return 932; }
};

TEST_F(AnsiEncodingMultiByteTest, TakesBodyCharsetFirst)
{
    QVX_SKIP_UNLESS_ANSI_CODE_PAGE(CodePage());
    SeedCharset(932, QV_TEXT("BodyCharset"), QV_TEXT("shift_jis"));
    SeedCharset(932, QV_TEXT("WebCharset"), QV_TEXT("iso-2022-jp"));
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("shift_jis"), encoding);
    EXPECT_REF(encoding, 1u);
}

TEST_F(AnsiEncodingMultiByteTest, TakesWebCharsetWithoutBodyCharset)
{
    QVX_SKIP_UNLESS_ANSI_CODE_PAGE(CodePage());
    SeedCharset(932, QV_TEXT("WebCharset"), QV_TEXT("iso-2022-jp"));
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("iso-2022-jp"), encoding);
}

TEST_F(AnsiEncodingMultiByteTest, IsUtf8WithoutTheKeyOrItsValues)
{
    // No skip is needed here: a single-byte system code page gives UTF-8 as well.
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("UTF-8"), encoding);

    // Another code page's entry, or values of other names, do not count.
    SeedCharset(936, QV_TEXT("BodyCharset"), QV_TEXT("gb2312"));
    // The right key now exists, but with neither of the two values that count, while the entry for
    // 936 has the right value name under the wrong key. Each alone must still end in UTF-8.
    SeedCharset(932, QV_TEXT("Family"), QV_TEXT("932"));
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("UTF-8"), encoding);
}

TEST_F(AnsiEncodingMultiByteTest, ReadsTheLongestValueThatFitsAndStaysTerminated)
{
    QVX_SKIP_UNLESS_ANSI_CODE_PAGE(CodePage());
    // 512 characters with no terminator fill the 1024 bytes exactly. They are
    // seeded from a longer text: Windows stores the terminator too of a
    // string value whose given bytes are followed by one.
    const WideString longest(512, QV_TEXT('x'));
    const WideString seeded = longest + QV_TEXT('y');
    SeedValueBytes(932, QV_TEXT("BodyCharset"), seeded.data(), static_cast<DWORD>(longest.size() * sizeof(WCHAR)));

    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(longest, encoding);
}

TEST_F(AnsiEncodingMultiByteTest, ValueTooLongForTheBufferFallsBackToWebCharset)
{
    QVX_SKIP_UNLESS_ANSI_CODE_PAGE(CodePage());
    SeedCharset(932, QV_TEXT("BodyCharset"), WideString(600, QV_TEXT('x')));
    SeedCharset(932, QV_TEXT("WebCharset"), QV_TEXT("shift_jis"));
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("shift_jis"), encoding);
}

TEST_F(AnsiEncodingMultiByteTest, PassesTheFactoryFailureOn)
{
    SeedCharset(932, QV_TEXT("BodyCharset"), QV_TEXT("shift_jis"));
    // The very first string the export asks for fails. The factory's own code must come back, not
    // a general E_FAIL, and the output stays empty.
    factory.FailCreateStringAfter(0, E_OUTOFMEMORY);
    HostStringPtr encoding;
    EXPECT_HR(E_OUTOFMEMORY, module->QV_GetAnsiEncoding(encoding.Receive()));
    EXPECT_FALSE(encoding);
}

TEST_F(AnsiEncodingMultiByteTest, EmptyValueCountsAsMissing)
{
    QVX_SKIP_UNLESS_ANSI_CODE_PAGE(CodePage());
    // How a value may hold no text: no bytes at all, or a terminator alone.
    enum class Value { Absent, NoBytes, NulOnly, Named };
    struct Case {
        const char* description;
        Value body;
        Value web;
        WideString expected;
    };
    const Case cases[] = {
        {"no bytes, then WebCharset", Value::NoBytes, Value::Named, QV_TEXT("iso-2022-jp")},
        {"no bytes, no WebCharset", Value::NoBytes, Value::Absent, QV_TEXT("UTF-8")},
        {"NUL only, then WebCharset", Value::NulOnly, Value::Named, QV_TEXT("iso-2022-jp")},
        {"NUL only, no WebCharset", Value::NulOnly, Value::Absent, QV_TEXT("UTF-8")},
        {"both empty", Value::NoBytes, Value::NulOnly, QV_TEXT("UTF-8")},
        {"both NUL only", Value::NulOnly, Value::NulOnly, QV_TEXT("UTF-8")},
    };
    const auto seed = [](WideStringView valueName, Value value, WideStringView charset) {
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
        seed(QV_TEXT("BodyCharset"), each.body, QV_TEXT("shift_jis"));
        seed(QV_TEXT("WebCharset"), each.web, QV_TEXT("iso-2022-jp"));
        HostStringPtr encoding;
        EXPECT_HR(S_OK, module->QV_GetAnsiEncoding(encoding.Receive()));
        EXPECT_HOST_TEXT(each.expected, encoding);
    }
}

}  // namespace
