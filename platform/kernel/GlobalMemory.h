// Global memory blocks. A fixed block's handle is its address; a movable block has a handle of its
// own, is reached through GlobalLock (which counts) and moves whenever it is reallocated while it
// may move, so callers that keep a stale pointer are caught. Invalid handles fail, never crash.
#pragma once

#include "platform/base/WinTypes.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// GlobalFlags: the lock count in the low byte, with these bits.
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_DISCARDED 0x4000
#define GMEM_INVALID_HANDLE 0x8000

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Resizes a block. A locked movable block or a fixed block stays in place unless GMEM_MOVEABLE is
// given; an unlocked movable block always moves. On failure the block is unchanged and NULL answered.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL block);
// FALSE with NO_ERROR when the last lock ends, FALSE with ERROR_NOT_LOCKED when there was none.
BOOL GlobalUnlock(HGLOBAL block);
// NULL on success, the handle itself when it is not a block.
HGLOBAL GlobalFree(HGLOBAL block);
// The size asked for at allocation or reallocation; 0 for an invalid handle.
SIZE_T GlobalSize(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block);
// The handle of the block that starts at the address (as GlobalLock answered it).
HGLOBAL GlobalHandle(LPCVOID memory);
