// The platform's own side of Icons.h, for its areas and its tests only; clients use the API
// that Icons.h declares.
#pragma once

#include "platform/user/Icons.h"

namespace platform {

// The icon's own size; false for a handle that is no icon.
bool IconSize(HICON icon, SIZE& size);

} // namespace platform
