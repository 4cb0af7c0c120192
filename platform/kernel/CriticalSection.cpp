/*
 * Builds critical sections on a heap-allocated std::recursive_mutex kept in LockSemaphore, so a
 * section must be initialised before it is entered and deleted only when no thread holds it.
 */
#include "platform/kernel/CriticalSection.h"

#include <mutex>
#include <pthread.h>

namespace {

std::recursive_mutex* HostLock(LPCRITICAL_SECTION section)
{
    return static_cast<std::recursive_mutex*>(section->LockSemaphore);
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    *section = CRITICAL_SECTION {};
    section->LockSemaphore = new std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    HostLock(section)->lock();
    if (section->RecursionCount++ == 0)
        section->OwningThread = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(pthread_self()));
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    // Count and owner change while the lock is still held; after the unlock another thread may
    // already be writing them.
    if (--section->RecursionCount == 0)
        section->OwningThread = nullptr;
    HostLock(section)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    delete HostLock(section);
    *section = CRITICAL_SECTION {};
}
