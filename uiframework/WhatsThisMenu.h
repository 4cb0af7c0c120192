// The right-click help of property sheets and pages: the window whose help is asked (a child under
// the point when the window itself was clicked) and the menu holding only the What's-This item.
#pragma once

#include "platform/framework.h"

// The clicked window, or when that is the window itself the child under the screen point (the
// window itself when there is none).
HWND WhatsThisTarget(HWND window, HWND clicked, POINT screenPoint);

// Tracks a popup menu holding the What's-This item at the screen point, the cursor position for
// (-1, -1), with the owner receiving its command.
void TrackWhatsThisMenu(CWnd* owner, POINT screenPoint);
