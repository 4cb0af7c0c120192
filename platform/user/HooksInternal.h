// The platform's own side of Hooks.h, for its areas and its tests only; clients use the API
// that Hooks.h declares.
#pragma once

#include "platform/user/Hooks.h"

namespace platform {

// Runs the WH_CBT chain; a nonzero answer forbids the operation.
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam);

} // namespace platform
