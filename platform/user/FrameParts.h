// Parts of the frame drawn by other parts of the window manager: the caption text, the menu bar
// items and the window scroll bars.
#pragma once

#include "platform/user/WindowObject.h"

namespace platform {

void DrawCaptionText(Window& window, HDC dc, const RECT& captionBar, bool active);
void DrawMenuBarItems(Window& window, HDC dc, const RECT& bar);
void DrawWindowScrollBar(Window& window, HDC dc, int bar, const RECT& area);

} // namespace platform
