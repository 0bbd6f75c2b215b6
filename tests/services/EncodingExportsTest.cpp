// The supported encodings, the test against them and the default encoding.
#include <array>
#include <string>

#include <xercesc/util/XMLUni.hpp>

#include "qvx_test.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::TextOf;
using XERCES_CPP_NAMESPACE::XMLUni;

// Also the size of the expected list and of EncodingArray. Raising it without adding a name would
// leave a null pointer at the end of kExpectedEncodings.
constexpr ULONG kEncodingCount = 27;

// The list in the order the host relies on, as Xerces defines the texts.
const std::array<const XMLCh*, kEncodingCount> kExpectedEncodings = {
    XMLUni::fgXMLChEncodingString,     XMLUni::fgUSASCIIEncodingString,   XMLUni::fgUSASCIIEncodingString2,
    XMLUni::fgUSASCIIEncodingString3,  XMLUni::fgUSASCIIEncodingString4,  XMLUni::fgUTF8EncodingString,
    XMLUni::fgUTF8EncodingString2,     XMLUni::fgISO88591EncodingString,  XMLUni::fgISO88591EncodingString2,
    XMLUni::fgISO88591EncodingString3, XMLUni::fgISO88591EncodingString4, XMLUni::fgISO88591EncodingString5,
    XMLUni::fgISO88591EncodingString6, XMLUni::fgISO88591EncodingString7, XMLUni::fgISO88591EncodingString8,
    XMLUni::fgUTF16LEncodingString,    XMLUni::fgUTF16LEncodingString2,   XMLUni::fgUCS4LEncodingString,
    XMLUni::fgUCS4LEncodingString2,    XMLUni::fgUTF16BEncodingString,    XMLUni::fgUTF16BEncodingString2,
    XMLUni::fgUCS4BEncodingString,     XMLUni::fgUCS4BEncodingString2,    XMLUni::fgIBM037EncodingString,
    XMLUni::fgIBM037EncodingString2,   XMLUni::fgIBM1140EncodingString,   XMLUni::fgWin1252EncodingString,
};

// Room for the whole list; every element filled is released at the end.
struct EncodingArray {
    // All elements start as null, so the destructor passes over those that a call did not fill.
    std::array<IQV_HostString*, kEncodingCount> elements{};

    // Releases one reference for each filled element. A copy of this struct would release the same
    // strings again, so a filled list is kept in one object.
    ~EncodingArray()
    {
        for (IQV_HostString* element : elements)
            if (element)
                element->Release();
    }
};

class SupportedEncodingsTest : public qvx::test::ModuleTest {};

// A null array asks for the count alone. The factory's call counter shows that no string is made
// just to be counted.
TEST_F(SupportedEncodingsTest, CountQueryGivesTwentySevenAndMakesNothing)
{
    ULONG count = 0;
    EXPECT_HR(S_OK, module->QV_GetSupportedEncodings(nullptr, &count));
    EXPECT_EQ(kEncodingCount, count);
    EXPECT_EQ(0u, factory.CreateStringCalls());

    // Even with nothing to write to, the call succeeds.
    EXPECT_HR(S_OK, module->QV_GetSupportedEncodings(nullptr, nullptr));
    EXPECT_EQ(0u, factory.CreateStringCalls());
}

TEST_F(SupportedEncodingsTest, FillsEveryNameInOrder)
{
    EncodingArray list;
    ULONG count = 0;
    EXPECT_HR(S_OK, module->QV_GetSupportedEncodings(list.elements.data(), &count));
    // Stops before the elements are read if the list is incomplete.
    ASSERT_EQ(kEncodingCount, count);
    // These three are spelled out so that their positions and texts do not rest on the Xerces
    // constants alone.
    EXPECT_HOST_TEXT(QV_TEXT("UTF-8"), list.elements[5]);
    EXPECT_HOST_TEXT(QV_TEXT("UTF-16 (LE)"), list.elements[15]);
    EXPECT_HOST_TEXT(QV_TEXT("UTF-16LE"), list.elements[16]);
    for (ULONG i = 0; i < kEncodingCount; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_HOST_TEXT(kExpectedEncodings[i], list.elements[i]);
        // The only reference is the caller's, which EncodingArray gives back.
        EXPECT_REF(list.elements[i], 1u);
    }
}

