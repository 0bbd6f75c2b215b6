// Peak memory of one trial, measured in a process of its own: the resident
// set's high-water mark is reset once the input and the trial are ready, so
// what it reaches is what the run added.
#pragma once

#include <filesystem>
#include <string>

#include "Inputs.h"

namespace qvbench {

// In this process (a fresh one): prepares the trial, resets the mark, runs
// it and writes the growth over the prepared state, in kilobytes, to result.
int RunPeakChild(const std::string& operation, const InputEntry& input, const std::filesystem::path& result);

// Runs RunPeakChild in a new process of this program; -1 when it fails.
long long MeasurePeak(const std::filesystem::path& self, const std::string& operation, const InputEntry& input,
                      const std::filesystem::path& workFolder, int largestMegabytes);

}  // namespace qvbench
