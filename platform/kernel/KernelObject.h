// The table of kernel objects behind HANDLE values (files, find handles, semaphores, processes ...).
// Every kind derives from KernelObject; CloseHandle drops the table's reference and the object goes
// when its last handle is closed.
#pragma once

#include "platform/base/WinTypes.h"

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
