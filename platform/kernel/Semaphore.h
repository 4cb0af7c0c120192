// Semaphores, waited on with WaitForSingleObject and closed with CloseHandle.
//
// A named semaphore is shared by every process of the user: it lives in a file of the runtime
// directory, mapped into each process, and every open handle holds a shared lock on it. The object
// exists while some handle holds its lock; as the host drops the locks of a process that dies, a
// killed holder leaves nothing behind, and the next create after the last handle went makes a
// fresh object. An unnamed semaphore lives in its process only.
#pragma once

#include "platform/base/WinTypes.h"

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#define ERROR_TOO_MANY_POSTS 298L

// With a name already in use, answers a new handle to that object (its counts unchanged) and sets
// ERROR_ALREADY_EXISTS; otherwise sets ERROR_SUCCESS. Counts must satisfy
// 0 <= initialCount <= maximumCount, 0 < maximumCount.
HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount, LPCSTR name);
// Adds to the count and answers the count before; a count that would pass the maximum is left as
// it is (ERROR_TOO_MANY_POSTS).
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);
#define CreateSemaphoreA CreateSemaphore
