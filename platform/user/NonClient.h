// The frames we draw: borders, captions, menu bars and window scroll bars. Their sizes give the
// client area (WM_NCCALCSIZE), their parts the hit-test codes (WM_NCHITTEST).
#pragma once

#include "platform/user/WindowObject.h"

namespace platform {

struct FrameLayout {
    int border = 0; // outer frame on each side
    int edge = 0; // client edge inside the frame
    int caption = 0;
    int menu = 0;
    bool vscroll = false;
    bool hscroll = false;
};

FrameLayout FrameLayoutFor(DWORD style, DWORD exStyle, bool hasMenu);
bool HasMenuBar(const Window& window);
// The client rectangle for a window rectangle (same coordinates).
RECT ClientRectFor(const Window& window, const RECT& windowRect);
// Parts of the frame in window coordinates (0, 0 at the window's corner).
RECT CaptionRect(const Window& window);
RECT MenuBarRect(const Window& window);
RECT CloseButtonRect(const Window& window);
// The "?" button of WS_EX_CONTEXTHELP windows with a system menu and no minimize or maximize box.
RECT HelpButtonRect(const Window& window);
// The small icon at the caption's left (WM_SETICON, else the class's icon); null when none shows.
HICON CaptionIcon(const Window& window);
RECT CaptionIconRect(const Window& window);
RECT ScrollBarRect(const Window& window, int bar);
int FrameHitTest(const Window& window, POINT screenPoint);
// Draws the frame on a DC of the whole window.
void DrawFrame(Window& window, HDC windowDC, bool active);
bool FrameIsActive(const Window& window);

} // namespace platform
