/*
 * Defines the one counter that every LiveObjectToken raises and lowers.
 */
#include "core/LiveObjects.h"

volatile ULONG g_cLiveObjects = 0;
