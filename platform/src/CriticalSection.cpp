// Critical sections: recursive pthread mutexes kept in the caller's storage.
#include <new>

#include <pthread.h>

#include "PlatformInternal.h"

namespace {

static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque), "the mutex fits the critical section");
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION), "the critical section aligns the mutex");

// Valid only between InitializeCriticalSection, which constructs the mutex in these bytes, and
// DeleteCriticalSection. The launder is needed because the pointer comes from the byte array, not
// from the placement new.
pthread_mutex_t* Mutex(CRITICAL_SECTION* cs) { return std::launder(reinterpret_cast<pthread_mutex_t*>(cs->opaque)); }

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* cs)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Lets the owning thread enter again without deadlock; each further enter needs its own leave
    // before another thread can get in.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(new (cs->opaque) pthread_mutex_t, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) { pthread_mutex_destroy(Mutex(cs)); }
void EnterCriticalSection(CRITICAL_SECTION* cs) { pthread_mutex_lock(Mutex(cs)); }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { pthread_mutex_unlock(Mutex(cs)); }
