// What the dialog manager keeps for each dialog window, in the dialog's extra bytes.
#pragma once

#include "platform/user/Dialogs.h"

namespace platform {

// Filled in by a modal run; it outlives the dialog window.
struct ModalRecord {
    bool ended = false;
    INT_PTR result = 0;
};

struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    int baseWidth = 0; // dialog base units in pixels
    int baseHeight = 0;
    int defaultId = 0;
    HWND savedFocus = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    ModalRecord* modal = nullptr;
    HWND disabledOwner = nullptr;
};

// The dialog manager's record of a window; null for a window that is no dialog.
DialogState* DialogStateOf(HWND window);
// Moves the focus to a control as the keyboard interface does: an edit's text is selected and a
// push button becomes the default one while it has the focus.
void DialogSetFocus(HWND dialog, HWND control);
// Restores the default push button after the focus moved to control.
void UpdateDefaultButton(HWND dialog, HWND focus);
// The dialog that holds control as a direct child, or null.
HWND DialogOfControl(HWND control);

} // namespace platform
