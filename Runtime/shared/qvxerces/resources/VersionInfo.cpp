/*
 * Fills the module's version record from the generated header: the file and product versions take
 * the same numbers and the same text, so the two always agree.
 */
#include "resources/VersionInfo.h"

#include "resources/QvxercesVersion.h"  // generated from the project's version

const MODULE_VERSION_INFO g_ModuleVersionInfo = {
    {QVXERCES_VERSION_MAJOR, QVXERCES_VERSION_MINOR, QVXERCES_VERSION_PATCH, QVXERCES_VERSION_BUILD},
    {QVXERCES_VERSION_MAJOR, QVXERCES_VERSION_MINOR, QVXERCES_VERSION_PATCH, QVXERCES_VERSION_BUILD},
    QVXERCES_VERSION_TEXT,
    QVXERCES_VERSION_TEXT,
    // clang-format off
    QV_TEXT("qvxerces"),
    QV_TEXT("Quorvane XML services over Xerces-C"),
    QV_TEXT("libqvxerces.so"),
    // clang-format on
};
