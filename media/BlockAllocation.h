// Global memory blocks for copies of unknown length: the largest block the memory can give, up to a
// limit, shrinking the request until it succeeds.
#pragma once

#include "platform/win32.h"

// Allocates at most 0xFF0000 bytes, shrinking the request by a quarter until it succeeds; the size
// answers what was allocated. Null when nothing could be had.
HGLOBAL GlobalAllocShrinking(UINT flags, DWORD* size);
