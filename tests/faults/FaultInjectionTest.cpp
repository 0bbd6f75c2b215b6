// Every scenario under every kind of fault: the scenario is run with the
// fault armed after 0, 1, 2, ... successes until a run no longer reaches it.
// Each run must end with a failure result the failed step may give (or, where
// the module absorbs the fault by design, with nothing lost but what it may
// lose), leave nothing alive (module objects, QVCORE blocks, pools, lists,
// host strings, open files), and leave no file half-made: a file is as it
// was before the run or a beginning of what the run without faults wrote.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <tuple>

#ifndef _WIN32
#endif

#include <gtest/gtest.h>

#include "Scenarios.h"
#include "qvcore/qvcore_testing.h"
#include "qvhost/HostObject.h"
#include "qvx_test.h"

namespace qvx::test::faults {

namespace {

// Far above any scenario's count of sites: reaching it means a run that
// never completes.
constexpr int kRunLimit = 5000;

// The file descriptors this process holds open. None are counted on
// Windows, where that folder would list Wine's own descriptors.
std::size_t OpenDescriptors()
{
#ifdef _WIN32
    return 0;
#else
    std::error_code error;
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd", error),
                                                  std::filesystem::directory_iterator()));
#endif
}

// What the open descriptors name, one a line, for a message.
std::string DescriptorTargets()
{
    std::string targets;
#ifndef _WIN32
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
        targets += "\n  " + entry.path().filename().string() + " -> " +
                   std::filesystem::read_symlink(entry.path(), error).string();
#endif
    return targets;
}

std::string Describe(const std::optional<std::string>& value)
{
    return value ? "\"" + *value + "\"" : std::string("(no file)");
}

bool IsBeginningOf(const std::optional<std::string>& value, const std::optional<std::string>& reference)
{
    return value && reference && reference->starts_with(*value);
}

const ProductPart* Find(const Product& product, const std::string& name)
{
    const auto found =
        std::find_if(product.begin(), product.end(), [&](const ProductPart& part) { return part.name == name; });
    return found != product.end() ? &*found : nullptr;
}

// A run that completed: every part as without faults, save what the kind's
// faults may cut short by design.
void ExpectWholeProduct(const Product& made, const Product& reference, FaultKind kind)
{
    for (const ProductPart& expected : reference) {
        const ProductPart* part = Find(made, expected.name);
        if (part == nullptr) {
            ADD_FAILURE() << "the run completed without " << expected.name;
            continue;
        }
        const bool absorbed = KindsInclude(expected.absorbedUnder, kind);
        if (absorbed && expected.anyValue)
            continue;
        if (absorbed)
            EXPECT_TRUE(part->value == expected.value || IsBeginningOf(part->value, expected.value))
                << expected.name << " is " << Describe(part->value) << ", no beginning of " << Describe(expected.value);
        else
            EXPECT_EQ(part->value, expected.value) << expected.name << " differs from the run without faults";
    }
}

// A run that failed: each part that the host can find afterwards (files) as
// it was before, or a beginning of what the run without faults made.
void ExpectNothingHalfMade(const Product& made, const Product& reference)
{
    for (const ProductPart& expected : reference) {
        if (!expected.before)
            continue;
        const ProductPart* part = Find(made, expected.name);
        if (part == nullptr) {
            ADD_FAILURE() << "the run did not report " << expected.name;
            continue;
        }
        EXPECT_TRUE(part->value == *expected.before || IsBeginningOf(part->value, expected.value))
            << expected.name << " is " << Describe(part->value) << ": neither as before (" << Describe(*expected.before)
            << ") nor a beginning of " << Describe(expected.value);
    }
}

class FaultInjectionTest : public ModuleTest, public ::testing::WithParamInterface<std::tuple<Scenario, FaultKind>> {
protected:
    void SetUp() override
    {
        // The system's temporary folder is the Windows one too, so that one
        // listing shows every temporary file a save leaves.
        m_environment.Set("TMPDIR", (WindowsFolder() / "temp").string());
        ModuleTest::SetUp();
    }
    void TearDown() override
    {
        ModuleTest::TearDown();
        m_environment.Restore();
    }

    ScenarioFolders Folders() const { return {TempPath("work"), WindowsFolder() / "temp"}; }

