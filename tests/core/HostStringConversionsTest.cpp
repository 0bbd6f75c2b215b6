/*
 * Tests the conversions between host strings, the module's own string handle and ANSI text.
 * CreateHostString works through the globally installed object factory, so its fixture installs
 * one that counts calls and can be told to fail. ReadHostString copies in the other direction and
 * needs no factory. Both report failure by throwing CQVXML_Exception, whose code the tests catch
 * and compare, while WideToAnsi throws std::bad_alloc. The ANSI results depend on the active code
 * page and are compared byte by byte, terminators included.
 */
#include "core/HostStringConversions.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttachedModuleCode.h"
#include "Assertions.h"
#include "HostStrings.h"
#include "core/CQVXML_Exception.h"
#include "qvplatform/faults.h"
#include "qvxerces/ComPtr.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostObjectFactory.h"
#include "qvxerces/QVXMLExports.h"

namespace {

using qvx::test::MakeHostString;
using qvx::test::NullTextHostString;
using qvx::test::TextOf;

// Overloads the helper for host strings. A handle with a null pointer reads as an empty text here,
// so a test that cares about the difference has to look at Pointer() itself.
WideString TextOf(const CQVXML_String& handle)
{
    return handle.Pointer() ? WideString(handle.Pointer(), static_cast<std::size_t>(handle.Length())) : WideString();
}

// The code that a call throws as CQVXML_Exception, or 0 when it throws none.
template <class Call>
std::uint32_t ThrownCode(Call call)
{
    // Just CQVXML_Exception is caught. Another exception type passes through and fails the test,
    // so it cannot be mistaken for the 0 of a call that threw nothing.
    try {
        call();
    } catch (const CQVXML_Exception& thrown) {
        return thrown.GetCode();
    }
    return 0;
}

class CreateHostStringTest : public ::testing::Test {
protected:
    void SetUp() override { QV_SetObjectFactory(&factory); }
    void TearDown() override
    {
        // The factory is a member of the fixture and dies with it, so the global pointer must be
        // cleared before that.
        QV_SetObjectFactory(nullptr);
        PlatformClearFaults();
    }

