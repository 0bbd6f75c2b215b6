/*
 * Compares what is alive before and after each test and turns differences into failures of that
 * test. At the start the listener clears counters and faults, then takes a snapshot; at the end
 * FindProblems takes a second one and returns a line per difference. Two kinds of count are kept
 * apart: live counts are measured against the start, while event counts were reset at the start
 * and must be zero.
 */
#include "LeakGate.h"

#include <gtest/gtest.h>

#include "ModuleLibrary.h"
#include "qvcore/qvcore_testing.h"
#include "qvhost/HostObject.h"
#include "qvplatform/faults.h"
#include "qvplatform/platform.h"

namespace qvx::test {

namespace {

// Constant-initialised, so a probe registered by another file's static
// initialiser is never overwritten.
constinit LiveObjectProbe g_liveObjectProbe = nullptr;

void CheckCount(std::vector<std::string>& problems, const char* what, std::uint32_t atStart, std::uint32_t now)
{
    // A drop is reported as well as a rise: 1 alive against 2 at the start means that something
    // made before the test went away during it.
    if (now != atStart)
        problems.push_back(std::string(what) + ": " + std::to_string(now) + " alive, " + std::to_string(atStart) +
                           " when the test started");
}

void CheckEvents(std::vector<std::string>& problems, const char* what, std::uint32_t count)
{
    if (count != 0)
        problems.push_back(std::string(what) + ": " + std::to_string(count));
}

// A listener's OnTestEnd runs after the fixture is destroyed, so everything
// the test owned is gone, and before the result printer reports the test, so
// a failure added here belongs to it.
class LeakGateListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& /*test*/) override
    {
        // gtest calls this before it constructs the fixture, so what the fixture's constructor and
        // SetUp make counts as the test's own.
        LeakGate::PrepareForTest();
        m_atStart = LeakGate::Snapshot();
    }

    void OnTestEnd(const ::testing::TestInfo& /*test*/) override
    {
        const auto problems = LeakGate::FindProblems(m_atStart);
        for (const std::string& problem : problems)
            ADD_FAILURE() << "leak gate: " << problem;
    }

private:
    LeakSnapshot m_atStart;
};

}  // namespace

void SetLiveObjectProbe(LiveObjectProbe probe) { g_liveObjectProbe = probe; }

LeakSnapshot LeakGate::Snapshot()
{
    // Positional, in the order of LeakSnapshot's fields; the first five share a type, so a swapped
    // pair would compile and be reported under the wrong name.
    LeakSnapshot snapshot{QVCORE_TestLiveBlocks(),
                          QVCORE_TestLivePools(),
                          QVCORE_TestLiveLists(),
                          QVCORE_TestLiveHostStrings(),
                          qvhost::HostObjectDiagnostics::LiveReleasedObjects(),
                          std::nullopt};
    if (g_liveObjectProbe != nullptr)
        snapshot.moduleLiveObjects = g_liveObjectProbe();
    return snapshot;
}

void LeakGate::PrepareForTest()
{
    QVCORE_TestResetCounters();
    QVCORE_TestFailAllocationsAfter(-1);
    QVCORE_TestSetDateTime(nullptr, nullptr);
    PlatformClearFaults();
    qvhost::HostObjectDiagnostics::ResetFindings();
}

std::vector<std::string> LeakGate::FindProblems(const LeakSnapshot& atStart)
{
    const LeakSnapshot now = Snapshot();
    std::vector<std::string> problems;
    CheckCount(problems, "QVCORE pool blocks", atStart.blocks, now.blocks);
    CheckCount(problems, "QVCORE pools", atStart.pools, now.pools);
    CheckCount(problems, "QVCORE lists", atStart.lists, now.lists);
    CheckCount(problems, "host strings", atStart.hostStrings, now.hostStrings);
    CheckCount(problems, "host collections", atStart.hostObjects, now.hostObjects);
    // Without a probe both are empty and the check is skipped; comparing needs a count from each
    // end.
    if (atStart.moduleLiveObjects && now.moduleLiveObjects)
        CheckCount(problems, "module live objects", *atStart.moduleLiveObjects, *now.moduleLiveObjects);
    CheckEvents(problems, "QVCORE blocks left in a destroyed pool", QVCORE_TestBlocksLeftAtDestroy());
    CheckEvents(problems, "QVCORE calls with a wrong pool, list or block", QVCORE_TestMisuses());
    CheckEvents(problems, "Release calls on a host object whose count was 0",
                qvhost::HostObjectDiagnostics::OverReleases());
    CheckEvents(problems, "host objects owned by the test destroyed with a count other than 1",
                qvhost::HostObjectDiagnostics::WrongCountsAtDestruction());
    if (ModuleLibrary::IsResident(ModuleLibrary::DefaultPath()))
        problems.push_back("the module is still loaded");
    return problems;
}

// gtest sends end events to its listeners in reverse order, so one appended after the default
// printer hears OnTestEnd before it. The listener list takes ownership.
void InstallLeakGate() { ::testing::UnitTest::GetInstance()->listeners().Append(new LeakGateListener); }

}  // namespace qvx::test
