// The one guard: what each clause records and answers under each policy.
#include "core/MethodGuard.h"
#include "qvplatform/faults.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/RuntimeException.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// A CQV_Object on the stack (its destructor is protected).
struct FailureState : CQV_Object {};

// An empty handle may hold a null pointer, and building a WideString from one is undefined even
// with a length, so null becomes the empty text. Otherwise the counted length is used, not a
// search for a terminator.
WideString TextOf(const CQVXML_String& handle)
{
    return handle.Pointer() ? WideString(handle.Pointer(), static_cast<std::size_t>(handle.Length())) : WideString();
}

// Asks the error record for its composed message. That is a different text from
// object.MessageText(), which the clause tests below look at.
WideString MessageOf(const CQV_Object& object)
{
    CQVXML_String message;
    object.LastError().GetMessageText(message);
    return TextOf(message);
}

constexpr WCHAR kName[] = QV_TEXT("CQV_XMLDOMNode::AppendChild()");

enum class Thrown { XMLException, DOMException, ModuleException, OutOfMemory, XercesOutOfMemory, SAXParse, SAX, Other };

// Each enumerator throws, so control does not come back from a call made with one of them. The
// callers still write a return after it because their lambdas declare a result type.
void Throw(Thrown what)
{
    switch (what) {
    case Thrown::XMLException:
        throw RuntimeException(__FILE__, __LINE__, XMLExcepts::Gen_ParseInProgress);
    case Thrown::DOMException:
        throw DOMException(DOMException::HIERARCHY_REQUEST_ERR);
    case Thrown::ModuleException:
        throw CQVXML_Exception(QVXML_ERR_INVALID_POINTER);
    case Thrown::OutOfMemory:
        throw std::bad_alloc();
    // Xerces' own out-of-memory exception shares no base with std::bad_alloc or XMLException, so a
    // guard needs a separate clause for it.
    case Thrown::XercesOutOfMemory:
        throw OutOfMemoryException();
    // SAXParseException derives from SAXException, so this case and the next show whether the more
    // derived type is caught first.
    case Thrown::SAXParse:
        throw SAXParseException(QV_TEXT("parse"), QV_TEXT("p"), QV_TEXT("s"), 1, 2);
    case Thrown::SAX:
        throw SAXException(QV_TEXT("sax"));
    case Thrown::Other:
        throw std::runtime_error("other");
    }
}

// One exception with the code each policy leaves behind. The codes differ by policy:
// std::bad_alloc leaves 2009 under GuardMethod, 0 under the load policy and 2010 under the error
// accessor.
struct ClauseCase {
    const char* label;
    Thrown thrown;
    std::uint32_t methodCode;  // recorded by GuardMethod
    std::uint32_t loadCode;    // recorded by the load policy
    // Recorded by GuardErrorAccessor. It is compared apart from the accessor's answer, which is
    // the same for every exception.
    std::uint32_t accessorCode;
};

class MethodGuardClauses : public ::testing::TestWithParam<ClauseCase> {};

// Runs one exception through four guards. Each guard that records gets a fresh FailureState in its
// own block, so a code left by one policy cannot satisfy the check of the next.
TEST_P(MethodGuardClauses, RecordAndAnswerAsThePolicySays)
{
    const ClauseCase& c = GetParam();
    {
        FailureState object;
        EXPECT_EQ(GuardMethod(object, kName,
                              [&]() -> HRESULT {
                                  Throw(c.thrown);
                                  return S_OK;
                              }),
                  E_UNEXPECTED);
        EXPECT_EQ(object.LastError().GetCode(), c.methodCode);
        // An XMLException leaves the code at 0 and shows up in the message text instead. The other
        // exceptions do the reverse, or set the code alone.
        if (c.thrown == Thrown::XMLException)
            EXPECT_FALSE(object.MessageText().IsEmpty());
        else
            EXPECT_TRUE(object.MessageText().IsEmpty());
    }
    {
        FailureState object;
        // The failure answer is an argument here. E_FAIL differs from GuardMethod's E_UNEXPECTED,
        // so the check proves that the guard hands back what it was given.
        EXPECT_EQ(RunGuarded(kLoadPolicy, &object, kName, E_FAIL,
                             [&]() -> HRESULT {
                                 Throw(c.thrown);
                                 return S_OK;
                             }),
                  E_FAIL);
        EXPECT_EQ(object.LastError().GetCode(), c.loadCode);
        // A load says that something other than Xerces' own exceptions ended it.
        const bool other = c.thrown != Thrown::XMLException && c.thrown != Thrown::DOMException;
        EXPECT_EQ(object.MessageText().Equals(QV_TEXT("An error occured during parsing.")), other);
    }
    {
        FailureState object;
        // The body yields an error code rather than an HRESULT, so the failure answer is a code as
        // well.
        EXPECT_EQ(GuardErrorAccessor(object, kName,
                                     [&]() -> std::uint32_t {
                                         Throw(c.thrown);
                                         return 0;
                                     }),
                  std::uint32_t{QVXML_ERR_NESTED_EXCEPTION});
        EXPECT_EQ(object.LastError().GetCode(), c.accessorCode);
    }
    // No object is passed, so there is nowhere to record and the answer is all there is to check.
    // It is E_OUTOFMEMORY for a DOMException too, because the caller chose it.
    EXPECT_EQ(GuardExport(E_OUTOFMEMORY,
                          [&]() -> HRESULT {
                              Throw(c.thrown);
                              return S_OK;
                          }),
              E_OUTOFMEMORY);
}