    qvhost::HostObjectFactory factory;
};

TEST_F(CreateHostStringTest, MakesAHostStringWithACopyOfTheText)
{
    ComPtr<IQV_HostString> made;
    EXPECT_EQ(CreateHostString(QV_TEXT("abc"), made.Receive()), 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(TextOf(made.Get()), QV_TEXT("abc"));
    EXPECT_EQ(factory.CreateStringCalls(), 1u);
    EXPECT_EQ(factory.NullTextCalls(), 0u);
}

TEST_F(CreateHostStringTest, ANullTextBecomesAnEmptyHostString)
{
    ComPtr<IQV_HostString> made;
    // The null text is replaced before the factory is called: the factory records an empty text
    // and counts no call with null.
    EXPECT_EQ(CreateHostString(nullptr, made.Receive()), 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(TextOf(made.Get()), QV_TEXT(""));
    EXPECT_EQ(factory.NullTextCalls(), 0u);
    EXPECT_EQ(factory.CreatedTexts(), std::vector<WideString>{QV_TEXT("")});
}

TEST_F(CreateHostStringTest, ReportsEachFailureWithItsCode)
{
    IQV_HostString* out = nullptr;
    EXPECT_EQ(ThrownCode([] { CreateHostString(QV_TEXT("abc"), nullptr); }), QVXML_ERR_INVALID_HOST_STRING);

    // With 0 the next creation fails, and both calls below see it; -1 makes the factory work
    // again.
    factory.FailCreateStringAfter(0);
    EXPECT_EQ(ThrownCode([&] { CreateHostString(QV_TEXT("abc"), &out); }), QVXML_ERR_STRING_CREATION);
    EXPECT_EQ(ThrownCode([&] { CreateHostString(nullptr, &out); }), QVXML_ERR_STRING_CREATION);
    EXPECT_EQ(out, nullptr);  // what the failing factory left
    factory.FailCreateStringAfter(-1);

    // The layer's _wcsdup under an allocation fault.
    if (qvx::test::kSystemCallFaults) {
        // The copy of the text is made before the factory is asked, so a failed copy must leave
        // the number of factory calls unchanged.
        const ULONG callsBefore = factory.CreateStringCalls();
        PlatformInjectFault(PlatformFault::Allocation, 0);
        EXPECT_EQ(ThrownCode([&] { CreateHostString(QV_TEXT("abc"), &out); }), QVXML_ERR_OUT_OF_MEMORY);
        PlatformClearFaults();
        EXPECT_EQ(factory.CreateStringCalls(), callsBefore);
    }

    // With no factory installed, the call that also lacks an out pointer still reports the missing
    // pointer, which fixes the order of the two checks.
    QV_SetObjectFactory(nullptr);
    EXPECT_EQ(ThrownCode([&] { CreateHostString(QV_TEXT("abc"), &out); }), QVXML_ERR_NO_OBJECT_FACTORY);
    // The missing out pointer is found first.
    EXPECT_EQ(ThrownCode([] { CreateHostString(QV_TEXT("abc"), nullptr); }), QVXML_ERR_INVALID_HOST_STRING);
}

TEST(ReadHostString, CopiesTheTextOfTheHostString)
{
    CQVXML_String target;
    {
        const ComPtr<IQV_HostString> hostString = MakeHostString(QV_TEXT("value"));
        EXPECT_EQ(ReadHostString(hostString.Get(), &target), 0);
    }
    // The host string is gone; the copy stays.
    EXPECT_EQ(TextOf(target), QV_TEXT("value"));
}

TEST(ReadHostString, NullAndEmptyHostStringsGiveTheEmptyHandle)
{
    const ComPtr<IQV_HostString> empty = MakeHostString(QV_TEXT(""));
    NullTextHostString nullText;
    // Three ways of having no text: no host string at all, one with an empty text, and one whose
    // text pointer is null.
    IQV_HostString* const sources[] = {nullptr, empty.Get(), &nullText};
    for (IQV_HostString* source : sources) {
        // The target starts with a text, so the checks show that it was cleared and not merely
        // left alone.
        CQVXML_String target(QV_TEXT("before"));
        EXPECT_EQ(ReadHostString(source, &target), 0);
        EXPECT_TRUE(target.IsEmpty());
        EXPECT_EQ(target.Pointer(), nullptr);
    }
}

TEST(ReadHostString, ANullTargetThrows2000)
{
    const ComPtr<IQV_HostString> hostString = MakeHostString(QV_TEXT("value"));
    EXPECT_EQ(ThrownCode([&] { ReadHostString(hostString.Get(), nullptr); }), QVXML_ERR_INVALID_HOST_STRING);
    // The target is checked even when the source is null, a source that would otherwise count as
    // an empty text.
    EXPECT_EQ(ThrownCode([] { ReadHostString(nullptr, nullptr); }), QVXML_ERR_INVALID_HOST_STRING);
}

// The bytes of the buffer, its terminator and the extra byte after it
// included: n + 1 bytes for a conversion of n bytes.
std::vector<unsigned char> AnsiBytes(const WCHAR* text, std::size_t expectedSize)
{
    // The converted buffer carries no length, so the caller states how many bytes to read, and
    // must not ask for more than were allocated. For "abc" that is 3 characters, the terminator
    // and the extra zero: 5. A null conversion gives an empty vector.
    const AnsiText converted = WideToAnsi(text);
    if (!converted)
        return {};
    return std::vector<unsigned char>(converted.get(), converted.get() + expectedSize);
}

using Bytes = std::vector<unsigned char>;

TEST(WideToAnsi, ConvertsIntoTheAnsiCodePageWithTwoTerminatingZeros)
{
    // The expected bytes hold for code page 1252 alone, so the test stops here on another one.
    ASSERT_EQ(GetACP(), 1252u);
    EXPECT_EQ(AnsiBytes(QV_TEXT("abc"), 5), (Bytes{'a', 'b', 'c', 0, 0}));
    EXPECT_EQ(AnsiBytes(QV_TEXT(""), 2), (Bytes{0, 0}));
    // Both characters take one byte each in code page 1252, which gives 2 + 1 + 1 = 4 bytes.
    EXPECT_EQ(AnsiBytes(QV_TEXT("\u00E9\u20AC"), 4), (Bytes{0xE9, 0x80, 0, 0}));
}

TEST(WideToAnsi, ReplacesCharactersThatTheCodePageLacks)
{
    // The middle character has no place in code page 1252 and becomes one '?', so the size is the
    // same as for three plain letters.
    const Bytes converted = AnsiBytes(QV_TEXT("a\u4E2Db"), 5);
    ASSERT_EQ(converted.size(), 5u);
    EXPECT_EQ(converted[0], 'a');
    EXPECT_EQ(converted[1], '?');
    EXPECT_EQ(converted[2], 'b');
    EXPECT_EQ(converted[3], 0);
    EXPECT_EQ(converted[4], 0);
}

TEST(WideToAnsi, ANullTextGivesNull) { EXPECT_EQ(WideToAnsi(nullptr), nullptr); }

TEST(WideToAnsi, RunningOutOfMemoryThrowsBadAlloc)
{
    PlatformInjectFault(PlatformFault::Allocation, 0);
    // Running out of memory must throw, because a null result already stands for a null text.
    EXPECT_THROW(WideToAnsi(QV_TEXT("abc")), std::bad_alloc);
    PlatformClearFaults();
}

TEST(WideToAnsiOnCodePage932, ConvertsToMultiByteText)
{
    QVX_SKIP_ON_WINDOWS("the ANSI code page of QVX_ANSI_CODEPAGE");
    // Must stay in scope for the whole test, since the conversions below depend on code page 932
    // being active.
    const ModuleCodeOnCodePage codePage(932);
    ASSERT_EQ(GetACP(), 932u);
    // Two double-byte characters, then the terminator and the extra zero.
    EXPECT_EQ(AnsiBytes(QV_TEXT("\u65E5\u672C"), 6), (Bytes{0x93, 0xFA, 0x96, 0x7B, 0, 0}));
    // One single-byte and one double-byte character: 1 + 2 bytes, then the two zeros, 5 in all.
    EXPECT_EQ(AnsiBytes(QV_TEXT("a\u3042"), 5), (Bytes{'a', 0x82, 0xA0, 0, 0}));
}

}  // namespace
