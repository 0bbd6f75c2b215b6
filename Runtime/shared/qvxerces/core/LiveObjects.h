// The module's live-object count: the node wrappers (documents included), node
// lists, attribute maps, DOM implementation objects and class objects in
// existence. DllCanUnloadNow answers S_OK only when it is zero.
#pragma once

#include "qvplatform/platform.h"

// Changed only by interlocked operations, through LiveObjectToken.
extern volatile ULONG g_cLiveObjects;

inline ULONG LiveObjectCount() noexcept { return InterlockedRead(&g_cLiveObjects); }

// An object's share of g_cLiveObjects: a member that takes it in its
// constructor and gives it back in its destructor, so the count always equals
// the number of counted objects in existence, whatever their reference counts.
class LiveObjectToken {
public:
    LiveObjectToken() noexcept { InterlockedIncrement(&g_cLiveObjects); }
    ~LiveObjectToken() { InterlockedDecrement(&g_cLiveObjects); }

    LiveObjectToken(const LiveObjectToken&) = delete;
    LiveObjectToken& operator=(const LiveObjectToken&) = delete;
};
