// qvxml's import: a data file through the module's SAX parser and default
// import, or by a template as a host runs it (the template parsed into items,
// the columns numbered, then the template import), its rows printed as the
// host would read them.
#pragma once

#include <string>
#include <vector>

#include "LoadedModule.h"

// The import's lines of qvxml's usage text.
#define QVXML_IMPORT_USAGE                                                             \
    "  import [--string] [--trace LOG] [--template TEMPLATE] COLUMNS FILE\n"         \
    "                                 imports the XML data file FILE with the\n"       \
    "                                 default import, COLUMNS (0 to 32767) records\n"  \
    "                                 a row, and prints the rows, one a line, the\n"   \
    "                                 values tab-separated (a tab, CR, LF or\n"        \
    "                                 backslash in a value as \\t, \\r, \\n, \\\\);\n" \
    "                                 --string parses the file's UTF-8 text as a\n"    \
    "                                 host string instead of the file; --trace\n"      \
    "                                 writes the import's trace to the UTF-16LE\n"     \
    "                                 log LOG; --template imports by the XML\n"        \
    "                                 template TEMPLATE instead: its items without\n"  \
    "                                 the __qvband one, in columns 0, 1, 2 ... in\n"   \
    "                                 their order\n"

namespace qvxml {

// Runs "import [--string] [--trace LOG] [--template TEMPLATE] COLUMNS FILE";
// arguments are those after the command. Answers qvxml's exit status: 0, 1 when the import
// failed, 2 for wrong arguments.
int RunImport(const LoadedModule& module, const std::vector<std::string>& arguments);

}  // namespace qvxml
