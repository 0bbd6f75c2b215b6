// qvxml's document jobs: the module's document class put into the registry
// store and taken out again, as a host's installer does it, and a small
// document built through the interfaces, its tree printed.
#pragma once

#include <string>

#include "LoadedModule.h"

namespace qvxml {

// True for one of the jobs here; none takes arguments.
bool IsDocumentJob(const std::string& command);
// Runs it and tells what it did on standard output, or what failed on
// standard error; answers qvxml's exit status.
int RunDocumentJob(const LoadedModule& module, const std::string& command);

}  // namespace qvxml