    // After a run: nothing of it alive, nothing misused.
    void ExpectNothingLeft(const LeakSnapshot& atStart, std::size_t descriptors)
    {
        EXPECT_HR(S_OK, module->DllCanUnloadNow()) << "module objects are still alive";
        const LeakSnapshot now = LeakGate::Snapshot();
        EXPECT_EQ(now.blocks, atStart.blocks) << "QVCORE pool blocks";
        EXPECT_EQ(now.pools, atStart.pools) << "QVCORE pools";
        EXPECT_EQ(now.lists, atStart.lists) << "QVCORE lists";
        EXPECT_EQ(now.hostStrings, atStart.hostStrings) << "host strings";
        EXPECT_EQ(now.hostObjects, atStart.hostObjects) << "host collections";
        EXPECT_EQ(QVCORE_TestBlocksLeftAtDestroy(), 0u) << "QVCORE blocks left in a destroyed pool";
        EXPECT_EQ(QVCORE_TestMisuses(), 0u) << "QVCORE calls with a wrong pool, list or block";
        EXPECT_EQ(qvhost::HostObjectDiagnostics::OverReleases(), 0u) << "host objects released too often";
        EXPECT_EQ(OpenDescriptors(), descriptors) << "files left open:" << DescriptorTargets();
    }

    void ScanEveryRun(const Scenario& scenario, FaultKind kind);

private:
    ScopedEnvironment m_environment;
};

// Runs the scenario with the fault armed after 0, 1, 2, ... successes until
// a run no longer meets it, then once more without faults: the module works
// as before.
void FaultInjectionTest::ScanEveryRun(const Scenario& scenario, FaultKind kind)
{
    const LeakSnapshot atStart = LeakGate::Snapshot();
    const std::size_t descriptors = OpenDescriptors();

    Product reference;
    {
        ScenarioRun run(module.Exports(), Folders(), kind, std::nullopt);
        scenario.run(run);
        ASSERT_TRUE(run.Completed()) << "the scenario fails without faults, at " << run.FailedStep();
        reference = run.MadeProduct();
    }
    ExpectNothingLeft(atStart, descriptors);
    ASSERT_FALSE(HasFailure());

    int sites = 0;
    int absorbed = 0;
    for (;; ++sites) {
        ASSERT_LT(sites, kRunLimit) << "the scenario still meets the fault after " << kRunLimit << " successes";
        SCOPED_TRACE("the fault armed after " + std::to_string(sites) + " successes");
        bool reached = false;
        {
            ScenarioRun run(module.Exports(), Folders(), kind, sites);
            scenario.run(run);
            run.StopFaults();
            reached = run.Refusals() > 0;
            if (!reached) {
                EXPECT_TRUE(run.Completed());
                EXPECT_EQ(run.MadeProduct().size(), reference.size());
                ExpectWholeProduct(run.MadeProduct(), reference, kind);
            } else if (run.Completed()) {
                ++absorbed;
                ExpectWholeProduct(run.MadeProduct(), reference, kind);
            } else {
                ExpectNothingHalfMade(run.MadeProduct(), reference);
            }
        }
        ExpectNothingLeft(atStart, descriptors);
        if (HasFailure() || !reached)
            break;
    }
    {
        ScenarioRun run(module.Exports(), Folders(), kind, std::nullopt);
        scenario.run(run);
        EXPECT_TRUE(run.Completed()) << "after the faults the scenario fails at " << run.FailedStep();
        ExpectWholeProduct(run.MadeProduct(), reference, kind);
    }
    ExpectNothingLeft(atStart, descriptors);
    RecordProperty("fault_sites", sites);
    RecordProperty("absorbed_runs", absorbed);
    std::cout << "[ SITES    ] " << scenario.name << " " << NameOf(kind) << ": " << sites << " fault sites, "
              << absorbed << " absorbed\n";
}

TEST_P(FaultInjectionTest, EveryRunEndsCleanly)
{
    const auto& [scenario, kind] = GetParam();
    if (kind == FaultKind::EveryAllocation)
        QVX_SKIP_ON_WINDOWS("the C runtime's allocation functions are replaced on Linux only");
    else if (kind != FaultKind::ModuleAllocation && kind != FaultKind::HostAllocation)
        QVX_SKIP_ON_WINDOWS("fault points in the system's file, temporary-file and registry calls");
    ScanEveryRun(scenario, kind);
}

std::string NameOfCase(const ::testing::TestParamInfo<std::tuple<Scenario, FaultKind>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultInjectionTest,
                         ::testing::Combine(::testing::ValuesIn(kScenarios), ::testing::ValuesIn(kFaultKinds)),
                         NameOfCase);

}  // namespace

}  // namespace qvx::test::faults
