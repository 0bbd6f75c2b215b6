// Reading and setting the module's runtime-library locale.
#include <string>

#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::NullTextHostString;

// Checks that the module reports the ANSI code page as its locale after load, that a set locale
// can be read back, and that a refused call changes nothing. Tests read through Locale(), which
// also expects S_OK; cases meant to fail call the exports directly. Those that expect no change
// read the whole locale first and compare it at the end.
class LocaleExportsTest : public qvx::test::ModuleTest {
protected:
    WideString Locale(LONG category)
    {
        HostStringPtr name;
        EXPECT_HR(S_OK, module->QV_GetLocale(category, name.Receive()));
        // A failed read leaves name null and gives an empty string, so the caller's comparison
        // fails too instead of reading text through null.
        return name ? qvx::test::TextOf(name) : WideString();
    }
};

TEST_F(LocaleExportsTest, IsTheAnsiCodePageAfterLoad)
{
    QVX_SKIP_ON_WINDOWS("the runtime names its locale (English_United States.1252, not .1252)");
    for (LONG category = CRT_LC_ALL; category <= CRT_LC_TIME; ++category) {
        SCOPED_TRACE("category " + std::to_string(category));
        EXPECT_U16_EQ(QV_TEXT(".1252"), Locale(category));
    }
}

TEST_F(LocaleExportsTest, SetThenGet)
{
    // The runtime's name for ".1252", which the load set (the Linux layer
    // keeps the name; Windows' runtime says "English_United States.1252").
    const WideString loadLocale = Locale(CRT_LC_TIME);
    // The temporary owns the host string until the full expression ends, so the raw pointer from
    // Get() stays valid during the call.
    EXPECT_HR(S_OK, module->QV_SetLocale(CRT_LC_ALL, MakeHostString(QV_TEXT("C")).Get()));
    EXPECT_U16_EQ(QV_TEXT("C"), Locale(CRT_LC_ALL));
    EXPECT_U16_EQ(QV_TEXT("C"), Locale(CRT_LC_NUMERIC));

    // One category alone.
    EXPECT_HR(S_OK, module->QV_SetLocale(CRT_LC_TIME, MakeHostString(QV_TEXT(".1252")).Get()));
    EXPECT_U16_EQ(loadLocale, Locale(CRT_LC_TIME));
    // Still "C" from the CRT_LC_ALL call: setting the time category must not spill into another.
    EXPECT_U16_EQ(QV_TEXT("C"), Locale(CRT_LC_COLLATE));
}

TEST_F(LocaleExportsTest, BadCategoriesFail)
{
    const WideString before = Locale(CRT_LC_ALL);
    // 6 is the first value past CRT_LC_TIME; the last is the lowest LONG.
    for (const LONG category : {LONG{6}, LONG{-1}, LONG{100}, static_cast<LONG>(0x80000000u)}) {
        SCOPED_TRACE("category " + std::to_string(category));
        HostStringPtr name;
        EXPECT_HR(E_FAIL, module->QV_GetLocale(category, name.Receive()));
        EXPECT_FALSE(name);
        EXPECT_HR(E_FAIL, module->QV_SetLocale(category, MakeHostString(QV_TEXT("C")).Get()));
    }
    EXPECT_U16_EQ(before, Locale(CRT_LC_ALL));
    // One string for before and one for the final comparison: the four refused reads must create
    // none.
    EXPECT_EQ(2u, factory.CreateStringCalls()) << "a host string for each read of the locale alone";
}

TEST_F(LocaleExportsTest, RefusedNameChangesNothing)
{
    const WideString before = Locale(CRT_LC_ALL);
    for (const WideStringView name : {QV_TEXT("Klingon_Qo'noS.1252"), QV_TEXT(".99999"), QV_TEXT("xx")}) {
        SCOPED_TRACE(qvx::test::Utf8(name));
        EXPECT_HR(E_FAIL, module->QV_SetLocale(CRT_LC_ALL, MakeHostString(name).Get()));
        EXPECT_HR(E_FAIL, module->QV_SetLocale(CRT_LC_CTYPE, MakeHostString(name).Get()));
        EXPECT_U16_EQ(before, Locale(CRT_LC_ALL));
    }
}

TEST_F(LocaleExportsTest, MissingNameFails)
{
    const WideString before = Locale(CRT_LC_ALL);
    EXPECT_HR(E_FAIL, module->QV_SetLocale(CRT_LC_ALL, nullptr));
    NullTextHostString nullText;
    EXPECT_HR(E_FAIL, module->QV_SetLocale(CRT_LC_ALL, &nullText));
    EXPECT_U16_EQ(before, Locale(CRT_LC_ALL));
}

TEST_F(LocaleExportsTest, PassesTheFactoryFailureOn)
{
    // E_OUTOFMEMORY differs from the E_FAIL of a bad category, so the test shows that the
    // factory's own code comes through.
    factory.FailCreateStringAfter(0, E_OUTOFMEMORY);
    HostStringPtr name;
    EXPECT_HR(E_OUTOFMEMORY, module->QV_GetLocale(CRT_LC_ALL, name.Receive()));
    EXPECT_FALSE(name);
}

// Inherits Locale() but runs only its own test; the base fixture's tests are not repeated on 932.
class LocaleOnMultiByteCodePageTest : public LocaleExportsTest {
protected:
    UINT CodePage() const override { return 932; }
};

TEST_F(LocaleOnMultiByteCodePageTest, IsTheAnsiCodePageAfterLoad)
{
    QVX_SKIP_ON_WINDOWS("the ANSI code page of QVX_ANSI_CODEPAGE");
    EXPECT_U16_EQ(QV_TEXT(".932"), Locale(CRT_LC_ALL));
    EXPECT_U16_EQ(QV_TEXT(".932"), Locale(CRT_LC_CTYPE));
}

}  // namespace
