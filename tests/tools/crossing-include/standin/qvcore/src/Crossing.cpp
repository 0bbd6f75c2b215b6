// A planted crossing for the include-boundary check's own test: the stand-in
// QVCORE, below the module, may include the contract alone.
#include "qvxerces/IQV_XMLSAXParser.h"
