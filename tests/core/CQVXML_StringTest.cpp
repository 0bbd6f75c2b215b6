#include "core/CQVXML_String.h"

#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CountingMemoryManager.h"
#include "qvplatform/platform.h"

namespace {

std::u16string TextOf(const CQVXML_String& handle)
{
    return handle.Pointer() ? std::u16string(handle.Pointer(), static_cast<std::size_t>(handle.Length()))
                            : std::u16string();
}

class FaultGuard {
public:
    ~FaultGuard() { PlatformClearFaults(); }
};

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
    CQVXML_String fromEmpty(u"");
    CQVXML_String assigned(u"abc");
    assigned = static_cast<const XMLCh*>(nullptr);
    CQVXML_String assignedEmpty(u"abc");
    assignedEmpty = u"";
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
    const XMLCh source[] = {u'a', u'b', u'c', 0, u'd', 0};
    {
        const CQVXML_String handle(source);
        EXPECT_EQ(handle.Length(), 3u);
        EXPECT_NE(handle.Pointer(), source);
        EXPECT_EQ(TextOf(handle), u"abc");
        EXPECT_EQ(handle.Pointer()[3], 0);
        EXPECT_EQ(handle.ShareCount(), 1u);
        EXPECT_EQ(memory.allocations, 1u);
        EXPECT_GE(memory.lastSize, sizeof(std::uint64_t) + sizeof(std::uint32_t) + 4 * sizeof(XMLCh));
    }
    EXPECT_EQ(memory.Live(), 0u);
}

TEST(CQVXML_String, CopiesShareOneBufferAndCountTheirShares)
{
    CountingMemoryManager memory;
    CQVXML_String first(u"shared");
    {
        const CQVXML_String second(first);
        CQVXML_String third;
        third = second;
        EXPECT_EQ(second.Pointer(), first.Pointer());
        EXPECT_EQ(third.Pointer(), first.Pointer());
        EXPECT_EQ(first.ShareCount(), 3u);
    }
    EXPECT_EQ(first.ShareCount(), 1u);
    EXPECT_EQ(memory.allocations, 1u);

    const CQVXML_String empty;
    const CQVXML_String copyOfEmpty(empty);
    CQVXML_String assignedEmpty(u"x");
    assignedEmpty = empty;
    EXPECT_EQ(copyOfEmpty.Pointer(), nullptr);
    EXPECT_EQ(assignedEmpty.Pointer(), nullptr);
}

TEST(CQVXML_String, NewTextInOneHandleLeavesItsCopiesWithTheOldText)
{
    CQVXML_String first(u"old");
    const CQVXML_String copy(first);
    first = u"new";
    EXPECT_EQ(TextOf(first), u"new");
    EXPECT_EQ(TextOf(copy), u"old");
    EXPECT_EQ(first.ShareCount(), 1u);
    EXPECT_EQ(copy.ShareCount(), 1u);
}

TEST(CQVXML_String, AssigningAHandleToItselfKeepsItsShareCount)
{
    CQVXML_String handle(u"self");
    const CQVXML_String copy(handle);
    const XMLCh* const before = handle.Pointer();
    CQVXML_String& alias = handle;
    handle = alias;
    EXPECT_EQ(handle.Pointer(), before);
    EXPECT_EQ(handle.ShareCount(), 2u);
    EXPECT_EQ(TextOf(copy), u"self");
}

TEST(CQVXML_String, AssigningTextFromItsOwnBufferCopiesItFirst)
{
    CQVXML_String handle(u"prefix");
    handle = handle.Pointer() + 3;
    EXPECT_EQ(TextOf(handle), u"fix");
}

TEST(CQVXML_String, AppendingToAnEmptyHandleSharesTheOthersBuffer)
{
    CountingMemoryManager memory;
    CQVXML_String empty;
    const CQVXML_String other(u"B");
    empty.Append(other);
    EXPECT_EQ(empty.Pointer(), other.Pointer());
    EXPECT_EQ(other.ShareCount(), 2u);
    EXPECT_EQ(memory.allocations, 1u);
}

TEST(CQVXML_String, AppendingAnEmptyHandleChangesNothing)
{
    CQVXML_String handle(u"hello");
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
    CQVXML_String handle(u"hello");
    const CQVXML_String sharer(handle);
    const CQVXML_String period(u".");
    CQVXML_String& result = (handle += period);

    EXPECT_EQ(&result, &handle);
    EXPECT_EQ(handle.Length(), 6u);
    EXPECT_EQ(TextOf(handle), u"hello.");
    EXPECT_EQ(handle.Pointer()[6], 0);
    EXPECT_EQ(handle.ShareCount(), 1u);
    EXPECT_NE(handle.Pointer(), sharer.Pointer());
    EXPECT_EQ(TextOf(sharer), u"hello");
    EXPECT_EQ(sharer.ShareCount(), 1u);
    EXPECT_EQ(period.ShareCount(), 1u);
    EXPECT_EQ(memory.allocations, 3u);
}

