// qvxml's exit statuses and the one way it tells the user what went wrong:
// "qvxml: " and a text naming the file on standard error, and a status that
// says what kind of failure it was.
#pragma once

#include <string>

#include "qvplatform/platform.h"

namespace qvxml {

// As the field's tools use them; a run gives the highest status it met.
enum ExitStatus : int {
    kExitOk = 0,
    // The document had problems: fatal ones always, errors when validating.
    kExitDocumentProblems = 1,
    kExitUsage = 2,
    // A file (standard input and output included) could not be read or
    // written, or the module could not be loaded or refused the work.
    kExitFileFailure = 3,
    kExitOutOfMemory = 4,
};

// "qvxml: TEXT" on standard error; answers status, so that a failure reads
// `return Fail(kExitFileFailure, name + ": ...")`.
int Fail(int status, const std::string& text);
// A warning that changes no status.
void Warn(const std::string& text);

// "0x8007000E".
std::string HResultText(HRESULT hr);
// What a failed call of the module means, for a message:
// "out of memory (0x8007000E)".
std::string DescribeResult(HRESULT hr);
// The status of a failed call of the module: out of memory, else failure.
int StatusOf(HRESULT hr);

// The text of a failure of job on file: "FILE: WHAT: DescribeResult(hr)",
// with the status that hr calls for.
int FailCall(const std::string& file, const std::string& what, HRESULT hr);

}  // namespace qvxml
