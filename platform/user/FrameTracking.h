// Modal loops of the frames we draw: moving and sizing with the mouse or keys, the caption's close
// box, the menu bar, and the window scroll bars.
#pragma once

#include "platform/user/WindowObject.h"

namespace platform {

// WM_SYSCOMMAND SC_MOVE / SC_SIZE: a drag frame on the desktop until the button goes up.
void TrackMoveSize(Window& window, UINT command, POINT screenPoint);
// True when the button was released over the same button.
bool TrackCaptionButton(Window& window, int hit);
// SC_KEYMENU (lParam: the mnemonic, or 0) and SC_MOUSEMENU.
void TrackMenuBar(Window& window, UINT command, LPARAM lParam);
// Sends WM_HSCROLL / WM_VSCROLL while the button is held on a window scroll bar.
void TrackWindowScrollBar(Window& window, int bar, POINT screenPoint);
} // namespace platform
