/*
 * Checks the module's string table and the exception record that composes its messages from it.
 * The first tests read texts by id through LoadResourceString; the later ones build records,
 * change them by SetError or assignment, and compare what GetMessageText puts together. The
 * helpers turn string handles into WideString values, so that a mismatch is compared by content
 * and not by pointer. The last test arms an allocation fault, which is process state and has to be
 * cleared before another test runs.
 */
#include "core/CQVXML_Exception.h"

#include <new>
#include <string>

#include <gtest/gtest.h>

#include "core/ResourceStrings.h"
#include "qvplatform/faults.h"

namespace {

// A null pointer and an empty text both come out as an empty WideString, so tests that care about
// the difference look at Pointer() itself.
WideString TextOf(const CQVXML_String& handle)
{
    return handle.Pointer() ? WideString(handle.Pointer(), static_cast<std::size_t>(handle.Length())) : WideString();
}

// Cuts each unit down to a char, which is enough for the ASCII messages it prints on a failure.
std::string Narrow(const WideString& text) { return std::string(text.begin(), text.end()); }

// Starts from an empty handle, because GetMessageText adds to what its target holds when the code
// has no text. It also checks on each use that the call returns the record's code.
WideString ComposedMessage(const CQVXML_Exception& record)
{
    CQVXML_String message;
    EXPECT_EQ(record.GetMessageText(message), record.GetCode());
    return TextOf(message);
}

// The expected texts are written out in full, so a changed word, space or id in the table shows up
// here. The ids run in three groups: 0 to 15, 2000 to 2011, and from 3000 the pieces that join a
// message.
TEST(LoadResourceString, GivesEveryTextOfTheStringTableExactly)
{
    struct Entry {
        std::uint32_t id;
        const WCHAR* text;
    };
    const Entry table[] = {
        {0, QV_TEXT("NO EXCEPTION OCCURRED")},
        {1, QV_TEXT("INDEX SIZE ERROR")},
        {2, QV_TEXT("DOMSTRING SIZE ERROR")},
        {3, QV_TEXT("HIERARCHY REQUEST ERROR")},
        {4, QV_TEXT("WRONG DOCUMENT ERROR")},
        {5, QV_TEXT("INVALID CHARACTER ERROR")},
        {6, QV_TEXT("NO DATA ALLOWED ERROR")},
        {7, QV_TEXT("NO MODIFICATION ALLOWED ERROR")},
        {8, QV_TEXT("OBJECT NOT FOUND ERROR")},
        {9, QV_TEXT("THE REQUESTED OPERATION IS NOT SUPPORTED")},
        {10, QV_TEXT("OBJECT BEING ACCESSED IS CURRENTLY IN USE")},
        {11, QV_TEXT("THE CURRENT STATE IS NOT VALID FOR THE REQUESTED OPERATION")},
        {12, QV_TEXT("THE RESULTANT SYNTAX IS INCORRECT")},
        {13, QV_TEXT("THE REQUIRED MODIFICATION IS INVALID")},
        {14, QV_TEXT("NAMESPACE ERROR")},
        {15, QV_TEXT("INVALID ACCESS ERROR")},
        {2000, QV_TEXT("INVALID QUORVANE STRING")},
        {2001, QV_TEXT("INSUFFICIENT MEMORY FOR ALLOCATION")},
        {2002, QV_TEXT("FAILED TO CREATE STRING")},
        {2003, QV_TEXT("A SUPPLIED POINTER IS INVALID")},
        {2004, QV_TEXT("TEMPORARY FILE CREATION FAILURE")},
        {2005, QV_TEXT("REQUIRED NAMED NODE MAP CANNOT BE CREATED")},
        {2006, QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE")},
        {2007, QV_TEXT("REQUIRED NODE LIST CANNOT BE CREATED")},
        {2008, QV_TEXT("AN OBJECT BEING ACCESSED IS ALREADY IN USE")},
        {2009, QV_TEXT("AN UNSPECIFIED EXCEPTION OCCURRED")},
        {2010, QV_TEXT("AN EXCEPTION OCCURRED WHILE INFORMATION ON ANOTHER EXCEPTION WAS BEING OBTAINED")},
        {2011, QV_TEXT("NO INTERFACE POINTER TO A QUORVANE OBJECT FACTORY")},
        {3000, QV_TEXT(".")},
        {3001, QV_TEXT(" ")},
        {3002, QV_TEXT("EXCEPTION OCCURRED IN FUNCTION: ")},
        {3003, QV_TEXT("EXTRA INFORMATION: ")},
    };
    for (const Entry& entry : table) {
        CQVXML_String text;
        EXPECT_EQ(LoadResourceString(entry.id, text), 0) << entry.id;
        EXPECT_EQ(TextOf(text), entry.text) << entry.id;
        // TextOf stops at Length(), so the terminator behind the text needs a check of its own.
        EXPECT_EQ(text.Pointer()[text.Length()], 0) << entry.id;
    }
}

// Tries the shortest kind of entry, a single period, and a long one of 69 units, so that a length
// off by one at either end is noticed.
TEST(LoadResourceString, TakesExactlyTheLengthThatTheTableGives)
{
    CQVXML_String period;
    ASSERT_EQ(LoadResourceString(3000, period), 0);
    EXPECT_EQ(period.Length(), 1u);
    EXPECT_TRUE(period.Equals(QV_TEXT(".")));

    CQVXML_String noXercesObject;
    ASSERT_EQ(LoadResourceString(2006, noXercesObject), 0);
    EXPECT_EQ(noXercesObject.Length(), 69u);
}

TEST(LoadResourceString, AnIdWithoutTextAnswersMinusOneAndLeavesTheTarget)
{
    // These ids lie just outside the groups: 16 follows 15, 1999 and 2012 enclose 2000 to 2011,
    // and 2999 and 3004 enclose 3000 to 3003. The largest 32-bit value is tried as well.
    for (const std::uint32_t id : {16u, 17u, 18u, 1999u, 2012u, 2999u, 3004u, 0xFFFFFFFFu}) {
        CQVXML_String target(QV_TEXT("unchanged"));
        const XMLCh* const before = target.Pointer();
        EXPECT_EQ(LoadResourceString(id, target), -1) << id;
        // The same pointer, not just the same text, shows that the target was not rebuilt.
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
        const WCHAR* message;
    };
    // A message is the code's text and a period, then for each text present a space, its label,
    // the text and a period. Code 3 with "F" and "X" shows both parts, and 2004 shows the extra
    // part without the function. Codes 16 and 17 have no table text, so their messages begin with
    // the period.
    const Case cases[] = {
        {CQVXML_Exception(), QV_TEXT("NO EXCEPTION OCCURRED.")},
        // clang-format off
        {CQVXML_Exception(8, QV_TEXT("CQV_XMLDOMNode::RemoveChild()"), nullptr),
         QV_TEXT("OBJECT NOT FOUND ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNode::RemoveChild().")},
        // clang-format on
        {CQVXML_Exception(QVXML_ERR_INVALID_POINTER), QV_TEXT("A SUPPLIED POINTER IS INVALID.")},
        {CQVXML_Exception(QVXML_ERR_IN_USE), QV_TEXT("AN OBJECT BEING ACCESSED IS ALREADY IN USE.")},
        // clang-format off
        {CQVXML_Exception(3, QV_TEXT("F"), QV_TEXT("X")),
         QV_TEXT("HIERARCHY REQUEST ERROR. EXCEPTION OCCURRED IN FUNCTION: F. EXTRA INFORMATION: X.")},
        // clang-format on
        {CQVXML_Exception(2004, nullptr, QV_TEXT("X")),
         QV_TEXT("TEMPORARY FILE CREATION FAILURE. EXTRA INFORMATION: X.")},
        // clang-format off
        {CQVXML_Exception(16, QV_TEXT("CQV_XMLDOMNode::Normalize()"), nullptr),
         QV_TEXT(". EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNode::Normalize().")},
        // clang-format on
        {CQVXML_Exception(17), QV_TEXT(".")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposedMessage(c.record), c.message) << Narrow(c.message);
}

// The failed lookup for 17 leaves "before" in the target, and the period and function part are
// appended to it. A caller who wants the message alone has to pass an empty handle.
TEST(CQVXML_Exception, ACodeWithoutTextKeepsWhatTheTargetHeld)
{
    const CQVXML_Exception record(17, QV_TEXT("F"), nullptr);
    CQVXML_String target(QV_TEXT("before"));
    EXPECT_EQ(record.GetMessageText(target), 17u);
    EXPECT_EQ(TextOf(target), QV_TEXT("before. EXCEPTION OCCURRED IN FUNCTION: F."));
}

// An empty function name is stored like a null one, as an empty handle, and so the message has no
// function part with nothing after its label.
TEST(CQVXML_Exception, KeepsOnlyTextsThatAreNotNullOrEmpty)
{
    const CQVXML_Exception record(2006, QV_TEXT(""), nullptr);
    EXPECT_EQ(record.GetCode(), 2006u);
    EXPECT_EQ(record.GetFunctionName().Pointer(), nullptr);
    EXPECT_EQ(record.GetExtraInformation().Pointer(), nullptr);
    EXPECT_EQ(ComposedMessage(record),
              QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE."));
}

// A null or empty argument means "keep the old text", while the code is replaced each time. The
// extra information of the first error therefore still stands in the message of the second.
TEST(CQVXML_Exception, SetErrorReplacesOnlyTheTextsItIsGiven)
{
    CQVXML_Exception record;
    EXPECT_EQ(record.SetError(9, QV_TEXT("CQV_XMLDOMDocument::SetXMLDecl()"), QV_TEXT("BAD VERSION")), 9u);
    EXPECT_EQ(record.SetError(14, QV_TEXT("CQV_XMLDOMNode::GetPrefix()"), nullptr), 14u);
    EXPECT_EQ(ComposedMessage(record),
              // clang-format off
              QV_TEXT("NAMESPACE ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNode::GetPrefix(). ")
              QV_TEXT("EXTRA INFORMATION: BAD VERSION."));
    // clang-format on

    EXPECT_EQ(record.SetError(static_cast<std::int16_t>(QVXML_ERR_UNSPECIFIED), nullptr, QV_TEXT("")), 2009u);
    EXPECT_TRUE(record.GetFunctionName().Equals(QV_TEXT("CQV_XMLDOMNode::GetPrefix()")));
    EXPECT_TRUE(record.GetExtraInformation().Equals(QV_TEXT("BAD VERSION")));
}

// The code comes in as a signed 16-bit value, and widening keeps the sign: -1 becomes 0xFFFFFFFF
// and not 0x0000FFFF.
TEST(CQVXML_Exception, SetErrorWidensTheCodeWithItsSign)
{
    CQVXML_Exception record;
    EXPECT_EQ(record.SetError(-1, nullptr, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(record.GetCode(), 0xFFFFFFFFu);
}

// Unlike SetError, assignment also takes over empty texts, so the old function name and extra
// information disappear.
TEST(CQVXML_Exception, AssignmentReplacesAllThreeFieldsAndSharesTheTexts)
{
    CQVXML_Exception record(5, QV_TEXT("CQV_XMLDOMNode::SetPrefix()"), QV_TEXT("EXTRA"));
    const CQVXML_Exception thrown(QVXML_ERR_INVALID_POINTER);
    record = thrown;
    EXPECT_EQ(record.GetCode(), 2003u);
    EXPECT_EQ(record.GetFunctionName().Pointer(), nullptr);
    EXPECT_EQ(record.GetExtraInformation().Pointer(), nullptr);
    EXPECT_EQ(ComposedMessage(record), QV_TEXT("A SUPPLIED POINTER IS INVALID."));

    const CQVXML_Exception named(7, QV_TEXT("F"), QV_TEXT("X"));
    record = named;
    EXPECT_EQ(record.GetFunctionName().Pointer(), named.GetFunctionName().Pointer());
    // The alias makes record the source and the target at once. The count stays at two, one share
    // for named and one for record, so self-assignment neither loses nor adds a share.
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
        EXPECT_EQ(ComposedMessage(caught), QV_TEXT("NO INTERFACE POINTER TO A QUORVANE OBJECT FACTORY."));
    }
}

TEST(CQVXML_Exception, RunningOutOfMemoryWhileComposingThrowsBadAlloc)
{
    const CQVXML_Exception record(8, QV_TEXT("F"), nullptr);
    // The fault is armed after the record is built, so that copying "F" in the constructor cannot
    // set it off and the failure falls into the composing.
    PlatformInjectFault(PlatformFault::Allocation, 2);
    CQVXML_String target;
    EXPECT_THROW(record.GetMessageText(target), std::bad_alloc);
    // EXPECT_THROW lets the test go on even when the expectation fails, so this line is reached
    // and later tests can allocate again.
    PlatformClearFaults();
}

}  // namespace
