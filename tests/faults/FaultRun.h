// One run of a scenario with one kind of fault armed after a number of
// successes: the steps it takes, the failures each step may answer, and what
// it leaves behind (its product), compared with the run without faults.
//
//   void Scenario(ScenarioRun& run) {
//       ...inputs made without faults...
//       run.StartFaults();
//       [&] {
//           ComPtr<IQV_XMLDOMDocument> document;
//           if (!run.Step("QV_CreateXMLDOMDocument", run.module.QV_CreateXMLDOMDocument(document.Receive()),
//                         CreationFailures()))
//               return;
//           ...
//       }();
//       run.StopFaults();
//       run.Add({"saved file", ReadState(path), std::string("old")});
//   }
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ModuleLibrary.h"
#include "qvplatform/platform.h"
#include "qvxerces/QVHostInterfaces.h"

namespace qvx::test::faults {

enum class FaultKind {
    ModuleAllocation,  // the module's allocator
    HostAllocation,    // QVCORE's pools, lists, copies and host strings
    FileOpen,
    FileWrite,
    TemporaryFile,
    RegistryWrite,
    // Every malloc, calloc, realloc and operator new of the module's side:
    // the module, the platform layer, Xerces, ICU (AllocationRefusal.h)
    EveryAllocation,
};
inline constexpr FaultKind kFaultKinds[] = {
    FaultKind::ModuleAllocation, FaultKind::HostAllocation, FaultKind::FileOpen,       FaultKind::FileWrite,
    FaultKind::TemporaryFile,    FaultKind::RegistryWrite,  FaultKind::EveryAllocation};
const char* NameOf(FaultKind kind);
// Whether kinds names kind. The module's allocator is among every allocation,
// so what its faults may give, every allocation's may too.
bool KindsInclude(const std::vector<FaultKind>& kinds, FaultKind kind);
inline void PrintTo(FaultKind kind, std::ostream* out) { *out << NameOf(kind); }

// A failure result that a step may answer, the fault kinds that may cause it
// and, when the step's object keeps an error record, the codes it may hold.
struct AllowedFailure {
    std::vector<FaultKind> kinds;
    HRESULT result;
    std::vector<ULONG> recordedCodes;  // empty: no record is read
};
using AllowedFailures = std::vector<AllowedFailure>;

// The exports that make an object outside any guard.
AllowedFailures CreationFailures();
// A DOM method: the guard records the allocator's exception (2009) or a text
// copy for the host that could not be made (2001); a host string the host
// could not make records 2002.
AllowedFailures DomMethodFailures();

// What a scenario leaves that the host can see: a text, a file's bytes
// (nothing: no file), a list of records.
struct ProductPart {
    std::string name;
    std::optional<std::string> value;
    // When set, a run that failed must leave the part as it was before the
    // run, or as a beginning of what the run without faults made: nothing
    // else half-made.
    std::optional<std::optional<std::string>> before = std::nullopt;
    // Kinds whose faults the module absorbs by design for this part: a run
    // that completes may leave it short (a beginning of the reference) or,
    // with anyValue, as it pleases.
    std::vector<FaultKind> absorbedUnder = {};
    bool anyValue = false;
};
using Product = std::vector<ProductPart>;

struct ScenarioFolders {
    std::filesystem::path work;       // emptied before each run
    std::filesystem::path temporary;  // where temporary files may go
};

class ScenarioRun {
public:
    // successes: none for the reference run, which injects nothing.
    ScenarioRun(const ModuleExports& exports, ScenarioFolders folders, FaultKind kind, std::optional<int> successes);
    ~ScenarioRun();
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    // Arms the fault: what the scenario does from here on may meet it.
    void StartFaults();
    // Disarms it, keeping the count of refused operations; after a failed
    // step, ends the failing of everything.
    void StopFaults();

    // True when the step succeeded. Otherwise the failure must be one that
    // the step may answer under this kind; the record is read with the fault
    // disarmed; from then on every operation of the kind fails, so that
    // whatever the scenario releases must need none; false.
    bool Step(std::string_view step, HRESULT result, const AllowedFailures& allowed,
              const std::function<ULONG()>& recordedCode = {});

    void Add(ProductPart part) { m_product.push_back(std::move(part)); }

    const ModuleExports& module;
    const ScenarioFolders folders;
    const FaultKind kind;

    bool Injecting() const { return m_successes.has_value(); }
    bool Completed() const { return m_failedStep.empty(); }
    const std::string& FailedStep() const { return m_failedStep; }
    unsigned Refusals() const { return m_refusals; }
    const Product& MadeProduct() const { return m_product; }

private:
    void Arm(int successes);
    void Disarm();

    std::optional<int> m_successes;
    bool m_windowOpen = false;
    unsigned m_refusals = 0;
    std::string m_failedStep;
    Product m_product;
};

// The file's bytes, or nothing when there is no regular file.
std::optional<std::string> FileState(const std::filesystem::path& path);
// The names of the entries of a folder, sorted, one a line; "" when empty.
std::string FolderListing(const std::filesystem::path& folder);
// A host string's text in UTF-8; "(null)" for none.
std::string TextOf(IQV_HostString* text);

}  // namespace qvx::test::faults
