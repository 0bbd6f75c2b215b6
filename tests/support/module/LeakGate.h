// The leak gate: after every test, everything that the stand-in host counts is
// back where it was when the test started (zero, unless an earlier test of the
// same run leaked), nothing was left in a destroyed pool, no QVCORE handle or
// host object was misused, and the module is not left loaded. In a program
// that runs the module's code in-process, the module's live objects are back
// to their start count too. A test that leaks fails, by name.
//
// qvx_test_main installs it; a test binary with its own main calls
// InstallLeakGate() after InitGoogleTest. Before each test it also resets the
// counters and clears every injected fault (platform and QVCORE) and a fixed
// QVCORE date and time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvx::test {

struct LeakSnapshot {
    std::uint32_t blocks = 0;
    std::uint32_t pools = 0;
    std::uint32_t lists = 0;
    std::uint32_t hostStrings = 0;
    std::uint32_t hostObjects = 0;  // released host objects still alive (collections)
    // The module's live objects; known only with a registered probe.
    std::optional<std::uint32_t> moduleLiveObjects;
};

// Answers the module's live-object count. The gate cannot read it itself: the
// count lives in the module's code, which only an in-process test program
// links. Such a program registers a probe before its tests run
// (qvx_test_inprocess does it for every program that links it); a null probe
// turns the check off.
using LiveObjectProbe = unsigned (*)();
void SetLiveObjectProbe(LiveObjectProbe probe);

class LeakGate {
public:
    // What is alive now.
    static LeakSnapshot Snapshot();
    // Resets the event counters (blocks left at destroy, misuses, host-object
    // findings) and clears the faults; what a test starts with.
    static void PrepareForTest();
    // One line per problem found against the start of the test; empty when
    // clean.
    static std::vector<std::string> FindProblems(const LeakSnapshot& atStart);
};

// Appends the gate to gtest's listeners.
void InstallLeakGate();

}  // namespace qvx::test
