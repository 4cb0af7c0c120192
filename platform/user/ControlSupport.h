// What the standard controls share: their state in the window's extra bytes, the font, the
// colours their parent gives, notifications, and the drawing of one list row.
#pragma once

#include <string>

#include "platform/user/UserTypes.h"
#include "platform/user/Window.h"

namespace platform {

// Each control keeps a pointer to its state in its first extra bytes.
constexpr int ControlExtraBytes = int(sizeof(void*));
template <class State> State* ControlState(HWND control)
{
    return reinterpret_cast<State*>(GetWindowLongPtr(control, 0));
}

// The font set by WM_SETFONT, or the system font.
HFONT ControlFont(HFONT chosen);
// The height of a list row in the font.
int RowHeight(HFONT font);
// WM_COMMAND (id, code) to the parent.
void NotifyParent(HWND control, int code);
// The brush the parent answers to WM_CTLCOLOR... (which sets the DC's colours); the default one
// for a control without a parent.
HBRUSH ControlBrush(HWND control, HWND reported, HDC dc, UINT ctlColorMessage);
// One row of a list: the highlight colours when selected, grey text when disabled, else the
// DC's text colour on the background already drawn.
void DrawRow(HDC dc, const RECT& row, const std::string& text, bool selected, bool enabled);

} // namespace platform
