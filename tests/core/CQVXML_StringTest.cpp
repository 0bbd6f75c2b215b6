/*
 * Checks the shared string handle: what it holds when empty, when it copies text and when it only
 * adds a share to an existing buffer. Most tests read this from outside, by comparing Pointer()
 * values, ShareCount() and the numbers of a CountingMemoryManager. That manager is declared before
 * the handles it watches, so it is destroyed after them. Further tests cover self-assignment,
 * appending, failed allocations and copies made on several threads.
 */
#include "core/CQVXML_String.h"

#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CountingMemoryManager.h"
#include "qvplatform/faults.h"
#include "qvplatform/platform.h"

namespace {

// Reads by Length(), so a wrong length shows as a wrong text; the empty handle's null pointer
// becomes an empty WideString.
WideString TextOf(const CQVXML_String& handle)
{
    return handle.Pointer() ? WideString(handle.Pointer(), static_cast<std::size_t>(handle.Length())) : WideString();
}

// Clears the injected faults when the scope ends, also when an exception leaves the test early, so
// a fault cannot spill into the next test.
class FaultGuard {
public:
    ~FaultGuard() { PlatformClearFaults(); }
};

// The empty state is a null pointer and not a pointer to an empty text, and it has no buffer to
// share, hence the count of zero.
TEST(CQVXML_String, DefaultHandleIsEmptyWithNullPointer)
{
    const CQVXML_String handle;
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(handle.Length(), 0u);
    EXPECT_EQ(handle.Pointer(), nullptr);
    EXPECT_EQ(static_cast<const XMLCh*>(handle), nullptr);
    EXPECT_EQ(handle.ShareCount(), 0u);
}

TEST(CQVXML_String, NullAndEmptyTextsGiveTheEmptyHandleWithoutAllocating)
{
    CountingMemoryManager memory;
    CQVXML_String fromNull(nullptr);
    CQVXML_String fromEmpty(QV_TEXT(""));
    CQVXML_String assigned(QV_TEXT("abc"));
    // The cast picks the assignment from text; what is tested is that a null text empties a handle
    // that held a buffer.
    assigned = static_cast<const XMLCh*>(nullptr);
    CQVXML_String assignedEmpty(QV_TEXT("abc"));
    assignedEmpty = QV_TEXT("");
    for (const CQVXML_String* handle : {&fromNull, &fromEmpty, &assigned, &assignedEmpty}) {
        EXPECT_TRUE(handle->IsEmpty());
        EXPECT_EQ(handle->Pointer(), nullptr);
    }
    // Only the two "abc" buffers were ever made, and both are gone.
    EXPECT_EQ(memory.allocations, 2u);
    EXPECT_EQ(memory.Live(), 0u);
}

TEST(CQVXML_String, TextIsCopiedUpToItsFirstNulIntoOneBufferFromXercesMemory)
{
    CountingMemoryManager memory;
    // The NUL in the middle ends the copy, so 'd' must not arrive: the length is 3 and the
    // terminator sits at index 3.
    const XMLCh source[] = {QV_TEXT('a'), QV_TEXT('b'), QV_TEXT('c'), 0, QV_TEXT('d'), 0};
    {
        const CQVXML_String handle(source);
        EXPECT_EQ(handle.Length(), 3u);
        EXPECT_NE(handle.Pointer(), source);
        EXPECT_EQ(TextOf(handle), QV_TEXT("abc"));
        EXPECT_EQ(handle.Pointer()[3], 0);
        EXPECT_EQ(handle.ShareCount(), 1u);
        EXPECT_EQ(memory.allocations, 1u);
        // One allocation has to hold the counts as well as the text: 8 and 4 bytes, then four
        // units for "abc" and its terminator. With two-byte units that is at least 20 bytes.
        EXPECT_GE(memory.lastSize, sizeof(std::uint64_t) + sizeof(std::uint32_t) + 4 * sizeof(XMLCh));
    }
    EXPECT_EQ(memory.Live(), 0u);
}

TEST(CQVXML_String, CopiesShareOneBufferAndCountTheirShares)
{
    CountingMemoryManager memory;
    CQVXML_String first(QV_TEXT("shared"));
    {
        const CQVXML_String second(first);
        CQVXML_String third;
        third = second;
        EXPECT_EQ(second.Pointer(), first.Pointer());
        EXPECT_EQ(third.Pointer(), first.Pointer());
        // first, second and third each hold a share. The two inner handles give theirs back at the
        // end of the block, which leaves one, and the only allocation is still the first.
        EXPECT_EQ(first.ShareCount(), 3u);
    }
    EXPECT_EQ(first.ShareCount(), 1u);
    EXPECT_EQ(memory.allocations, 1u);

    const CQVXML_String empty;
    const CQVXML_String copyOfEmpty(empty);
    CQVXML_String assignedEmpty(QV_TEXT("x"));
    assignedEmpty = empty;
    EXPECT_EQ(copyOfEmpty.Pointer(), nullptr);
    EXPECT_EQ(assignedEmpty.Pointer(), nullptr);
}

// Assigning new text moves the handle to another buffer and does not write into the shared one, so
// each of the two ends with a count of one.
TEST(CQVXML_String, NewTextInOneHandleLeavesItsCopiesWithTheOldText)
{
    CQVXML_String first(QV_TEXT("old"));
    const CQVXML_String copy(first);
    first = QV_TEXT("new");
    EXPECT_EQ(TextOf(first), QV_TEXT("new"));
    EXPECT_EQ(TextOf(copy), QV_TEXT("old"));
    EXPECT_EQ(first.ShareCount(), 1u);
    EXPECT_EQ(copy.ShareCount(), 1u);
}

// A second handle keeps the count at two, so a share dropped or added by the self-assignment would
// show.
TEST(CQVXML_String, AssigningAHandleToItselfKeepsItsShareCount)
{
    CQVXML_String handle(QV_TEXT("self"));
    const CQVXML_String copy(handle);
    const XMLCh* const before = handle.Pointer();
    CQVXML_String& alias = handle;
    handle = alias;
    EXPECT_EQ(handle.Pointer(), before);
    EXPECT_EQ(handle.ShareCount(), 2u);
    EXPECT_EQ(TextOf(copy), QV_TEXT("self"));
}

TEST(CQVXML_String, AssigningTextFromItsOwnBufferCopiesItFirst)
{
    CQVXML_String handle(QV_TEXT("prefix"));
    // The source points into the buffer that this assignment gives up, and the handle is its only
    // owner. The text must be copied before the old share is released, or "fix" would be read from
    // freed memory.
    handle = handle.Pointer() + 3;
    EXPECT_EQ(TextOf(handle), QV_TEXT("fix"));
}

// With nothing to put in front, the append only takes a share of the other buffer, so "B" remains
// the single allocation.
TEST(CQVXML_String, AppendingToAnEmptyHandleSharesTheOthersBuffer)
{
    CountingMemoryManager memory;
    CQVXML_String empty;
    const CQVXML_String other(QV_TEXT("B"));
    empty.Append(other);
    EXPECT_EQ(empty.Pointer(), other.Pointer());
    EXPECT_EQ(other.ShareCount(), 2u);
    EXPECT_EQ(memory.allocations, 1u);
}

// The unchanged pointer shows that no new buffer was made for a text that stays the same, and two
// empty handles still give a null pointer.
TEST(CQVXML_String, AppendingAnEmptyHandleChangesNothing)
{
    CQVXML_String handle(QV_TEXT("hello"));
    const XMLCh* const before = handle.Pointer();
    handle += CQVXML_String();
    EXPECT_EQ(handle.Pointer(), before);
    EXPECT_EQ(handle.ShareCount(), 1u);

    CQVXML_String empty;
    empty += CQVXML_String();
    EXPECT_EQ(empty.Pointer(), nullptr);
}

TEST(CQVXML_String, AppendingMakesANewBufferAndLeavesTheOldOneToItsSharers)
{
    CountingMemoryManager memory;
    CQVXML_String handle(QV_TEXT("hello"));
    const CQVXML_String sharer(handle);
    const CQVXML_String period(QV_TEXT("."));
    CQVXML_String& result = (handle += period);

    EXPECT_EQ(&result, &handle);
    EXPECT_EQ(handle.Length(), 6u);
    EXPECT_EQ(TextOf(handle), QV_TEXT("hello."));
    EXPECT_EQ(handle.Pointer()[6], 0);
    EXPECT_EQ(handle.ShareCount(), 1u);
    EXPECT_NE(handle.Pointer(), sharer.Pointer());
    EXPECT_EQ(TextOf(sharer), QV_TEXT("hello"));
    EXPECT_EQ(sharer.ShareCount(), 1u);
    EXPECT_EQ(period.ShareCount(), 1u);
    // One buffer each for "hello", "." and "hello."; sharer adds none, since it shares the first.
    EXPECT_EQ(memory.allocations, 3u);
}

// Both halves come from the same buffer, so it has to outlive both copies. The text grows from two
// units to four and then to eight, and the handle ends as sole owner of the last buffer.
TEST(CQVXML_String, AppendingAHandleToItselfDoublesItsText)
{
    CQVXML_String handle(QV_TEXT("ab"));
    handle.Append(handle);
    EXPECT_EQ(TextOf(handle), QV_TEXT("abab"));
    handle += handle;
    EXPECT_EQ(TextOf(handle), QV_TEXT("abababab"));
    EXPECT_EQ(handle.ShareCount(), 1u);
}

// "ab" and "abcd" against "abc" catch a comparison that stops at the end of the shorter text. A
// null text equals only the empty handle, as the empty text does.
TEST(CQVXML_String, EqualsComparesEveryCodeUnitThroughTheTerminator)
{
    const CQVXML_String empty;
    const CQVXML_String abc(QV_TEXT("abc"));
    struct Case {
        const CQVXML_String* handle;
        const XMLCh* text;
        bool equal;
    };
    const Case cases[] = {
        {&empty, nullptr, true},       {&empty, QV_TEXT(""), true},    {&empty, QV_TEXT("a"), false},
        {&abc, nullptr, false},        {&abc, QV_TEXT(""), false},     {&abc, QV_TEXT("abc"), true},
        {&abc, QV_TEXT("ABC"), false}, {&abc, QV_TEXT("abcd"), false}, {&abc, QV_TEXT("ab"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.handle->Equals(c.text), c.equal)
            << "handle \"" << std::string(TextOf(*c.handle).begin(), TextOf(*c.handle).end()) << "\" text "
            << (c.text ? std::string(c.text, c.text + std::char_traits<WCHAR>::length(c.text)) : "null");
}

// The test looks at the first unit only, so the 'x' behind a leading NUL does not count, while a
// single space is text.
TEST(CQVXML_String, StaticIsEmptyTakesNullAndLeadingNulAsEmpty)
{
    EXPECT_TRUE(CQVXML_String::IsEmpty(static_cast<const XMLCh*>(nullptr)));
    EXPECT_TRUE(CQVXML_String::IsEmpty(QV_TEXT("")));
    const XMLCh leadingNul[] = {0, QV_TEXT('x'), 0};
    EXPECT_TRUE(CQVXML_String::IsEmpty(leadingNul));
    EXPECT_FALSE(CQVXML_String::IsEmpty(QV_TEXT(" ")));
}

// The first release only drops a share, so nothing is freed while second still reads the buffer.
// The second release takes the last share and frees it once.
TEST(CQVXML_String, ReleaseEmptiesTheHandleAndTheLastShareFreesTheBuffer)
{
    CountingMemoryManager memory;
    CQVXML_String first(QV_TEXT("text"));
    CQVXML_String second(first);
    first.Release();
    EXPECT_EQ(first.Pointer(), nullptr);
    EXPECT_EQ(TextOf(second), QV_TEXT("text"));
    EXPECT_EQ(second.ShareCount(), 1u);
    EXPECT_EQ(memory.deallocations, 0u);
    second.Release();
    EXPECT_EQ(memory.deallocations, 1u);
    second.Release();  // releasing the empty handle does nothing
    EXPECT_EQ(memory.deallocations, 1u);
}

TEST(CQVXML_String, AssignTakesExactlyTheGivenCodeUnits)
{
    // The array has no terminator, so Assign must go by the count alone: it takes "xy" and adds
    // its own NUL at index 2. A count of zero gives the null pointer again.
    const XMLCh unterminated[] = {QV_TEXT('x'), QV_TEXT('y'), QV_TEXT('z')};
    CQVXML_String handle;
    handle.Assign(unterminated, 2);
    EXPECT_EQ(handle.Length(), 2u);
    EXPECT_EQ(TextOf(handle), QV_TEXT("xy"));
    EXPECT_EQ(handle.Pointer()[2], 0);
    handle.Assign(unterminated, 0);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(handle.Pointer(), nullptr);
}

TEST(CQVXML_String, RunningOutOfMemoryThrowsBadAllocAndKeepsTheOldText)
{
    // Declared first, so it clears the fault even if one of the steps below throws out of the
    // test.
    const FaultGuard clear;
    CQVXML_String handle(QV_TEXT("kept"));
    const CQVXML_String tail(QV_TEXT("tail"));
    PlatformInjectFault(PlatformFault::Allocation, 0);
    // The new buffer has to be had before the old one is given up; only then does a failed
    // assignment or append leave "kept" in place.
    EXPECT_THROW(handle = QV_TEXT("other"), std::bad_alloc);
    EXPECT_THROW(handle += tail, std::bad_alloc);
    EXPECT_THROW(CQVXML_String{QV_TEXT("new")}, std::bad_alloc);
    // Sharing never allocates.
    CQVXML_String copy(handle);
    CQVXML_String empty;
    empty += tail;
    PlatformClearFaults();
    EXPECT_EQ(TextOf(handle), QV_TEXT("kept"));
    // The two shares are those of handle and copy. A failed operation that had taken or dropped a
    // share would change this number.
    EXPECT_EQ(handle.ShareCount(), 2u);
    EXPECT_EQ(empty.Pointer(), tail.Pointer());
}

// Each round adds two shares to the same buffer and drops them again, 20000 times on each of four
// threads. An update lost between threads would leave a count other than one, or free the buffer
// too early.
TEST(CQVXML_String, ShareCountsStayExactUnderCopiesOnSeveralThreads)
{
    const CQVXML_String shared(QV_TEXT("threads"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                CQVXML_String copy(shared);
                CQVXML_String other;
                other = copy;
            }
        });
    // The count is read only after the joins, when the threads' handles are gone and just shared
    // is left.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.ShareCount(), 1u);
    EXPECT_EQ(TextOf(shared), QV_TEXT("threads"));
}

}  // namespace
