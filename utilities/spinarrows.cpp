/*
 * Splits a control rectangle into two arrows and a strip, draws them, and turns mouse and timer
 * input into WM_VSCROLL messages to the owner. SpinArrowsMouseDown lays the parts out in the
 * caller's state and captures the mouse, and SpinArrowsMouseUp ends what it began. In between, an
 * arrow press is driven by the timer and a strip drag by mouse moves; which and dragging tell the
 * two apart.
 */
#include "utilities/spinarrows.h"

#include <algorithm>

#include "platform/win32.h"
#include "utilities/draw3d.h"
#include "utilities/libgdi.h"
#include "utilities/uiservices.h"
#include "utilities/utilres.h"

namespace {

HCURSOR g_dragCursor = nullptr;
HCURSOR g_arrowCursor = nullptr;

HBRUSH Brush(HBRUSH shared, int color)
{
    // The system's own brush stands in for a missing shared one; it must not be deleted, so no
    // caller has to clean up.
    return shared ? shared : GetSysColorBrush(color);
}

// The strip: the frame colour with its inside (inset by dx, dy) in the shadow colour.
void DrawStrip(HDC dc, const RECT& strip, int dx, int dy)
{
    FillRect(dc, &strip, Brush(GetWindowFrameBrush(), COLOR_WINDOWFRAME));
    RECT inside = strip;
    InflateRect(&inside, -dx, -dy);
    FillRect(dc, &inside, Brush(GetButtonShadowBrush(), COLOR_BTNSHADOW));
}

void DrawArrow(HDC dc, const RECT& arrow, int which, UINT look)
{
    Draw3DButton(dc, &arrow, (which == 0 ? Look3DArrowUp : Look3DArrowDown) | Look3DMono | look);
}

void SendScroll(HWND owner, HWND control, int code, int count = 0)
{
    // The high word of wParam carries the count of further steps, 0 for a single one.
    SendMessage(owner, WM_VSCROLL, MAKEWPARAM(code, count), LPARAM(control));
}

} // namespace

// Changes the caller's rectangle, so the callers here pass a copy. For a control of 0, 0, 20, 41
// the bottom becomes 40 and mid 20: up covers rows 0 to 19, the strip 19 to 21 and down 21 to 40.
void SpinArrowsLayout(RECT* control, RECT* up, RECT* middle, RECT* down)
{
    --control->bottom;
    const int mid = (control->top + control->bottom) / 2;
    *up = { control->left, control->top, control->right, mid - 1 };
    *down = { control->left, mid + 1, control->right, control->bottom };
    // Arrows taller than wide each give one row to the strip.
    if (up->right - up->left < up->bottom - up->top) {
        --up->bottom;
        ++down->top;
    }
    // With a reduced height of 41, up would be 19 high and down 20; the strip takes the odd row so
    // the arrows stay equal.
    if ((control->bottom - control->top) % 2)
        ++down->top;
    *middle = { control->left, up->bottom, control->right, down->top };
    ++up->bottom;
    ++middle->bottom;
    ++down->bottom;
}

void SpinArrowsMouseDown(HWND control, POINT point, const RECT* controlRect, SpinArrowsState* state)
{
    RECT r = *controlRect;
    SpinArrowsLayout(&r, &state->up, &state->middle, &state->down);
    state->which = -1;
    state->dragging = FALSE;
    // Tested before the arrows, so the edge rows they share with the strip start a drag.
    if (PtInRect(&state->middle, point)) {
        HDC dc = GetDC(control);
        DrawArrow(dc, state->up, 0, Look3DPressed);
        DrawArrow(dc, state->down, 1, Look3DPressed);
        DrawStrip(dc, state->middle, 1, 1);
        ReleaseDC(control, dc);
        state->dragStart = point;
        state->dragStep = 0;
        state->dragging = TRUE;
    } else if (PtInRect(&state->up, point) || PtInRect(&state->down, point)) {
        state->which = PtInRect(&state->up, point) ? 0 : 1;
        state->drawnPressed = FALSE;
        state->interval = 0;
    } else {
        return;
    }
    SetCapture(control);
    // Sent after SetCapture, because SpinArrowsTimer ignores ticks without the capture. This first
    // tick draws the arrow pressed, sends the first step and starts the timer.
    if (state->which >= 0)
        SendMessage(control, WM_TIMER, SpinArrowsTimerId, 0);
}

