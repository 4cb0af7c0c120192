// The multi-line "Edit" control (ES_MULTILINE): lines ending in CR LF, not wrapped, scrolled by
// its scroll bars, the keys, the mouse and the EM_ line messages.
#pragma once

#include "platform/user/UserTypes.h"

namespace platform {

LRESULT CALLBACK MultiLineEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
