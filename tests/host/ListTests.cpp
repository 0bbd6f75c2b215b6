/*
 * Tests the qvcore list, which stores bare pointers and keeps one cursor that first, next,
 * previous, remove and set-position calls move. The fixture fills a list with five addresses, and
 * the tests follow the cursor through walks, removals and saved positions. Being on no element is
 * a regular cursor state, reached past either end, and stepping on from it enters the list again.
 * Bad handles are counted as misuses and change nothing.
 */
#include <gtest/gtest.h>

#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"
#include "qvx_test.h"

namespace {

// A list of the addresses of five ints, a to e.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = QVCORE_PoolCreate(0);
        list = QVCORE_ListCreate(pool, 0);
        ASSERT_NE(list, nullptr);
        for (int& element : elements)
            QVCORE_ListAppend(list, &element);
    }
    // The list was made in the pool, so it is destroyed first.
    void TearDown() override
    {
        QVCORE_ListDestroy(list);
        QVCORE_PoolDestroy(pool);
    }

    // Elements are told apart by address alone; the ints are all zero.
    void* At(int index) { return &elements[index]; }

    int elements[5] = {};
    QVCORE_POOL pool = nullptr;
    QVCORE_LIST list = nullptr;
};

TEST_F(ListTest, WalksForwardAndBackwardAndStepsPastEitherEndToNoElement)
{
    EXPECT_EQ(QVCORE_TestLiveLists(), 1u);
    EXPECT_EQ(QVCORE_ListCurrent(list), nullptr) << "a new list's cursor is on no element";
    EXPECT_EQ(QVCORE_ListFirst(list), At(0));
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(QVCORE_ListNext(list), At(i));
        EXPECT_EQ(QVCORE_ListCurrent(list), At(i));
    }
    // No element acts as one stop between the last and the first: e, none, a going forward and a,
    // none, e going back.
    EXPECT_EQ(QVCORE_ListNext(list), nullptr);
    EXPECT_EQ(QVCORE_ListCurrent(list), nullptr);
    EXPECT_EQ(QVCORE_ListNext(list), At(0)) << "from no element, Next starts at the first";
    EXPECT_EQ(QVCORE_ListPrevious(list), nullptr);
    EXPECT_EQ(QVCORE_ListPrevious(list), At(4)) << "from no element, Previous starts at the last";
    for (int i = 3; i >= 0; --i)
        EXPECT_EQ(QVCORE_ListPrevious(list), At(i));
    EXPECT_EQ(QVCORE_ListPrevious(list), nullptr);
}

TEST_F(ListTest, AppendLeavesTheCursorSoPreviousFindsTheNewest)
{
    int newest = 0;
    QVCORE_ListFirst(list);
    QVCORE_ListAppend(list, &newest);
    EXPECT_EQ(QVCORE_ListCurrent(list), At(0));

    QVCORE_LIST records = QVCORE_ListCreate(pool, 0);
    QVCORE_ListAppend(records, At(0));
    QVCORE_ListAppend(records, At(1));
    // The cursor of this list was never placed, so Previous starts at the last element appended.
    EXPECT_EQ(QVCORE_ListPrevious(records), At(1));
    EXPECT_EQ(QVCORE_ListPrevious(records), At(0));
    QVCORE_ListDestroy(records);
}

