// Share modes between openers of one file, as advisory locks held by the open file description:
// seen by every opener in this and other processes, and gone when the descriptor closes.
#pragma once

#include "platform/base/WinTypes.h"

namespace platform::cfb {

// Takes the locks of grfMode's access and share bits on fd; STG_E_SHAREVIOLATION when another
// opener's access is denied by them or theirs deny this access.
HRESULT AcquireShareLocks(int fd, DWORD grfMode);

} // namespace platform::cfb
