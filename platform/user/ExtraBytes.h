// The extra bytes a window class or a window keeps for its program (cbClsExtra, cbWndExtra):
// whether an offset lies inside them, and storing a value there.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/user/UserTypes.h"

namespace platform {

// Whether `size` bytes at `offset` lie inside the extra bytes; ERROR_INVALID_INDEX when not.
bool ExtraBytesValid(const std::vector<BYTE>& extra, int offset, size_t size);
// Stores the low `size` bytes of value at offset when they lie inside, else as ExtraBytesValid.
void StoreExtraBytes(std::vector<BYTE>& extra, int offset, LONG_PTR value, size_t size);

} // namespace platform
