// What the standard controls share: their window procedure, their state in the window's extra
// bytes, the font, the colours their parent gives, notifications, and a list's rows: the first
// shown with the scroll bar, and the drawing of one.
#pragma once

#include <string>
#include <vector>

#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/UserTypes.h"
#include "platform/user/Window.h"
#include "platform/user/WindowMessages.h"

namespace platform {

// Each control keeps a pointer to its state in its first extra bytes.
constexpr int ControlExtraBytes = int(sizeof(void*));
template <class State> State* ControlState(HWND control)
{
    return reinterpret_cast<State*>(GetWindowLongPtr(control, 0));
}

// The window procedure of a standard control. It makes the state on WM_NCCREATE and frees it on
// WM_NCDESTROY, answers WM_ERASEBKGND (the control's paint draws its background), keeps the font
// of WM_SETFONT and answers WM_GETFONT. The control fills in the rest: State::Create from the
// creation parameters, State::FontChanged for what a new font changes (and the redraw asked
// for), State::Handle for every other message.
template <class State> LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        State* made = State::Create(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
        SetWindowLongPtr(window, 0, LONG_PTR(made));
        return DefWindowProc(window, message, wParam, lParam);
    }
    State* state = ControlState<State>(window);
    if (!state)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        SetWindowLongPtr(window, 0, 0);
        delete state;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        state->font = HFONT(wParam);
        State::FontChanged(window, *state, LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT:
        return LRESULT(state->font);
    }
    return State::Handle(window, *state, message, wParam, lParam);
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
// A list's first row shown, kept from running past the last full page of `page` rows of `count`;
// with `onBar` the vertical scroll bar is set to those rows. Answers the row kept.
int KeepListTop(HWND control, int top, int count, int page, bool onBar);
// One row of a list: the highlight colours when selected, grey text when disabled, else the
// DC's text colour on the background already drawn.
void DrawRow(HDC dc, const RECT& row, const std::string& text, bool selected, bool enabled);
// The same with tabs moving to the stops, in dialog units of the DC's font (a quarter of its
// average character width); no stops: every 8 average character widths.
void DrawTabbedRow(HDC dc, const RECT& row, const std::string& text, bool selected, bool enabled,
    const std::vector<int>& stops);

} // namespace platform
