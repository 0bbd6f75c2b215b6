#include "core/CQVXML_Exception.h"

#include <new>
#include <string>

#include <gtest/gtest.h>

#include "core/ResourceStrings.h"

namespace {

std::u16string TextOf(const CQVXML_String& handle)
{
    return handle.Pointer() ? std::u16string(handle.Pointer(), static_cast<std::size_t>(handle.Length()))
                            : std::u16string();
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::u16string ComposedMessage(const CQVXML_Exception& record)
{
    CQVXML_String message;
    EXPECT_EQ(record.GetMessageText(message), record.GetCode());
    return TextOf(message);
}

TEST(LoadResourceString, GivesEveryTextOfTheStringTableExactly)
{
    struct Entry {
        std::uint32_t id;
        const char16_t* text;
    };
    const Entry table[] = {
        {0, u"NO EXCEPTION OCCURRED"},
        {1, u"INDEX SIZE ERROR"},
        {2, u"DOMSTRING SIZE ERROR"},
        {3, u"HIERARCHY REQUEST ERROR"},
        {4, u"WRONG DOCUMENT ERROR"},
        {5, u"INVALID CHARACTER ERROR"},
        {6, u"NO DATA ALLOWED ERROR"},
        {7, u"NO MODIFICATION ALLOWED ERROR"},
        {8, u"OBJECT NOT FOUND ERROR"},
        {9, u"THE REQUESTED OPERATION IS NOT SUPPORTED"},
        {10, u"OBJECT BEING ACCESSED IS CURRENTLY IN USE"},
        {11, u"THE CURRENT STATE IS NOT VALID FOR THE REQUESTED OPERATION"},
        {12, u"THE RESULTANT SYNTAX IS INCORRECT"},
        {13, u"THE REQUIRED MODIFICATION IS INVALID"},
        {14, u"NAMESPACE ERROR"},
        {15, u"INVALID ACCESS ERROR"},
        {2000, u"INVALID QUORVANE STRING"},
        {2001, u"INSUFFICIENT MEMORY FOR ALLOCATION"},
        {2002, u"FAILED TO CREATE STRING"},
        {2003, u"A SUPPLIED POINTER IS INVALID"},
        {2004, u"TEMPORARY FILE CREATION FAILURE"},
        {2005, u"REQUIRED NAMED NODE MAP CANNOT BE CREATED"},
        {2006, u"THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE"},
        {2007, u"REQUIRED NODE LIST CANNOT BE CREATED"},
        {2008, u"AN OBJECT BEING ACCESSED IS ALREADY IN USE"},
        {2009, u"AN UNSPECIFIED EXCEPTION OCCURRED"},
        {2010, u"AN EXCEPTION OCCURRED WHILE INFORMATION ON ANOTHER EXCEPTION WAS BEING OBTAINED"},
        {2011, u"NO INTERFACE POINTER TO A QUORVANE OBJECT FACTORY"},
        {3000, u"."},
        {3001, u" "},
        {3002, u"EXCEPTION OCCURRED IN FUNCTION: "},
        {3003, u"EXTRA INFORMATION: "},
    };
    for (const Entry& entry : table) {
        CQVXML_String text;
        EXPECT_EQ(LoadResourceString(entry.id, text), 0) << entry.id;
        EXPECT_EQ(TextOf(text), entry.text) << entry.id;
        EXPECT_EQ(text.Pointer()[text.Length()], 0) << entry.id;
    }
}

TEST(LoadResourceString, TakesExactlyTheLengthThatTheTableGives)
{
    CQVXML_String period;
    ASSERT_EQ(LoadResourceString(3000, period), 0);
    EXPECT_EQ(period.Length(), 1u);
    EXPECT_TRUE(period.Equals(u"."));

    CQVXML_String noXercesObject;
    ASSERT_EQ(LoadResourceString(2006, noXercesObject), 0);
    EXPECT_EQ(noXercesObject.Length(), 69u);
}

TEST(LoadResourceString, AnIdWithoutTextAnswersMinusOneAndLeavesTheTarget)
{
    for (const std::uint32_t id : {16u, 17u, 18u, 1999u, 2012u, 2999u, 3004u, 0xFFFFFFFFu}) {
        CQVXML_String target(u"unchanged");
        const XMLCh* const before = target.Pointer();
        EXPECT_EQ(LoadResourceString(id, target), -1) << id;
        EXPECT_EQ(target.Pointer(), before) << id;
        CQVXML_String empty;
        EXPECT_EQ(LoadResourceString(id, empty), -1) << id;
        EXPECT_EQ(empty.Pointer(), nullptr) << id;
    }
}

TEST(CQVXML_Exception, ComposesTheMessageFromTheStringTable)
{
    struct Case {
        CQVXML_Exception record;
        const char16_t* message;
    };
    const Case cases[] = {
        {CQVXML_Exception(), u"NO EXCEPTION OCCURRED."},
        {CQVXML_Exception(8, u"CQV_XMLDOMNode::RemoveChild()", nullptr),
         u"OBJECT NOT FOUND ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNode::RemoveChild()."},
        {CQVXML_Exception(QVXML_ERR_INVALID_POINTER), u"A SUPPLIED POINTER IS INVALID."},
        {CQVXML_Exception(QVXML_ERR_IN_USE), u"AN OBJECT BEING ACCESSED IS ALREADY IN USE."},
        {CQVXML_Exception(3, u"F", u"X"),
         u"HIERARCHY REQUEST ERROR. EXCEPTION OCCURRED IN FUNCTION: F. EXTRA INFORMATION: X."},
        {CQVXML_Exception(2004, nullptr, u"X"), u"TEMPORARY FILE CREATION FAILURE. EXTRA INFORMATION: X."},
        {CQVXML_Exception(16, u"CQV_XMLDOMNode::Normalize()", nullptr),
         u". EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNode::Normalize()."},
        {CQVXML_Exception(17), u"."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposedMessage(c.record), c.message) << Narrow(c.message);
}

TEST(CQVXML_Exception, ACodeWithoutTextKeepsWhatTheTargetHeld)
{
    const CQVXML_Exception record(17, u"F", nullptr);
    CQVXML_String target(u"before");
    EXPECT_EQ(record.GetMessageText(target), 17u);
    EXPECT_EQ(TextOf(target), u"before. EXCEPTION OCCURRED IN FUNCTION: F.");
}

TEST(CQVXML_Exception, KeepsOnlyTextsThatAreNotNullOrEmpty)
{
    const CQVXML_Exception record(2006, u"", nullptr);
    EXPECT_EQ(record.GetCode(), 2006u);
    EXPECT_EQ(record.GetFunctionName().Pointer(), nullptr);
    EXPECT_EQ(record.GetExtraInformation().Pointer(), nullptr);
    EXPECT_EQ(ComposedMessage(record), u"THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");
}

TEST(CQVXML_Exception, SetErrorReplacesOnlyTheTextsItIsGiven)
{
    CQVXML_Exception record;
    EXPECT_EQ(record.SetError(9, u"CQV_XMLDOMDocument::SetXMLDecl()", u"BAD VERSION"), 9u);
    EXPECT_EQ(record.SetError(14, u"CQV_XMLDOMNode::GetPrefix()", nullptr), 14u);
    EXPECT_EQ(ComposedMessage(record),
              u"NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNode::GetPrefix(). "
              u"EXTRA INFORMATION: BAD VERSION.");

    EXPECT_EQ(record.SetError(static_cast<std::int16_t>(QVXML_ERR_UNSPECIFIED), nullptr, u""), 2009u);
    EXPECT_TRUE(record.GetFunctionName().Equals(u"CQV_XMLDOMNode::GetPrefix()"));
    EXPECT_TRUE(record.GetExtraInformation().Equals(u"BAD VERSION"));
}

TEST(CQVXML_Exception, SetErrorWidensTheCodeWithItsSign)
{
    CQVXML_Exception record;
    EXPECT_EQ(record.SetError(-1, nullptr, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(record.GetCode(), 0xFFFFFFFFu);
}

TEST(CQVXML_Exception, AssignmentReplacesAllThreeFieldsAndSharesTheTexts)
{
    CQVXML_Exception record(5, u"CQV_XMLDOMNode::SetPrefix()", u"EXTRA");
    const CQVXML_Exception thrown(QVXML_ERR_INVALID_POINTER);
    record = thrown;
    EXPECT_EQ(record.GetCode(), 2003u);
    EXPECT_EQ(record.GetFunctionName().Pointer(), nullptr);
    EXPECT_EQ(record.GetExtraInformation().Pointer(), nullptr);
    EXPECT_EQ(ComposedMessage(record), u"A SUPPLIED POINTER IS INVALID.");

    const CQVXML_Exception named(7, u"F", u"X");
    record = named;
    EXPECT_EQ(record.GetFunctionName().Pointer(), named.GetFunctionName().Pointer());
    CQVXML_Exception& alias = record;
    record = alias;
    EXPECT_EQ(record.GetCode(), 7u);
    EXPECT_EQ(record.GetFunctionName().ShareCount(), 2u);
}

TEST(CQVXML_Exception, IsThrownByValueAndCaughtByReference)
{
    try {
        throw CQVXML_Exception(QVXML_ERR_NO_OBJECT_FACTORY);
    } catch (const CQVXML_Exception& caught) {
        EXPECT_EQ(caught.GetCode(), 2011u);
        EXPECT_EQ(ComposedMessage(caught), u"NO INTERFACE POINTER TO A QUORVANE OBJECT FACTORY.");
    }
}

TEST(CQVXML_Exception, RunningOutOfMemoryWhileComposingThrowsBadAlloc)
{
    const CQVXML_Exception record(8, u"F", nullptr);
    PlatformInjectFault(PlatformFault::Allocation, 2);
    CQVXML_String target;
    EXPECT_THROW(record.GetMessageText(target), std::bad_alloc);
    PlatformClearFaults();
}

}  // namespace
