/*
 * Tests the SAX error object through its interface: setters and exceptions go in, and getters hand
 * out texts and numbers together with an HRESULT. The fixture creates a fresh object for each test
 * and compares the core library's counts of live pools and blocks before and after, so a text or
 * pool left behind fails the test that caused it. Failures are produced in two ways: by refusing
 * allocations of the core library, which affects the copies of texts, and by a platform allocation
 * fault, which affects the creation of the object. The last test calls the methods by slot number
 * and so pins the binary layout that hosts depend on.
 */
#include "core/CQV_XMLSAXError.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "Slots.h"
#include "core/LiveObjects.h"
#include "qvplatform/faults.h"
#include "qvxerces/ComPtr.h"
#include "qvcore/qvcore_testing.h"

XERCES_CPP_NAMESPACE_USE

namespace {

class CQV_XMLSAXErrorTest : public ::testing::Test {
protected:
    // The counts are taken before Create, because the object brings a pool of its own that
    // TearDown expects to be gone again.
    void SetUp() override
    {
        poolsBefore = QVCORE_TestLivePools();
        blocksBefore = QVCORE_TestLiveBlocks();
        ASSERT_EQ(CQV_XMLSAXError::Create(error.Receive()), S_OK);
        ASSERT_TRUE(error);
    }
    // Injected failures are switched off first, so that they cannot reach into later tests. The
    // object must be released before the counts are compared, or its own pool would show up as a
    // leak.
    void TearDown() override
    {
        QVCORE_TestFailAllocationsAfter(-1);
        PlatformClearFaults();
        error.Reset();
        EXPECT_EQ(QVCORE_TestLivePools(), poolsBefore);
        EXPECT_EQ(QVCORE_TestLiveBlocks(), blocksBefore);
    }

    // Turns a failed getter into the marker text <E_FAIL>, so that a test can check result and
    // text in one comparison. A result other than S_OK gives the marker, whichever code it is.
    WideString Message()
    {
        const XMLCh* text = nullptr;
        return error->GetMessage(&text) == S_OK ? WideString(text) : WideString(QV_TEXT("<E_FAIL>"));
    }
    WideString SystemId()
    {
        const XMLCh* text = nullptr;
        return error->GetSystemId(&text) == S_OK ? WideString(text) : WideString(QV_TEXT("<E_FAIL>"));
    }

