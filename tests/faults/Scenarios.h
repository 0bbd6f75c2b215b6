// The scenarios that the fault driver runs, each as a host runs it: inputs
// made first, the module's calls with the fault armed, the host's reading of
// the results, and the product left behind.
#pragma once

#include <ostream>

#include "FaultRun.h"

namespace qvx::test::faults {

struct Scenario {
    const char* name;
    void (*run)(ScenarioRun& run);
};

// The document object model: create and edit; load from a file, walk and
// save; load from memory, walk and save into a string.
void CreateAndEditDocument(ScenarioRun& run);
void LoadFileWalkAndSave(ScenarioRun& run);
void LoadMemoryWalkAndSaveIntoString(ScenarioRun& run);
// The SAX imports, each with a trace log.
void DefaultImportWithTrace(ScenarioRun& run);
void TemplateParseAndImportWithTrace(ScenarioRun& run);
// Parse problems: collected by a load, left by a SAX parse.
void ReportParseProblems(ScenarioRun& run);
// The small services and the COM registration.
void EncodedWriter(ScenarioRun& run);
void TraceLog(ScenarioRun& run);
void Registration(ScenarioRun& run);

inline constexpr Scenario kScenarios[] = {
    {"CreateAndEditDocument", CreateAndEditDocument},
    {"LoadFileWalkAndSave", LoadFileWalkAndSave},
    {"LoadMemoryWalkAndSaveIntoString", LoadMemoryWalkAndSaveIntoString},
    {"DefaultImportWithTrace", DefaultImportWithTrace},
    {"TemplateParseAndImportWithTrace", TemplateParseAndImportWithTrace},
    {"ReportParseProblems", ReportParseProblems},
    {"EncodedWriter", EncodedWriter},
    {"TraceLog", TraceLog},
    {"Registration", Registration},
};

// For gtest's messages and test lists.
inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

}  // namespace qvx::test::faults
