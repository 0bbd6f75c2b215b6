/*
 * Carries one scenario through one kind of fault and judges the step that fails. A scenario opens
 * a window with StartFaults, passes each result through Step and closes the window with
 * StopFaults, while Arm sends the kind to one of three hooks: the platform's, the one for every
 * allocation, or QVCORE's. The hooks hold their state outside the run, so a run has to disarm them
 * before the next one starts. Disarming also zeroes their counts, which is why refusals are
 * collected first.
 */
#include "FaultRun.h"

#include <algorithm>
#include <set>
#include <system_error>

#include <gtest/gtest.h>

#include "AllocationRefusal.h"
#include "Assertions.h"
#include "Files.h"
#include "HostStrings.h"
#include "qvcore/qvcore_testing.h"
#include "qvplatform/faults.h"

namespace qvx::test::faults {

namespace {

// Nothing is returned for the two kinds the platform layer does not inject. Callers then test for
// EveryAllocation and take what remains as QVCORE's, so a new kind without a case here would be
// armed there.
std::optional<PlatformFault> PlatformKindOf(FaultKind kind)
{
    switch (kind) {
    case FaultKind::ModuleAllocation:
        return PlatformFault::Allocation;
    case FaultKind::FileOpen:
        return PlatformFault::FileOpen;
    case FaultKind::FileWrite:
        return PlatformFault::FileWrite;
    case FaultKind::TemporaryFile:
        return PlatformFault::TemporaryFile;
    case FaultKind::RegistryWrite:
        return PlatformFault::RegistryWrite;
    case FaultKind::HostAllocation:
    case FaultKind::EveryAllocation:
        break;
    }
    return std::nullopt;
}

}  // namespace

// The widening goes one way: EveryAllocation matches a list of {ModuleAllocation}, but
// ModuleAllocation does not match {EveryAllocation}, nor does EveryAllocation match
// {HostAllocation}.
bool KindsInclude(const std::vector<FaultKind>& kinds, FaultKind kind)
{
    const auto named = [&](FaultKind one) { return std::find(kinds.begin(), kinds.end(), one) != kinds.end(); };
    return named(kind) || (kind == FaultKind::EveryAllocation && named(FaultKind::ModuleAllocation));
}

// The names become part of the parameterized tests' names, so they must stay distinct and free of
// spaces and punctuation.
const char* NameOf(FaultKind kind)
{
    switch (kind) {
    case FaultKind::ModuleAllocation:
        return "ModuleAllocation";
    case FaultKind::HostAllocation:
        return "HostAllocation";
    case FaultKind::FileOpen:
        return "FileOpen";
    case FaultKind::FileWrite:
        return "FileWrite";
    case FaultKind::TemporaryFile:
        return "TemporaryFile";
    case FaultKind::RegistryWrite:
        return "RegistryWrite";
    case FaultKind::EveryAllocation:
        return "EveryAllocation";
    }
    return "?";
}

AllowedFailures CreationFailures() { return {{{FaultKind::ModuleAllocation}, E_OUTOFMEMORY, {}}}; }

AllowedFailures DomMethodFailures()
{
    return {{{FaultKind::ModuleAllocation}, E_UNEXPECTED, {2009, 2001}},
            {{FaultKind::HostAllocation}, E_UNEXPECTED, {2002}}};
}

ScenarioRun::ScenarioRun(const ModuleExports& exports, ScenarioFolders folderPaths, FaultKind faultKind,
                         std::optional<int> successes)
    : module(exports), folders(std::move(folderPaths)), kind(faultKind), m_successes(successes)
{
    std::error_code error;
    std::filesystem::remove_all(folders.work, error);
    std::filesystem::create_directories(folders.work, error);
    EXPECT_FALSE(error) << "cannot make " << folders.work << ": " << error.message();
}

// Covers a scenario that leaves without StopFaults, whose fault would otherwise stay armed for the
// next run.
ScenarioRun::~ScenarioRun() { Disarm(); }

// A count of 0 refuses from the first operation on, and -1 disarms.
void ScenarioRun::Arm(int successes)
{
    if (const auto platformKind = PlatformKindOf(kind))
        PlatformInjectFault(*platformKind, successes);
    else if (kind == FaultKind::EveryAllocation)
        RefuseAllocationsAfter(successes);
    else
        QVCORE_TestFailAllocationsAfter(successes);
}

void ScenarioRun::Disarm() { Arm(-1); }

void ScenarioRun::StartFaults()
{
    // Arming again in an open window would zero the refusals not yet collected, and arming after a
    // failed step would allow successes again while the host releases its objects.
    if (!m_successes || m_windowOpen || !Completed())
        return;
    Arm(*m_successes);
    m_windowOpen = true;
}

void ScenarioRun::StopFaults()
{
    // Step may already have closed the window when the scenario calls this at its end. The flag
    // keeps the second call from adding refusals met during the host's releases.
    if (m_windowOpen) {
        const auto platformKind = PlatformKindOf(kind);
        m_refusals += platformKind                         ? PlatformFaultRefusals(*platformKind)
                      : kind == FaultKind::EveryAllocation ? RefusedAllocations()
                                                           : QVCORE_TestRefusedAllocations();
        m_windowOpen = false;
    }
    // Also ends the failing of everything after a failed step.
    Disarm();
}

bool ScenarioRun::Step(std::string_view step, HRESULT result, const AllowedFailures& allowed,
                       const std::function<ULONG()>& recordedCode)
{
    // A success passes even if the fault was met on the way; the caller sees that from Refusals().
    if (SUCCEEDED(result))
        return true;
    // Saved first, because StopFaults clears the flag.
    const bool faultsWereOpen = m_windowOpen;
    StopFaults();
    m_failedStep = step;
    EXPECT_TRUE(faultsWereOpen && m_refusals > 0)
        << step << " failed with " << DescribeHResult(result) << " although no fault was injected";
    // Only the first entry that fits both result and kind is used, so the codes possible for one
    // such pair belong together in one entry.
    const auto match = std::find_if(allowed.begin(), allowed.end(), [&](const AllowedFailure& failure) {
        return failure.result == result && KindsInclude(failure.kinds, kind);
    });
    if (match == allowed.end()) {
        ADD_FAILURE() << step << " answered " << DescribeHResult(result) << ", which no " << NameOf(kind)
                      << " fault may give there";
    } else if (!match->recordedCodes.empty() && recordedCode) {
        // Runs with the fault disarmed, so reading the record cannot itself be refused.
        const ULONG code = recordedCode();
        EXPECT_NE(std::find(match->recordedCodes.begin(), match->recordedCodes.end(), code), match->recordedCodes.end())
            << step << " answered " << DescribeHResult(result) << " and recorded " << code;
    }
    // The host gives up here and releases what it holds: nothing on that way
    // may need what has run out. Every allocation is the exception: Xerces'
    // release of a tree allocates for each node it tells
    // (DOMDocumentImpl::callUserDataHandlers), so no tree can go with
    // nothing left; the host's releases then get memory again.
    if (m_successes && kind != FaultKind::EveryAllocation)
        Arm(0);
    return false;
}

// An empty file gives "", which is distinct from no file.
std::optional<std::string> FileState(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return ReadFileBytes(path);
}

std::string FolderListing(const std::filesystem::path& folder)
{
    // Directory order is unspecified; the set sorts the names so that listings of two runs can be
    // compared as text.
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    std::string listing;
    for (const std::string& name : names)
        listing += name + "\n";
    return listing;
}

std::string TextOf(IQV_HostString* text)
{
    if (text == nullptr)
        return "(null)";
    const WCHAR* characters = nullptr;
    text->GetText(&characters);
    return characters != nullptr ? Utf8(characters) : std::string("(no text)");
}

}  // namespace qvx::test::faults
