// Everything a qvxerces test needs: include this one header.
#pragma once

#include "Assertions.h"
#include "Files.h"
#include "HostStrings.h"
#include "LeakGate.h"
#include "ModuleLibrary.h"
#include "ModuleTest.h"
#include "Slots.h"
#include "TemporaryFolder.h"
