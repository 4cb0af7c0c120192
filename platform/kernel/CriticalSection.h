// Critical sections: recursive locks within one process. The record has the platform's fields, all
// pointer-wide where the platform's are; LockSemaphore holds the host lock made by
// InitializeCriticalSection and freed by DeleteCriticalSection, RecursionCount and OwningThread
// follow the owner, LockCount and SpinCount stay 0.
#pragma once

#include "platform/base/WinTypes.h"

struct CRITICAL_SECTION {
    PVOID DebugInfo;
    LONG LockCount;
    LONG RecursionCount;
    HANDLE OwningThread;
    HANDLE LockSemaphore;
    ULONG_PTR SpinCount;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef CRITICAL_SECTION* PCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
// Blocks until the calling thread owns the section; a thread that owns it enters again.
void EnterCriticalSection(LPCRITICAL_SECTION section);
// Leaves one level; the section is free when every enter was matched by a leave.
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
