// The module's version resource: its file and product version (the project's
// version) and its names.
#pragma once

#include "qvplatform/platform.h"

struct MODULE_VERSION_INFO {
    WORD fileVersion[4];  // major, minor, patch, build
    WORD productVersion[4];
    const WCHAR* fileVersionText;  // "1.0.0.0"
    const WCHAR* productVersionText;
    const WCHAR* productName;  // "qvxerces"
    const WCHAR* fileDescription;
    const WCHAR* originalFilename;
};

extern const MODULE_VERSION_INFO g_ModuleVersionInfo;
