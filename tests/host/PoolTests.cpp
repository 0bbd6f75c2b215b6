/*
 * Checks the QVCORE memory pools: allocation, resizing, freeing, text copies and the growing text
 * buffer. The fixture makes a fresh pool for each test, and tests that need a foreign or destroyed
 * pool create a second one. Results are judged by the returned pointers, by the block contents and
 * by the library's test counters for live blocks, live pools, misuses and blocks left at destroy.
 * These counters are shared by all pools, so a test that provokes a misuse or a leftover resets
 * them before it ends.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"
#include "qvx_test.h"

namespace {

// One pool per test, destroyed at the end (the leak gate checks the rest).
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { pool = QVCORE_PoolCreate(0); }
    // A test that destroys the fixture's pool itself has to set the member to null, or this call
    // would name a dead handle.
    void TearDown() override { QVCORE_PoolDestroy(pool); }

    QVCORE_POOL pool = nullptr;
};

TEST_F(PoolTest, CountsLiveBlocksAndPoolsAndZeroFillsBlocks)
{
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(QVCORE_TestLivePools(), 1u);
    auto* first = static_cast<unsigned char*>(QVCORE_PoolAlloc(pool, 24, 0));
    // A request for zero bytes still gives a block of its own, with its own address, which counts
    // as live and has to be freed.
    void* second = QVCORE_PoolAlloc(pool, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 2u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(first[i], 0) << "byte " << i;
    QVCORE_PoolFree(pool, first);
    // Freeing null does nothing: the live count drops by one for the call before, and no misuse is
    // counted.
    QVCORE_PoolFree(pool, nullptr);
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 1u);
    QVCORE_PoolFree(pool, second);
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 0u);
    EXPECT_EQ(QVCORE_TestMisuses(), 0u);
}

TEST_F(PoolTest, ReallocKeepsContentsWhenGrowingAndShrinking)
{
    // With a null block, a resize acts as an allocation.
    auto* block = static_cast<char*>(QVCORE_PoolRealloc(pool, nullptr, 8, 0));
    ASSERT_NE(block, nullptr);
    // Eight bytes are the seven letters and the terminator, so the grown block can be compared as
    // a C string.
    std::memcpy(block, "abcdefg", 8);
    block = static_cast<char*>(QVCORE_PoolRealloc(pool, block, 4096, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abcdefg");
    EXPECT_EQ(block[4095], 0) << "the grown part is zero-filled";
    block = static_cast<char*>(QVCORE_PoolRealloc(pool, block, 3, 0));
    ASSERT_NE(block, nullptr);
    // Three bytes leave no room for a terminator, so the length is given explicitly.
    EXPECT_EQ(std::string(block, 3), "abc");
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 1u);
    QVCORE_PoolFree(pool, block);
    EXPECT_EQ(QVCORE_TestMisuses(), 0u);
}

// Freed blocks are handed out again; whatever their last owner wrote, a block
// comes back zero-filled, and so does the part a resize adds.
TEST_F(PoolTest, ReusedAndResizedBlocksAreZeroFilled)
{
    // The sizes fall on both sides of 16 and 256, and include single-byte and much larger blocks.
    for (const std::uint32_t bytes : {1u, 15u, 16u, 17u, 100u, 256u, 257u, 5000u}) {
        auto* first = static_cast<unsigned char*>(QVCORE_PoolAlloc(pool, bytes, 0));
        ASSERT_NE(first, nullptr);
        // Filled with 0xFF so that any byte carried over from the earlier owner shows up in the
        // count of zeros.
        std::memset(first, 0xFF, bytes);
        QVCORE_PoolFree(pool, first);
        auto* again = static_cast<unsigned char*>(QVCORE_PoolAlloc(pool, bytes, 0));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(std::count(again, again + bytes, 0), static_cast<std::ptrdiff_t>(bytes)) << bytes << " bytes";
        std::memset(again, 0xFF, bytes);
        // Shrinks to just over half and grows back. For 17 bytes, 17 / 2 + 1 = 9 bytes keep their
        // 0xFF and the 17 - 9 = 8 added ones must be zero, even though they held 0xFF before the
        // shrink. For 1 byte the size stays 1 and the added part is empty.
        auto* shrunk = static_cast<unsigned char*>(QVCORE_PoolRealloc(pool, again, bytes / 2 + 1, 0));
        ASSERT_NE(shrunk, nullptr);
        auto* grown = static_cast<unsigned char*>(QVCORE_PoolRealloc(pool, shrunk, bytes, 0));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(std::count(grown, grown + bytes / 2 + 1, 0xFF), static_cast<std::ptrdiff_t>(bytes / 2 + 1));
        EXPECT_EQ(std::count(grown + bytes / 2 + 1, grown + bytes, 0),
                  static_cast<std::ptrdiff_t>(bytes - bytes / 2 - 1))
            << bytes << " bytes";
        QVCORE_PoolFree(pool, grown);
    }
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 0u);
    EXPECT_EQ(QVCORE_TestMisuses(), 0u);
}

// The pool a call names is remembered for the next call; once destroyed, the
// same handle is a misuse again.
TEST_F(PoolTest, ADestroyedPoolIsNotLiveEvenRightAfterUse)
{
    QVCORE_POOL other = QVCORE_PoolCreate(0);
    // Makes this the pool named last, so the handle is the remembered one when it is destroyed.
    ASSERT_NE(QVCORE_PoolAlloc(other, 16, 0), nullptr);
    QVCORE_PoolDestroy(other);
    // Destroying the pool counted one block left behind; the reset lets the misuse count below
    // start from zero.
    QVCORE_TestResetCounters();
    EXPECT_EQ(QVCORE_PoolAlloc(other, 16, 0), nullptr);
    EXPECT_EQ(QVCORE_TestMisuses(), 1u);
    QVCORE_TestResetCounters();
}

TEST_F(PoolTest, DestroyFreesAndCountsTheBlocksLeft)
{
    QVCORE_POOL other = QVCORE_PoolCreate(0);
    QVCORE_PoolAlloc(other, 16, 0);
    QVCORE_PoolDupString(other, QV_TEXT("left"), 0);
    QVCORE_PoolAlloc(pool, 16, 0);
    // Two blocks are in the second pool and one is in the fixture's; a copied string counts as a
    // block like any other.
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 3u);
    QVCORE_PoolDestroy(other);
    EXPECT_EQ(QVCORE_TestLivePools(), 1u);
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 1u);
    EXPECT_EQ(QVCORE_TestBlocksLeftAtDestroy(), 2u);
    EXPECT_EQ(QVCORE_TestMisuses(), 0u);
    QVCORE_PoolDestroy(pool);
    // Keeps TearDown from naming the destroyed pool again.
    pool = nullptr;
    // The counter adds up over pools: 2 from the first destroy and 1 from this one.
    EXPECT_EQ(QVCORE_TestBlocksLeftAtDestroy(), 3u);
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 0u);
    // Left on purpose here; the leak gate would report it.
    QVCORE_TestResetCounters();
}

// Thousands of blocks, freed in a scattered order and some grown on the way:
// every one stays owned, keeps its contents and is freed exactly once.
TEST_F(PoolTest, ManyBlocksStayOwnedThroughScatteredFreesAndGrowth)
{
    constexpr std::uint32_t kBlocks = 5000;
    std::vector<std::uint32_t*> blocks;
    for (std::uint32_t index = 0; index < kBlocks; ++index) {
        auto* block = static_cast<std::uint32_t*>(QVCORE_PoolAlloc(pool, sizeof(std::uint32_t), 0));
        ASSERT_NE(block, nullptr);
        *block = index;
        blocks.push_back(block);
    }
    // Every third block is grown, which may move it.
    for (std::uint32_t index = 0; index < kBlocks; index += 3) {
        auto* grown = static_cast<std::uint32_t*>(QVCORE_PoolRealloc(pool, blocks[index], 64, 0));
        ASSERT_NE(grown, nullptr);
        // The old pointer may be dead after the resize, so the table has to take the new one.
        blocks[index] = grown;
    }
    // A stride coprime to the count visits every block once, out of order.
    for (std::uint32_t step = 0; step < kBlocks; ++step) {
        // 7919 shares no factor with 5000, so the remainders run through every index: step 0 gives
        // 0, step 1 gives 2919, step 2 gives 838.
        const std::uint32_t index = (step * 7919) % kBlocks;
        ASSERT_EQ(*blocks[index], index);
        QVCORE_PoolFree(pool, blocks[index]);
        // True for steps 0, 1000, 2000, 3000 and 4000, which makes the 5 misuses expected below.
        // Nothing is allocated in this loop, so the freed address cannot have become a live block
        // again.
        if (step % 1000 == 0)
            QVCORE_PoolFree(pool, blocks[index]);  // a second free is a misuse, not a crash
    }
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 0u);
    EXPECT_EQ(QVCORE_TestMisuses(), 5u);
    QVCORE_TestResetCounters();
}

TEST_F(PoolTest, WrongHandlesAreCountedAndChangeNothing)
{
    QVCORE_POOL other = QVCORE_PoolCreate(0);
    void* block = QVCORE_PoolAlloc(pool, 16, 0);
    std::memcpy(block, "kept", 5);
    int notABlock = 0;

    QVCORE_PoolFree(other, block);
    QVCORE_PoolFree(pool, &notABlock);
    EXPECT_EQ(QVCORE_PoolRealloc(other, block, 32, 0), nullptr);
    EXPECT_EQ(QVCORE_PoolAlloc(nullptr, 8, 0), nullptr);
    QVCORE_PoolDestroy(other);
    EXPECT_EQ(QVCORE_PoolAlloc(other, 8, 0), nullptr) << "a destroyed pool";
    // The five are a free through the wrong pool, a free of an address that is no block, a resize
    // through the wrong pool, and allocations from a null and from a destroyed pool. Destroying
    // the second pool is a proper call and adds none.
    EXPECT_EQ(QVCORE_TestMisuses(), 5u);

    EXPECT_EQ(QVCORE_TestLiveBlocks(), 1u);
    // The refused calls neither freed, moved nor changed the block, so its owner can still read
    // and free it.
    EXPECT_STREQ(static_cast<char*>(block), "kept");
    QVCORE_PoolFree(pool, block);
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 0u);
    QVCORE_TestResetCounters();
}

TEST_F(PoolTest, EveryAllocationFailsAfterTheInjectedNumberOfSuccesses)
{
    // The two calls that follow use up the successes; from then on each allocating call fails
    // until the setting is lifted with -1.
    QVCORE_TestFailAllocationsAfter(2);
    void* first = QVCORE_PoolAlloc(pool, 8, 0);
    WCHAR* copy = QVCORE_PoolDupText(pool, QV_TEXT("copy"), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(copy, nullptr);

    EXPECT_EQ(QVCORE_PoolAlloc(pool, 8, 0), nullptr);
    // The result is not stored in copy: the old block stays valid after a failed resize, and
    // overwriting the pointer would lose it.
    EXPECT_EQ(QVCORE_PoolRealloc(pool, copy, 64, 0), nullptr);
    EXPECT_EQ(QVCORE_PoolDupString(pool, QV_TEXT("x"), 0), nullptr);
    EXPECT_EQ(QVCORE_PoolDupText(pool, QV_TEXT("x"), 0), nullptr);
    EXPECT_EQ(QVCORE_PoolDupValue(pool, QV_TEXT("x"), 0), nullptr);
    EXPECT_EQ(QVCORE_ListCreate(pool, 0), nullptr);
    // A non-null value that is not a string and is never used as one; it shows that a failed
    // creation writes null to its output.
    IQV_HostString* string = reinterpret_cast<IQV_HostString*>(&first);
    EXPECT_HR(E_OUTOFMEMORY, QVCORE_CreateString(QV_TEXT("x"), &string));
    EXPECT_EQ(string, nullptr);
    WCHAR* buffer = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t length = 0;
    // This call returns nothing to check, so failure shows in the untouched null buffer and zero
    // length.
    QVCORE_PoolAppendText(pool, 0, &buffer, &capacity, &length, QV_TEXT("abc"));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0u);

    EXPECT_EQ(WideString(copy), QV_TEXT("copy")) << "a failed reallocation leaves the block as it was";
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 2u);

    QVCORE_TestFailAllocationsAfter(-1);
    void* again = QVCORE_PoolAlloc(pool, 8, 0);
    EXPECT_NE(again, nullptr);
    QVCORE_PoolFree(pool, again);
    QVCORE_PoolFree(pool, copy);
    QVCORE_PoolFree(pool, first);
    EXPECT_EQ(QVCORE_TestMisuses(), 0u);
}

struct DupCase {
    const char* name;
    // The three copying functions share this signature, so one test body can run for all of them.
    WCHAR* (*dup)(QVCORE_POOL, const WCHAR*, std::uint32_t);
};

// PoolTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PoolDupTest : public PoolTest, public ::testing::WithParamInterface<DupCase> {};

TEST_P(PoolDupTest, CopiesTheTextWithItsTerminatorAndGivesNullForNull)
{
    const auto dup = GetParam().dup;
    const WCHAR text[] = QV_TEXT("t\u00E9xt");
    WCHAR* copy = dup(pool, text, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_EQ(WideString(copy), WideString(text));
    copy[0] = QV_TEXT('T');  // writable
    EXPECT_EQ(text[0], QV_TEXT('t'));
    WCHAR* empty = dup(pool, QV_TEXT(""), 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(dup(pool, nullptr, 0), nullptr);
    // The copy and the empty text each own a block, while the null text made none.
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 2u);
    QVCORE_PoolFree(pool, copy);
    QVCORE_PoolFree(pool, empty);
}

INSTANTIATE_TEST_SUITE_P(AllCopies, PoolDupTest,
                         ::testing::Values(DupCase{"DupString", &QVCORE_PoolDupString},
                                           DupCase{"DupText", &QVCORE_PoolDupText},
                                           DupCase{"DupValue", &QVCORE_PoolDupValue}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PoolTest, AppendTextGrowsTheBufferAndKeepsATerminator)
{
    // Buffer, capacity and length belong together: the caller keeps them between calls, and each
    // append reads and updates them. Null with two zeros is the starting state.
    WCHAR* buffer = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t length = 0;
    QVCORE_PoolAppendText(pool, 0, &buffer, &capacity, &length, nullptr);
    ASSERT_NE(buffer, nullptr) << "a null text still makes the buffer";
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[0], 0);

    WideString expected;
    const WideString piece = QV_TEXT("/element");
    // Forty pieces of 8 characters make 320, enough to force growth on the way.
    for (int i = 0; i < 40; ++i) {
        QVCORE_PoolAppendText(pool, 0, &buffer, &capacity, &length, piece.c_str());
        expected += piece;
        ASSERT_EQ(length, expected.size());
        // Strictly greater, because the terminator needs a place beyond the counted length.
        ASSERT_GT(capacity, length);
        ASSERT_EQ(WideString(buffer), expected) << "after " << i + 1 << " appends";
    }
    // Appending at a shorter stored length overwrites the tail, as a path does.
    length = 8;
    // The stored length of 8 marks the end of the first "/element". The new text goes there with
    // its own terminator, so the rest of the 320 characters is cut off.
    QVCORE_PoolAppendText(pool, 0, &buffer, &capacity, &length, QV_TEXT("/x"));
    EXPECT_EQ(WideString(buffer), QV_TEXT("/element/x"));
    // One block after all the appends shows that growing did not leave an earlier buffer behind.
    EXPECT_EQ(QVCORE_TestLiveBlocks(), 1u);
    QVCORE_PoolFree(pool, buffer);
    EXPECT_EQ(QVCORE_TestMisuses(), 0u);
}

}  // namespace
