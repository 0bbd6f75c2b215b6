// qvxml's document file jobs: load (the document's problems told, nothing
// else) and save (loaded, then written to a file or standard output in the
// encoding its declaration names). Both load the same way: from the file by
// name or, with --memory, its UTF-8 text as a host string; validating as the
// invocation says.
#pragma once

#include "Invocation.h"
#include "LoadedModule.h"

namespace qvxml {

// Each answers qvxml's exit status.
int RunLoadJob(const LoadedModule& module, const Invocation& invocation);
int RunSaveJob(const LoadedModule& module, const Invocation& invocation);

}  // namespace qvxml
