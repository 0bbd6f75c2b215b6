// The functions that qvxerces exports, with C linkage. A host that loads the
// module through the dynamic loader finds them by name; the PFN_ types are
// their pointer types. The exports themselves are listed once, in
// qvxerces/QVXMLExportList.h.
#pragma once

#include "qvplatform/platform.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/IQV_XMLTrace.h"
#include "qvxerces/QVHostInterfaces.h"
#include "qvxerces/QVXMLExportList.h"

#if defined(QVXERCES_BUILDING_MODULE)
#define QVXML_API extern "C" QVPLATFORM_EXPORTED_SYMBOL
#else
#define QVXML_API extern "C"
#endif

#define QVXML_DECLARE_EXPORT(name, result, parameters) \
    QVXML_API result name parameters;                  \
    using PFN_##name = decltype(&name);
QVXML_EXPORT_LIST(QVXML_DECLARE_EXPORT)
#undef QVXML_DECLARE_EXPORT
