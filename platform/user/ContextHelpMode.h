// What's-This help mode (SC_CONTEXTHELP): the help cursor until a click, whose window is sent
// WM_HELP with the place clicked.
#pragma once

#include "platform/user/WindowObject.h"

namespace platform {

// The mouse is captured and the cursor is IDC_HELP; a left click inside the window sends WM_HELP
// to the deepest visible child under it (or the window), which passes it up to its parents. Esc, a
// right click, a click outside or the loss of the capture end the mode without help.
void RunContextHelpMode(Window& window);

} // namespace platform