TEST(CQVXML_String, AppendingAHandleToItselfDoublesItsText)
{
    CQVXML_String handle(u"ab");
    handle.Append(handle);
    EXPECT_EQ(TextOf(handle), u"abab");
    handle += handle;
    EXPECT_EQ(TextOf(handle), u"abababab");
    EXPECT_EQ(handle.ShareCount(), 1u);
}

TEST(CQVXML_String, EqualsComparesEveryCodeUnitThroughTheTerminator)
{
    const CQVXML_String empty;
    const CQVXML_String abc(u"abc");
    struct Case {
        const CQVXML_String* handle;
        const XMLCh* text;
        bool equal;
    };
    const Case cases[] = {
        {&empty, nullptr, true},  {&empty, u"", true},     {&empty, u"a", false},
        {&abc, nullptr, false},   {&abc, u"", false},      {&abc, u"abc", true},
        {&abc, u"ABC", false},    {&abc, u"abcd", false},  {&abc, u"ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.handle->Equals(c.text), c.equal)
            << "handle \"" << std::string(TextOf(*c.handle).begin(), TextOf(*c.handle).end()) << "\" text "
            << (c.text ? std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) : "null");
}

TEST(CQVXML_String, StaticIsEmptyTakesNullAndLeadingNulAsEmpty)
{
    EXPECT_TRUE(CQVXML_String::IsEmpty(static_cast<const XMLCh*>(nullptr)));
    EXPECT_TRUE(CQVXML_String::IsEmpty(u""));
    const XMLCh leadingNul[] = {0, u'x', 0};
    EXPECT_TRUE(CQVXML_String::IsEmpty(leadingNul));
    EXPECT_FALSE(CQVXML_String::IsEmpty(u" "));
}

TEST(CQVXML_String, ReleaseEmptiesTheHandleAndTheLastShareFreesTheBuffer)
{
    CountingMemoryManager memory;
    CQVXML_String first(u"text");
    CQVXML_String second(first);
    first.Release();
    EXPECT_EQ(first.Pointer(), nullptr);
    EXPECT_EQ(TextOf(second), u"text");
    EXPECT_EQ(second.ShareCount(), 1u);
    EXPECT_EQ(memory.deallocations, 0u);
    second.Release();
    EXPECT_EQ(memory.deallocations, 1u);
    second.Release();  // releasing the empty handle does nothing
    EXPECT_EQ(memory.deallocations, 1u);
}

TEST(CQVXML_String, AssignTakesExactlyTheGivenCodeUnits)
{
    const XMLCh unterminated[] = {u'x', u'y', u'z'};
    CQVXML_String handle;
    handle.Assign(unterminated, 2);
    EXPECT_EQ(handle.Length(), 2u);
    EXPECT_EQ(TextOf(handle), u"xy");
    EXPECT_EQ(handle.Pointer()[2], 0);
    handle.Assign(unterminated, 0);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(handle.Pointer(), nullptr);
}

TEST(CQVXML_String, RunningOutOfMemoryThrowsBadAllocAndKeepsTheOldText)
{
    const FaultGuard clear;
    CQVXML_String handle(u"kept");
    const CQVXML_String tail(u"tail");
    PlatformInjectFault(PlatformFault::Allocation, 0);
    EXPECT_THROW(handle = u"other", std::bad_alloc);
    EXPECT_THROW(handle += tail, std::bad_alloc);
    EXPECT_THROW(CQVXML_String{u"new"}, std::bad_alloc);
    // Sharing never allocates.
    CQVXML_String copy(handle);
    CQVXML_String empty;
    empty += tail;
    PlatformClearFaults();
    EXPECT_EQ(TextOf(handle), u"kept");
    EXPECT_EQ(handle.ShareCount(), 2u);
    EXPECT_EQ(empty.Pointer(), tail.Pointer());
}

TEST(CQVXML_String, ShareCountsStayExactUnderCopiesOnSeveralThreads)
{
    const CQVXML_String shared(u"threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                CQVXML_String copy(shared);
                CQVXML_String other;
                other = copy;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.ShareCount(), 1u);
    EXPECT_EQ(TextOf(shared), u"threads");
}

}  // namespace
