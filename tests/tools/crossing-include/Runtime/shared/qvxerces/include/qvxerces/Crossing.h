// A planted crossing for the include-boundary check's own test: a host-facing
// header may not include the module's own owners, which are not installed.
#pragma once

#include "core/Owners.h"
