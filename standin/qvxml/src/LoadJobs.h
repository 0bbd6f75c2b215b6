// qvxml's load job: a document loaded from a file (LoadDocument) or from the
// file's text in a host string (LoadDocumentFromMemory), with every problem
// the load reports told as the host's listener hears it.
#pragma once

#include <string>
#include <vector>

#include "LoadedModule.h"

// The job's lines of qvxml's usage text.
#define QVXML_LOAD_JOBS_USAGE                                                           \
    "  load [--memory] FILE           loads FILE as a document (with --memory, its\n"   \
    "                                 UTF-8 text as a host string) and prints each\n"   \
    "                                 problem: kind, line, column, message; exit\n"     \
    "                                 status 1 after a fatal one\n"

namespace qvxml {

bool IsLoadJob(const std::string& command);
// Whether the arguments fit the job.
bool LoadJobArgumentsFit(const std::vector<std::string>& arguments);
// False after a failed load or a fatal problem.
bool RunLoadJob(const LoadedModule& module, const std::vector<std::string>& arguments);

}  // namespace qvxml
