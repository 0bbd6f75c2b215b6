// A planted crossing for the include-boundary check's own test: core/ may not
// include the DOM.
#pragma once

#include "dom/CQV_XMLDOMNode.h"