    ComPtr<IQV_XMLSAXError> error;
    std::uint32_t poolsBefore = 0;
    std::uint32_t blocksBefore = 0;
};

// The getters differ for unset values: the type is a valid 0 with S_OK, the texts answer E_FAIL
// and leave the out pointer alone, and line and column answer E_FAIL but still write 0.
TEST_F(CQV_XMLSAXErrorTest, ANewObjectHasNothingSet)
{
    ULONG type = 99;
    EXPECT_EQ(error->GetType(&type), S_OK);
    EXPECT_EQ(type, 0u);

    const XMLCh* const untouched = QV_TEXT("untouched");
    const XMLCh* text = untouched;
    EXPECT_EQ(error->GetMessage(&text), E_FAIL);
    EXPECT_EQ(text, untouched);
    EXPECT_EQ(error->GetSystemId(&text), E_FAIL);
    EXPECT_EQ(text, untouched);

    ULONG line = 99;
    ULONG column = 99;
    EXPECT_EQ(error->GetLineNumber(&line), E_FAIL);
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(error->GetColumnNumber(&column), E_FAIL);
    EXPECT_EQ(column, 0u);
}

TEST_F(CQV_XMLSAXErrorTest, CreateHandsOutTheOnlyReference)
{
    // AddRef answers 2, so Create left exactly one reference. Release puts it back for the rest of
    // the test.
    EXPECT_EQ(error->AddRef(), 2u);
    EXPECT_EQ(error->Release(), 1u);
    EXPECT_EQ(QVCORE_TestLivePools(), poolsBefore + 1);
    // A host's collection may keep it past its document: it keeps the module.
    const ULONG liveWhileHeld = LiveObjectCount();
    EXPECT_GE(liveWhileHeld, 1u);
    // Detach empties the smart pointer, so the Reset in TearDown does not release the object a
    // second time.
    EXPECT_EQ(error.Detach()->Release(), 0u);
    EXPECT_EQ(LiveObjectCount(), liveWhileHeld - 1);
    EXPECT_EQ(QVCORE_TestLivePools(), poolsBefore);
    EXPECT_EQ(CQV_XMLSAXError::Create(nullptr), E_POINTER);
}

TEST_F(CQV_XMLSAXErrorTest, AnswersIUnknownAndItsOwnInterface)
{
    // A successful query adds a reference, which the Release in the loop gives back; its answer of
    // 1 shows that nothing accumulates. Both identifiers lead to the same address.
    for (const IID* iid : {&IID_IUnknown, &IID_IQV_XMLSAXError}) {
        void* out = nullptr;
        EXPECT_EQ(error->QueryInterface(*iid, &out), S_OK);
        EXPECT_EQ(out, static_cast<void*>(error.Get()));
        EXPECT_EQ(error->Release(), 1u);
    }
    void* out = &out;
    EXPECT_EQ(error->QueryInterface(IID_IQV_XMLTrace, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(error->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(CQV_XMLSAXErrorTest, SettersKeepCopiesThatGettersHandOut)
{
    WideString message = QV_TEXT("first message");
    EXPECT_EQ(error->SetMessage(message.c_str()), S_OK);
    EXPECT_EQ(error->SetSystemId(QV_TEXT("file:///data.xml")), S_OK);
    EXPECT_EQ(error->SetType(7), S_OK);
    // Changes the caller's buffer after the call. The getter must still give "first message",
    // which proves that the setter copied the text.
    message[0] = QV_TEXT('X');

    const XMLCh* text = nullptr;
    EXPECT_EQ(error->GetMessage(&text), S_OK);
    EXPECT_NE(text, message.c_str());
    EXPECT_EQ(WideString(text), QV_TEXT("first message"));
    const XMLCh* again = nullptr;
    error->GetMessage(&again);
    EXPECT_EQ(again, text);  // the object's own text, not a new copy
    EXPECT_EQ(SystemId(), QV_TEXT("file:///data.xml"));
    ULONG type = 0;
    error->GetType(&type);
    EXPECT_EQ(type, 7u);
}

// Null and empty are different inputs. Null changes nothing and still answers S_OK; an empty text
// replaces the old one, after which the getter answers E_FAIL as if nothing had been set.
TEST_F(CQV_XMLSAXErrorTest, ANullTextKeepsTheOldOneAndAnEmptyTextIsKeptButNotHandedOut)
{
    error->SetMessage(QV_TEXT("kept"));
    EXPECT_EQ(error->SetMessage(nullptr), S_OK);
    EXPECT_EQ(Message(), QV_TEXT("kept"));
    error->SetSystemId(QV_TEXT("id"));
    EXPECT_EQ(error->SetSystemId(nullptr), S_OK);
    EXPECT_EQ(SystemId(), QV_TEXT("id"));

    EXPECT_EQ(error->SetMessage(QV_TEXT("")), S_OK);
    EXPECT_EQ(Message(), QV_TEXT("<E_FAIL>"));
    EXPECT_EQ(error->SetSystemId(QV_TEXT("")), S_OK);
    EXPECT_EQ(SystemId(), QV_TEXT("<E_FAIL>"));
}

TEST_F(CQV_XMLSAXErrorTest, TakesEverythingFromASAXParseException)
{
    // 2^32 + 5 does not fit the 32-bit ULONG of the getter, so the upper half is lost and 5 is
    // reported.
    const XMLFileLoc line = (XMLFileLoc{1} << 32) + 5;
    const SAXParseException problem(QV_TEXT("expected end of tag"), QV_TEXT("public"), QV_TEXT("file:///in.xml"), line,
                                    12);
    EXPECT_EQ(error->SetSAXParseException(problem), S_OK);

    ULONG type = 0;
    error->GetType(&type);
    // A parse exception sets the type to 1; a plain SAXException sets it to 2.
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(Message(), QV_TEXT("expected end of tag"));
    EXPECT_EQ(SystemId(), QV_TEXT("file:///in.xml"));
    ULONG reportedLine = 0;
    ULONG reportedColumn = 0;
    EXPECT_EQ(error->GetLineNumber(&reportedLine), S_OK);
    EXPECT_EQ(reportedLine, 5u);  // the low 32 bits
    EXPECT_EQ(error->GetColumnNumber(&reportedColumn), S_OK);
    EXPECT_EQ(reportedColumn, 12u);

    // A later exception replaces the texts; one without position gives 0.
    const SAXParseException unplaced(QV_TEXT("second"), nullptr, QV_TEXT("other.xml"), 0, 0);
    error->SetSAXParseException(unplaced);
    EXPECT_EQ(Message(), QV_TEXT("second"));
    EXPECT_EQ(SystemId(), QV_TEXT("other.xml"));
    // Both start at 99, so the zeros below must have been written by the failing getters and are
    // not left over.
    reportedLine = 99;
    reportedColumn = 99;
    EXPECT_EQ(error->GetLineNumber(&reportedLine), E_FAIL);
    EXPECT_EQ(reportedLine, 0u);
    EXPECT_EQ(error->GetColumnNumber(&reportedColumn), E_FAIL);
    EXPECT_EQ(reportedColumn, 0u);
}

TEST_F(CQV_XMLSAXErrorTest, ASAXParseExceptionWithoutSystemIdKeepsTheOldOne)
{
    error->SetSystemId(QV_TEXT("earlier.xml"));
    // The third argument, the system id, is null and is treated like SetSystemId(nullptr): the
    // earlier text stays.
    const SAXParseException problem(QV_TEXT("message"), nullptr, nullptr, 3, 4);
    error->SetSAXParseException(problem);
    EXPECT_EQ(SystemId(), QV_TEXT("earlier.xml"));
}

TEST_F(CQV_XMLSAXErrorTest, TakesTheMessageOfASAXException)
{
    // A plain SAXException carries a message but no system id and no position. The id set here
    // must survive, and the line remains unset.
    error->SetSystemId(QV_TEXT("kept.xml"));
    const SAXException problem(QV_TEXT("handler stopped the parse"));
    EXPECT_EQ(error->SetSAXException(problem), S_OK);
    ULONG type = 0;
    error->GetType(&type);
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(Message(), QV_TEXT("handler stopped the parse"));
    EXPECT_EQ(SystemId(), QV_TEXT("kept.xml"));
    ULONG line = 1;
    EXPECT_EQ(error->GetLineNumber(&line), E_FAIL);
}

TEST_F(CQV_XMLSAXErrorTest, TextsLiveInTheObjectsOwnPoolAndGoWithIt)
{
    error->SetMessage(QV_TEXT("one"));
    error->SetMessage(QV_TEXT("two"));  // the first copy is freed at once
    error->SetSystemId(QV_TEXT("three"));
    EXPECT_EQ(QVCORE_TestLivePools(), poolsBefore + 1);
    // Two blocks for three calls: the message "two" and the system id. The copy of "one" is
    // already gone.
    EXPECT_EQ(QVCORE_TestLiveBlocks(), blocksBefore + 2);
    // Restarts the counters so that the last check of this test covers just the release of this
    // object.
    QVCORE_TestResetCounters();
    error.Reset();
    EXPECT_EQ(QVCORE_TestLivePools(), poolsBefore);
    EXPECT_EQ(QVCORE_TestLiveBlocks(), blocksBefore);
    // The texts were freed before their pool was destroyed.
    EXPECT_EQ(QVCORE_TestBlocksLeftAtDestroy(), 0u);
}

TEST_F(CQV_XMLSAXErrorTest, ACopyThatCannotBeMadeKeepsTheOldText)
{
    error->SetMessage(QV_TEXT("old"));
    error->SetSystemId(QV_TEXT("old.xml"));
    // With 0 the very next pool allocation fails, and both setters below meet that failure.
    // Passing -1 switches it off again.
    QVCORE_TestFailAllocationsAfter(0);
    EXPECT_EQ(error->SetMessage(QV_TEXT("new")), E_OUTOFMEMORY);
    const SAXParseException problem(QV_TEXT("parse"), nullptr, QV_TEXT("new.xml"), 8, 9);
    EXPECT_EQ(error->SetSAXParseException(problem), E_OUTOFMEMORY);
    QVCORE_TestFailAllocationsAfter(-1);
    EXPECT_EQ(Message(), QV_TEXT("old"));
    EXPECT_EQ(SystemId(), QV_TEXT("old.xml"));
    // The numbers do not need the pool.
    ULONG line = 0;
    EXPECT_EQ(error->GetLineNumber(&line), S_OK);
    EXPECT_EQ(line, 8u);
}

TEST_F(CQV_XMLSAXErrorTest, NullOutPointersAnswerEPointer)
{
    EXPECT_EQ(error->GetType(nullptr), E_POINTER);
    EXPECT_EQ(error->GetMessage(nullptr), E_POINTER);
    EXPECT_EQ(error->GetSystemId(nullptr), E_POINTER);
    EXPECT_EQ(error->GetLineNumber(nullptr), E_POINTER);
    EXPECT_EQ(error->GetColumnNumber(nullptr), E_POINTER);
}

TEST(CQV_XMLSAXErrorCreate, AnswersEOutOfMemoryWhenTheObjectCannotBeMade)
{
    const std::uint32_t poolsBefore = QVCORE_TestLivePools();
    // Starts with a value that is not null, so the check after the call proves that Create clears
    // the out pointer when it fails.
    IQV_XMLSAXError* error = reinterpret_cast<IQV_XMLSAXError*>(&error);
    PlatformInjectFault(PlatformFault::Allocation, 0);
    EXPECT_EQ(CQV_XMLSAXError::Create(&error), E_OUTOFMEMORY);
    PlatformClearFaults();
    EXPECT_EQ(error, nullptr);
    // The failed creation must not leave a pool behind either.
    EXPECT_EQ(QVCORE_TestLivePools(), poolsBefore);
}

// The host reads the object by slot number, as a host compiled elsewhere does.
TEST_F(CQV_XMLSAXErrorTest, SlotsStandInTheirOrder)
{
    using qvx::test::CallSlot;
    // Slots 0 to 2 belong to IUnknown, so the object's own methods begin at 3. Inserting or
    // reordering virtual methods in the interface shifts these numbers and breaks hosts that were
    // compiled against the old order.
    IQV_XMLSAXError* const object = error.Get();
    EXPECT_EQ(CallSlot<HRESULT>(object, 8, ULONG{2}), S_OK);                                       // SetType
    EXPECT_EQ(CallSlot<HRESULT>(object, 9, static_cast<const WCHAR*>(QV_TEXT("message"))), S_OK);  // SetMessage
    EXPECT_EQ(CallSlot<HRESULT>(object, 10, static_cast<const WCHAR*>(QV_TEXT("system"))), S_OK);  // SetSystemId
    ULONG type = 0;
    EXPECT_EQ(CallSlot<HRESULT>(object, 3, &type), S_OK);  // GetType
    EXPECT_EQ(type, 2u);
    const XMLCh* text = nullptr;
    EXPECT_EQ(CallSlot<HRESULT>(object, 4, &text), S_OK);  // GetMessage
    EXPECT_EQ(WideString(text), QV_TEXT("message"));
    EXPECT_EQ(CallSlot<HRESULT>(object, 5, &text), S_OK);  // GetSystemId
    EXPECT_EQ(WideString(text), QV_TEXT("system"));

    const SAXParseException parse(QV_TEXT("parse"), QV_TEXT("public"), QV_TEXT("parsed.xml"), 7, 9);
    // The argument type is spelled out as a const reference, so that the exception is passed as
    // the method declares it and not by value. The extra parentheses keep the macro from splitting
    // its argument at the template commas.
    EXPECT_EQ((CallSlot<HRESULT, IQV_XMLSAXError, const SAXParseException&>(object, 12, parse)), S_OK);
    ULONG line = 0;
    ULONG column = 0;
    EXPECT_EQ(CallSlot<HRESULT>(object, 6, &line), S_OK);    // GetLineNumber
    EXPECT_EQ(CallSlot<HRESULT>(object, 7, &column), S_OK);  // GetColumnNumber
    EXPECT_EQ(line, 7u);
    EXPECT_EQ(column, 9u);
    const SAXException plain(QV_TEXT("plain"));
    EXPECT_EQ((CallSlot<HRESULT, IQV_XMLSAXError, const SAXException&>(object, 11, plain)), S_OK);
    EXPECT_EQ(Message(), QV_TEXT("plain"));
    EXPECT_EQ(CallSlot<HRESULT>(object, 3, &type), S_OK);
    // The parse exception through slot 12 set the type to 1, so the 2 read here comes from the
    // call through slot 11.
    EXPECT_EQ(type, 2u);
}

}  // namespace
