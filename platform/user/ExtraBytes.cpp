/*
 * Checks a range against a byte vector before storing, so a bad offset sets the last error and
 * leaves the bytes unchanged.
 */
#include "platform/user/ExtraBytes.h"

#include <cstring>

#include "platform/base/LastError.h"
#include "platform/user/UserErrors.h"

namespace platform {

bool ExtraBytesValid(const std::vector<BYTE>& extra, int offset, size_t size)
{
    // In 8 bytes, offset 4 with size 4 fits, but offset 5 does not.
    if (offset < 0 || size_t(offset) + size > extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

void StoreExtraBytes(std::vector<BYTE>& extra, int offset, LONG_PTR value, size_t size)
{
    if (ExtraBytesValid(extra, offset, size))
        std::memcpy(extra.data() + offset, &value, size);
}

} // namespace platform
