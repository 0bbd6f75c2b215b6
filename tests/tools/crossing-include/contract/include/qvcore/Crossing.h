// A planted crossing for the include-boundary check's own test: the contract
// may not include the module's interfaces, which build on it.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"
