// qvxml's save job: a document loaded from a file and written back, compact
// or indented, to a file in a named encoding (SaveDocument) or to standard
// output (SaveDocumentIntoString, printed as UTF-8).
#pragma once

#include <string>
#include <vector>

#include "LoadedModule.h"

// The job's lines of qvxml's usage text.
#define QVXML_SAVE_JOBS_USAGE                                                          \
    "  save [--indent] [--encoding ENC] IN [OUT]\n"                                    \
    "                                 loads IN and writes it back compact (indented\n" \
    "                                 with --indent) to OUT in ENC (default: the\n"    \
    "                                 document's own, else UTF-8), or, without OUT,\n" \
    "                                 to standard output as UTF-8\n"

namespace qvxml {

bool IsSaveJob(const std::string& command);
// Whether the arguments fit the job.
bool SaveJobArgumentsFit(const std::vector<std::string>& arguments);
// False after a failed load or save.
bool RunSaveJob(const LoadedModule& module, const std::vector<std::string>& arguments);

}  // namespace qvxml
