// The in-process test support itself: the leak gate's view of the module's
// live objects.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LeakGate.h"
#include "core/CQV_ReferenceCountedObject.h"
#include "core/LiveObjects.h"

namespace {

using qvx::test::LeakGate;

class LeakedObject final : public CQV_ReferenceCountedObject {};

TEST(InProcessLeakGate, NamesTheModulesLiveObjectsUntilTheyAreReleased)
{
    const qvx::test::LeakSnapshot atStart = LeakGate::Snapshot();
    ASSERT_TRUE(atStart.moduleLiveObjects.has_value()) << "the program registered no live-object probe";
    EXPECT_EQ(*atStart.moduleLiveObjects, LiveObjectCount());

    auto* object = new LeakedObject();
    const unsigned before = *atStart.moduleLiveObjects;
    EXPECT_EQ(LeakGate::FindProblems(atStart),
              std::vector<std::string>{"module live objects: " + std::to_string(before + 1) + " alive, " +
                                       std::to_string(before) + " when the test started"});
    object->Release();
    EXPECT_EQ(LeakGate::FindProblems(atStart), std::vector<std::string>{});
}

}  // namespace
