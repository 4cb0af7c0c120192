// The movable-memory handle table: 32-bit handles to heap blocks that may move when resized.
// A handle's high 16 bits index the root table, its low 16 bits the entry in that block; both start
// at 3, so the first handle is 0x30003. Callers keep the handle and lock it to reach the data.
// One table per process, used from the user-interface thread only.
#pragma once

#include "platform/base/WinTypes.h"

typedef DWORD MHANDLE;

// Counts one more user of the table and compacts the heap; answers 1.
int MHStartup();
// Counts one user less; the last one frees every block still registered and the table itself.
void MHShutdown();

// A zero-filled block of size bytes; 0 when no memory can be had.
MHANDLE MHAlloc(DWORD size);
// Resizes the block and keeps the handle: the first bytes stay, bytes gained are zero. 0 for an
// invalid handle or when no memory can be had (the old block and handle then stay valid).
MHANDLE MHRealloc(MHANDLE handle, DWORD size);
// The block's data, or null for an invalid handle. Locks do not nest or count; the mode is not used.
LPVOID MHLock(MHANDLE handle, int mode);
// Answers 1.
int MHUnlock(MHANDLE handle);
// Frees the block and its handle; 0 for an invalid handle, else 1.
int MHFree(MHANDLE handle);

// Registers a pointer in the first free entry; 0 when the table cannot grow.
MHANDLE MHAddEntry(LPVOID pointer);
// Returns the entry to its block's free list; 0 when the handle is invalid or the entry empty.
int MHRemoveEntry(MHANDLE handle);
