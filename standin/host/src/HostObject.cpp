/*
 * Keeps the process-wide counters that HostObject's Release, constructor and destructor feed and
 * the tests read. They are atomic, so objects on different threads can report without a lock.
 */
#include "qvhost/HostObject.h"

namespace qvhost {

namespace {
std::atomic<ULONG> g_overReleases{0};
std::atomic<ULONG> g_wrongCountsAtDestruction{0};
std::atomic<int> g_liveReleasedObjects{0};
}  // namespace

ULONG HostObjectDiagnostics::OverReleases() { return g_overReleases.load(); }
ULONG HostObjectDiagnostics::WrongCountsAtDestruction() { return g_wrongCountsAtDestruction.load(); }
ULONG HostObjectDiagnostics::LiveReleasedObjects() { return static_cast<ULONG>(g_liveReleasedObjects.load()); }

// The live count stays, because objects still alive will subtract themselves later.
void HostObjectDiagnostics::ResetFindings()
{
    g_overReleases = 0;
    g_wrongCountsAtDestruction = 0;
}

namespace detail {
void CountOverRelease() { ++g_overReleases; }
void CountWrongCountAtDestruction() { ++g_wrongCountsAtDestruction; }
void CountReleasedObject(int change) { g_liveReleasedObjects += change; }
}  // namespace detail

}  // namespace qvhost
