// The module's resources as the platform layer's loader glue takes them: the
// string table (DOM exception texts 0-15, the module's error texts 2000-2011
// and the message pieces 3000-3003).
#pragma once

#include "qvplatform/platform.h"

extern const MODULE_RESOURCES g_ModuleResources;