void SpinArrowsTimer(HWND control, HWND owner, UINT_PTR timerId, SpinArrowsState* state)
{
    if (timerId != SpinArrowsTimerId || GetCapture() != control || state->which < 0)
        return;
    // A timer message carries no point. The position is in screen coordinates, which can be
    // negative with several monitors, hence the signed macros.
    const DWORD position = GetMessagePos();
    POINT point = { GET_X_LPARAM(position), GET_Y_LPARAM(position) };
    ScreenToClient(control, &point);
    const RECT& arrow = state->which == 0 ? state->up : state->down;
    const BOOL inside = PtInRect(&arrow, point);
    if (inside != state->drawnPressed) {
        HDC dc = GetDC(control);
        DrawArrow(dc, arrow, state->which, inside ? Look3DPressed : 0);
        ReleaseDC(control, dc);
        state->drawnPressed = inside;
    }
    // Off the arrow the timer keeps running without sending, so the steps resume when the pointer
    // returns.
    if (inside)
        SendScroll(owner, control, state->which == 0 ? SB_LINEUP : SB_LINEDOWN);
    // The interval goes from 0 to 500 to 100 and then stays; setting the same timer id replaces
    // the running timer.
    if (state->interval != 100) {
        state->interval = state->interval == 0 ? 500 : 100;
        SetTimer(control, SpinArrowsTimerId, state->interval, nullptr);
    }
}

void SpinArrowsMouseMove(HWND control, HWND owner, POINT point, SpinArrowsState* state)
{
    if (!g_arrowCursor)
        g_arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    if (!g_dragCursor)
        g_dragCursor = LoadCursor(LibGetResourceInstance(), MAKEINTRESOURCE(IDC_SPIN_DRAG));
    // A host without the drag cursor keeps the arrow rather than no cursor at all.
    HCURSOR dragCursor = g_dragCursor ? g_dragCursor : g_arrowCursor;
    if (state->dragging) {
        SetCursor(dragCursor);
        // At least 1, so a flat strip cannot cause a division by zero. With a strip 5 high, half
        // is 2, and a move of 7 pixels down gives step 3.
        const int half = std::max(1, int(state->middle.bottom - state->middle.top) / 2);
        const int step = (point.y - state->dragStart.y) / half;
        if (step != state->dragStep) {
            const int moved = step - state->dragStep;
            state->dragStep = step;
            // Going from step 1 to 4 sends one SB_LINEDOWN with 2 in the high word, the steps
            // beyond the first.
            SendScroll(owner, control, moved > 0 ? SB_LINEDOWN : SB_LINEUP, (moved > 0 ? moved : -moved) - 1);
            if (state->endScrollAfterDragStep)
                SendScroll(owner, control, SB_ENDSCROLL);
        }
    } else if (GetCapture() != control) {
        SetCursor(PtInRect(&state->middle, point) ? dragCursor : g_arrowCursor);
    }
}

void SpinArrowsMouseUp(HWND control, HWND owner, SpinArrowsState* state)
{
    if (GetCapture() == control) {
        ReleaseCapture();
        KillTimer(control, SpinArrowsTimerId);
        // One SB_ENDSCROLL ends a press or a drag: a second one would end the owner's scroll twice.
        SendScroll(owner, control, SB_ENDSCROLL);
    }
    state->dragging = FALSE;
    state->which = -1;
    state->interval = 0;
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

void SpinArrowsPaint(HWND control, const RECT* controlRect)
{
    RECT r = *controlRect, up, middle, down;
    SpinArrowsLayout(&r, &up, &middle, &down);
    HDC dc = GetDC(control);
    if (IsWindowEnabled(control)) {
        DrawArrow(dc, up, 0, 0);
        DrawArrow(dc, down, 1, 0);
        // Drawn after the arrows, so the strip covers the edge rows it shares with them.
        DrawStrip(dc, middle, 1, 1);
    } else {
        FillRect(dc, &middle, Brush(GetButtonShadowBrush(), COLOR_BTNSHADOW));
        DrawArrow(dc, up, 0, Look3DDisabled);
        DrawArrow(dc, down, 1, Look3DDisabled);
        // With dy 0 the frame colour shows only at the left and right edges.
        DrawStrip(dc, middle, 1, 0);
    }
    ReleaseDC(control, dc);
}