// Leaving out the count must not turn the call into a query: all 27 strings are made, up to the
// last element.
TEST_F(SupportedEncodingsTest, FillsWithoutCountPointer)
{
    EncodingArray list;
    EXPECT_HR(S_OK, module->QV_GetSupportedEncodings(list.elements.data(), nullptr));
    EXPECT_EQ(kEncodingCount, factory.CreateStringCalls());
    EXPECT_HOST_TEXT(kExpectedEncodings.back(), list.elements.back());
}

// A failing factory is no error to the caller: the result stays S_OK and only the count tells how
// far the list got.
TEST_F(SupportedEncodingsTest, FailingFactoryEndsTheListEarly)
{
    // Fails at the first name, after one, in the middle, and at the last: 26 made leaves out just
    // the 27th.
    for (const int made : {0, 1, 10, 26}) {
        SCOPED_TRACE("factory fails after " + std::to_string(made));
        factory.FailCreateStringAfter(made);
        // Declared inside the loop, so the strings of one round are released before the next
        // begins.
        EncodingArray list;
        // No round gives 99, so a count left unwritten would be noticed.
        ULONG count = 99;
        EXPECT_HR(S_OK, module->QV_GetSupportedEncodings(list.elements.data(), &count));
        EXPECT_EQ(static_cast<ULONG>(made), count);
        // Those made are the caller's, in order.
        for (int i = 0; i < made; ++i)
            EXPECT_HOST_TEXT(kExpectedEncodings[static_cast<std::size_t>(i)],
                             list.elements[static_cast<std::size_t>(i)]);
        factory.FailCreateStringAfter(-1);
    }
}

class SupportedEncodingsWithoutFactoryTest : public qvx::test::ModuleTest {
protected:
    bool RegisterFactoryAtSetUp() const override { return false; }
};

// Having no factory looks like one that fails at once: S_OK, a count of 0 and an untouched array.
TEST_F(SupportedEncodingsWithoutFactoryTest, MakesNothingAndCountsZero)
{
    EncodingArray list;
    ULONG count = 99;
    EXPECT_HR(S_OK, module->QV_GetSupportedEncodings(list.elements.data(), &count));
    EXPECT_EQ(0u, count);
    for (IQV_HostString* element : list.elements)
        EXPECT_EQ(nullptr, element);
}

// Unlike the list, these exports report the lack of a factory as E_FAIL. One variable serves all
// three calls because each must leave it null.
TEST_F(SupportedEncodingsWithoutFactoryTest, FactoryDependentExportsFail)
{
    IQV_HostString* out = nullptr;
    EXPECT_HR(E_FAIL, module->QV_GetDefaultEncoding(&out));
    EXPECT_EQ(nullptr, out);
    EXPECT_HR(E_FAIL, module->QV_GetAnsiEncoding(&out));
    EXPECT_EQ(nullptr, out);
    EXPECT_HR(E_FAIL, module->QV_GetLocale(0, &out));
    EXPECT_EQ(nullptr, out);
    // The fixture's factory object exists here but was not registered, so it must not have been
    // called.
    EXPECT_EQ(0u, factory.CreateStringCalls());
}

TEST_F(SupportedEncodingsWithoutFactoryTest, IsEncodingSupportedNeedsNoFactory)
{
    ULONG supported = 0;
    // The test makes the argument itself, and the answer is a number, so the module has no string
    // to create. The temporary string lives until the call has returned.
    EXPECT_HR(S_OK, module->QV_IsEncodingSupported(MakeHostString(QV_TEXT("UTF-8")).Get(), &supported));
    EXPECT_EQ(1u, supported);
}

