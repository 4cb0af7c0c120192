// A block of the movable-memory handle table, allocated and locked in one step, for records that
// stay locked for the life of the program.
#pragma once

#include "platform/win32.h"
#include "utilities/memman.h"

// A locked block from the handle table: 1 with both outputs set, else 0 with the handle 0.
int AllocBlockFromHandleTable(MHANDLE* handle, void** pointer, DWORD size);