TEST_F(ListTest, RemoveCurrentMovesTheCursorToTheElementThatFollowed)
{
    QVCORE_ListFirst(list);
    QVCORE_ListNext(list);  // b
    QVCORE_ListRemoveCurrent(list);
    EXPECT_EQ(QVCORE_ListCurrent(list), At(2));
    EXPECT_EQ(QVCORE_ListPrevious(list), At(0)) << "the links close over the gap";
    EXPECT_EQ(QVCORE_ListNext(list), At(2));

    // Removing the last element leaves the cursor on no element.
    QVCORE_ListPrevious(list);
    // The step before this one went from c to a, b being gone; this one leaves the list and the
    // next enters it at e.
    QVCORE_ListPrevious(list);
    QVCORE_ListPrevious(list);  // e
    EXPECT_EQ(QVCORE_ListCurrent(list), At(4));
    QVCORE_ListRemoveCurrent(list);
    EXPECT_EQ(QVCORE_ListCurrent(list), nullptr);
    QVCORE_ListRemoveCurrent(list);  // nothing under the cursor: nothing happens
    EXPECT_EQ(QVCORE_ListPrevious(list), At(3));

    // Emptying from the first element on, as a template list is emptied.
    int removed = 0;
    // Removal already moves the cursor to the following element, so the loop goes on with Current;
    // Next would skip every second element. Here a, c and d are left, which makes three.
    for (void* element = QVCORE_ListFirst(list); element != nullptr; element = QVCORE_ListCurrent(list)) {
        QVCORE_ListRemoveCurrent(list);
        ++removed;
    }
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(QVCORE_ListFirst(list), nullptr);
    EXPECT_EQ(QVCORE_ListNext(list), nullptr);
    EXPECT_EQ(QVCORE_ListPrevious(list), nullptr);
    // Removing or stepping with no element under the cursor is allowed use and counts as no
    // misuse.
    EXPECT_EQ(QVCORE_TestMisuses(), 0u);
}

TEST_F(ListTest, PositionsRestoreTheCursorAndAStalePositionGivesNoElement)
{
    QVCORE_ListFirst(list);
    QVCORE_ListNext(list);
    QVCORE_ListNext(list);  // c
    const QVCORE_LISTPOS atC = QVCORE_ListGetPosition(list);
    ASSERT_NE(atC, nullptr);
    QVCORE_ListNext(list);  // d
    const QVCORE_LISTPOS atD = QVCORE_ListGetPosition(list);
    QVCORE_ListFirst(list);
    QVCORE_ListSetPosition(list, atC);
    EXPECT_EQ(QVCORE_ListCurrent(list), At(2));
    EXPECT_EQ(QVCORE_ListNext(list), At(3));

    // From d, two steps pass e and reach no element.
    QVCORE_ListNext(list);
    QVCORE_ListNext(list);
    EXPECT_EQ(QVCORE_ListGetPosition(list), nullptr) << "no element has the null position";
    QVCORE_ListSetPosition(list, nullptr);
    EXPECT_EQ(QVCORE_ListCurrent(list), nullptr);

    QVCORE_ListSetPosition(list, atD);
    QVCORE_ListRemoveCurrent(list);
    // Moves the cursor onto a, so the null below comes from setting the stale position and is not
    // left over from the removal.
    QVCORE_ListFirst(list);
    QVCORE_ListSetPosition(list, atD);
    EXPECT_EQ(QVCORE_ListCurrent(list), nullptr) << "d was removed";
    // A new element never takes the position of a removed one.
    int added = 0;
    QVCORE_ListAppend(list, &added);
    QVCORE_ListSetPosition(list, atD);
    EXPECT_EQ(QVCORE_ListCurrent(list), nullptr);
}

TEST_F(ListTest, DestroyedOrNullListsAreMisusesNotCrashes)
{
    QVCORE_LIST gone = QVCORE_ListCreate(pool, 0);
    QVCORE_ListDestroy(gone);
    // The fixture's own list is the one still alive.
    EXPECT_EQ(QVCORE_TestLiveLists(), 1u);
    EXPECT_EQ(QVCORE_ListFirst(gone), nullptr);
    QVCORE_ListAppend(gone, At(0));
    EXPECT_EQ(QVCORE_ListNext(nullptr), nullptr);
    // First and Append on the destroyed list and Next on null make three.
    EXPECT_EQ(QVCORE_TestMisuses(), 3u);
    QVCORE_TestResetCounters();
}

}  // namespace
