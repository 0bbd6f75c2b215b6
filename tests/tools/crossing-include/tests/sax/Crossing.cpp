// A planted crossing for the include-boundary check's own test: a test that
// loads the module may not include its private sources.
#include "core/Owners.h"