INSTANTIATE_TEST_SUITE_P(EveryClause, MethodGuardClauses,
                         ::testing::Values(ClauseCase{"XMLException", Thrown::XMLException, 0, 0, 0},
                                           ClauseCase{"DOMException", Thrown::DOMException, 3, 3, 3},
                                           ClauseCase{"ModuleException", Thrown::ModuleException, 2003, 0, 2003},
                                           ClauseCase{"OutOfMemory", Thrown::OutOfMemory, 2009, 0, 2010},
                                           ClauseCase{"XercesOutOfMemory", Thrown::XercesOutOfMemory, 2009, 0, 2010},
                                           ClauseCase{"SAXParseException", Thrown::SAXParse, 2009, 0, 2010},
                                           ClauseCase{"SAXException", Thrown::SAX, 2009, 0, 2010},
                                           ClauseCase{"Other", Thrown::Other, 2009, 0, 2010}),
                         [](const ::testing::TestParamInfo<ClauseCase>& param) {
                             // The label becomes part of the test's name, where GoogleTest accepts
                             // letters, digits and underscores but no spaces.
                             return std::string(param.param.label);
                         });

// The recorded code 3 turns into the first sentence of the message, and kName is put in after the
// fixed words.
TEST(MethodGuard, ADOMExceptionIsRecordedWithTheMethodsName)
{
    FailureState object;
    GuardMethod(object, kName, []() -> HRESULT {
        Throw(Thrown::DOMException);
        return S_OK;
    });
    EXPECT_EQ(MessageOf(object),
              QV_TEXT("HIERARCHY REQUEST ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNode::AppendChild()."));
}

TEST(MethodGuard, AModuleExceptionReplacesTheWholeRecord)
{
    FailureState object;
    // Fills code, method name and extra text beforehand. If the module exception replaced the code
    // alone, the name or "extra" could still appear in the message.
    object.LastError().SetError(3, kName, QV_TEXT("extra"));
    GuardMethod(object, kName, []() -> HRESULT {
        Throw(Thrown::ModuleException);
        return S_OK;
    });
    EXPECT_EQ(MessageOf(object), QV_TEXT("A SUPPLIED POINTER IS INVALID."));
}

TEST(MethodGuard, AnXMLExceptionKeepsTheRecord)
{
    FailureState object;
    // The clause table expects 0 for an XMLException, which cannot tell a record left alone from
    // one reset to 0. Starting from 8 can.
    object.LastError().SetError(8, kName, nullptr);
    GuardMethod(object, kName, []() -> HRESULT {
        Throw(Thrown::XMLException);
        return S_OK;
    });
    EXPECT_EQ(object.LastError().GetCode(), 8u);
}

TEST(MethodGuard, TheSuccessPathAnswersTheBodysResultAndRecordsNothing)
{
    FailureState object;
    // S_FALSE is a success other than S_OK, so a guard that turned every success into S_OK would
    // fail here.
    EXPECT_EQ(GuardMethod(object, kName, [] { return S_FALSE; }), S_FALSE);
    EXPECT_EQ(object.LastError().GetCode(), 0u);
    EXPECT_EQ(GuardErrorAccessor(object, kName, [] { return std::uint32_t{7}; }), 7u);
}

// Clauses of a border's own (as the SAX parser's parses bring): each kind of
// exception reaches its own member, and that member's answer is the result.
struct NamingClauses {
    int ParseProblem(const SAXParseException&) noexcept { return 1; }
    int SAXProblem(const SAXException&) noexcept { return 2; }
    // Reached by Xerces' OutOfMemoryException, while NoMemory() is reached by std::bad_alloc. The
    // results 3 and 7 keep the two apart.
    int OutOfMemory() noexcept { return 3; }
    int XercesProblem(const XMLException&) noexcept { return 4; }
    int DOMProblem(const DOMException&) noexcept { return 5; }
    int ModuleProblem(const CQVXML_Exception&) noexcept { return 6; }
    int NoMemory() noexcept { return 7; }
    int OtherProblem() noexcept { return 8; }
};

TEST(MethodGuard, EachKindOfExceptionReachesItsOwnClause)
{
    const std::pair<Thrown, int> cases[] = {
        {Thrown::SAXParse, 1},     {Thrown::SAX, 2},          {Thrown::XercesOutOfMemory, 3},
        {Thrown::XMLException, 4}, {Thrown::DOMException, 5}, {Thrown::ModuleException, 6},
        {Thrown::OutOfMemory, 7},  {Thrown::Other, 8},
    };
    for (const auto& [thrown, clause] : cases)
        EXPECT_EQ(RunGuardedBy(NamingClauses{},
                               [&]() -> int {
                                   Throw(thrown);
                                   return 0;
                               }),
                  clause)
            << static_cast<int>(thrown);
    // A body that returns normally passes its result through. 9 is outside the 1 to 8 of the
    // clauses, so no clause can have produced it.
    EXPECT_EQ(RunGuardedBy(NamingClauses{}, [] { return 9; }), 9);
}

TEST(MethodGuard, RunningOutOfMemoryWhileRecordingStillAnswersTheFailure)
{
    FailureState object;
    // Armed after the object is built, so the failing allocation falls inside the guarded call.
    // The second failure must not escape or change the answer.
    PlatformInjectFault(PlatformFault::Allocation, 0);
    EXPECT_EQ(GuardMethod(object, kName,
                          []() -> HRESULT {
                              Throw(Thrown::Other);
                              return S_OK;
                          }),
              E_UNEXPECTED);
    // EXPECT_EQ carries on after a mismatch, so a wrong answer still reaches this line and does
    // not leave the fault armed.
    PlatformClearFaults();
}

}  // namespace
