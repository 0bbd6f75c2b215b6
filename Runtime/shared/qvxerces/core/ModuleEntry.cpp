// The module's entry glue, linked last into the shared library so that
// process attach runs after every other static initialiser of the module and
// process detach before every other static destructor.
#include "core/ModuleState.h"
#include "qvplatform/dllentry.h"
#include "resources/ModuleResources.h"

QV_PLATFORM_DLL_ENTRY(DllMain, g_ModuleResources)
