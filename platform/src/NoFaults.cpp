// The fault points of the platform layer that is installed: every operation
// proceeds and no fault is ever armed. The tests' build links Faults.cpp,
// which holds the switch, instead.
#include "qvplatform/faults.h"

bool PlatformOperationMayProceed(PlatformFault) { return true; }

bool PlatformFaultArmed(PlatformFault) { return false; }
