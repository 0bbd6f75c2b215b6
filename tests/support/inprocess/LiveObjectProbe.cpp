// Gives the leak gate the module's live-object count, which only a program
// with the module's code linked in can read. Part of qvx_test_inprocess, so
// that every in-process test program registers it before its first test.
#include "LeakGate.h"
#include "core/LiveObjects.h"

namespace {

unsigned CountModuleLiveObjects() { return LiveObjectCount(); }

struct LiveObjectProbeRegistration {
    LiveObjectProbeRegistration() { qvx::test::SetLiveObjectProbe(&CountModuleLiveObjects); }
} const g_registration;

}  // namespace