class IsEncodingSupportedTest : public qvx::test::ModuleTest {};

// A name must match a listed one in full. The lower-case names rule out a comparison without case,
// "UTF-" a match on a prefix, and "UTF-8 " one that stops at the end of the listed name. UTF-16
// without a byte order is not listed.
TEST_F(IsEncodingSupportedTest, ComparesExactlyAndWithCase)
{
    struct Case {
        WideStringView name;
        ULONG supported;
    };
    static constexpr Case kCases[] = {
        {QV_TEXT("UTF-8"), 1},    {QV_TEXT("UTF8"), 1},         {QV_TEXT("UTF-16LE"), 1}, {QV_TEXT("UTF-16 (LE)"), 1},
        {QV_TEXT("UTF-16BE"), 1}, {QV_TEXT("XERCES-XMLCH"), 1}, {QV_TEXT("US-ASCII"), 1}, {QV_TEXT("WINDOWS-1252"), 1},
        {QV_TEXT("IBM1140"), 1},  {QV_TEXT("utf-8"), 0},        {QV_TEXT("utf-16le"), 0}, {QV_TEXT("windows-1252"), 0},
        {QV_TEXT("UTF-8 "), 0},   {QV_TEXT("UTF-"), 0},         {QV_TEXT("UTF-16"), 0},   {QV_TEXT("Shift_JIS"), 0},
        {QV_TEXT(""), 0},
    };
    for (const Case& each : kCases) {
        SCOPED_TRACE(qvx::test::Utf8(each.name));
        // Starting at 99 shows that a refusal really writes 0.
        ULONG supported = 99;
        EXPECT_HR(S_OK, module->QV_IsEncodingSupported(MakeHostString(each.name).Get(), &supported));
        EXPECT_EQ(each.supported, supported);
    }
}

// Holds the two exports together: a name added to the list must be accepted by the test for
// support as well.
TEST_F(IsEncodingSupportedTest, EveryListedNameIsSupported)
{
    for (const XMLCh* name : kExpectedEncodings) {
        SCOPED_TRACE(qvx::test::Utf8(name));
        ULONG supported = 0;
        EXPECT_HR(S_OK, module->QV_IsEncodingSupported(MakeHostString(name).Get(), &supported));
        EXPECT_EQ(1u, supported);
    }
}

TEST_F(IsEncodingSupportedTest, NullArgumentsArePointerErrors)
{
    ULONG supported = 99;
    EXPECT_HR(E_POINTER, module->QV_IsEncodingSupported(nullptr, &supported));
    // The output is set to 0 even though the call fails, so a caller that ignores the result reads
    // "not supported".
    EXPECT_EQ(0u, supported);
    EXPECT_HR(E_POINTER, module->QV_IsEncodingSupported(MakeHostString(QV_TEXT("UTF-8")).Get(), nullptr));
}

// The same text as element 16 of the supported list.
TEST_F(IsEncodingSupportedTest, DefaultEncodingIsUtf16LittleEndian)
{
    HostStringPtr encoding;
    EXPECT_HR(S_OK, module->QV_GetDefaultEncoding(encoding.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("UTF-16LE"), encoding);
    EXPECT_REF(encoding, 1u);
}

TEST_F(IsEncodingSupportedTest, DefaultEncodingPassesTheFactoryFailureOn)
{
    // Zero successes make the very first creation fail. The factory's own code must come back,
    // distinct from the E_FAIL given when no factory is registered.
    factory.FailCreateStringAfter(0, E_OUTOFMEMORY);
    HostStringPtr encoding;
    EXPECT_HR(E_OUTOFMEMORY, module->QV_GetDefaultEncoding(encoding.Receive()));
    EXPECT_FALSE(encoding);
}

}  // namespace
