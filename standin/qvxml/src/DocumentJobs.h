// qvxml's document jobs: the module's document class put into the registry
// store and taken out again, as a host's installer does it, and a small
// document built through the interfaces, its tree printed.
#pragma once

#include <string>

#include "LoadedModule.h"

// The jobs' lines of qvxml's usage text.
#define QVXML_DOCUMENT_JOBS_USAGE                                                      \
    "  register                       registers the module's document class in the\n" \
    "                                 registry store\n"                                \
    "  unregister                     removes that registration\n"                    \
    "  new                            builds a small document through the document\n" \
    "                                 interfaces and prints its tree\n"

namespace qvxml {

// True for one of the jobs here; none takes arguments.
bool IsDocumentJob(const std::string& command);
// Runs it and tells what it did on standard output, or what failed on
// standard error; false after a failure.
bool RunDocumentJob(const LoadedModule& module, const std::string& command);

}  // namespace qvxml
