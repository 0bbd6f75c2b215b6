// Everything a test of the module needs, base layer included: include this one
// header. (The inline-document fixture, for in-process tests, is apart:
// InlineDocument.h.)
#pragma once

#include "Assertions.h"
#include "Files.h"
#include "HostStrings.h"
#include "LeakGate.h"
#include "ModuleLibrary.h"
#include "ModuleTest.h"
#include "PrivateClassesRoot.h"
#include "ScopedEnvironment.h"
#include "Slots.h"
#include "TemporaryFolder.h"
