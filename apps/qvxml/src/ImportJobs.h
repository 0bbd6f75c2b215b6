// qvxml's import: a data file through the module's SAX parser and default
// import, or by a template as a host runs it (the template parsed into items,
// the columns numbered, then the template import), its rows printed as the
// host would read them.
#pragma once

#include "Invocation.h"
#include "LoadedModule.h"

namespace qvxml {

// Runs "import [--string] [--trace LOG] [--template TEMPLATE] COLUMNS FILE";
// answers qvxml's exit status.
int RunImport(const LoadedModule& module, const Invocation& invocation);

}  // namespace qvxml
