/*
 * Draws a single blinking caret by inverting pixels in its owner's client area. All functions
 * share one CaretState, where drawn must match the screen and hideCount must be zero for the caret
 * to appear. A timer calls Blink to toggle it, while hiding, moving and destroying erase it first.
 */
#include "platform/user/Carets.h"

#include "platform/raster/Bitmap.h"
#include "platform/raster/Blit.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/user/CaretsInternal.h"
#include "platform/user/Painting.h"
#include "platform/user/Timers.h"
#include "platform/user/WindowObject.h"

namespace platform {

namespace {

    // The caret's blink timer uses an id applications do not.
    constexpr UINT_PTR CaretTimerId = 0xFFFF0001;

    // hideCount starts at 1, so a new caret stays hidden until the first ShowCaret.
    struct CaretState {
        HWND owner = nullptr;
        int width = 0;
        int height = 0;
        POINT pos {};
        int hideCount = 1;
        bool drawn = false;
        UINT blinkTime = 530;
        UINT_PTR timer = 0;
    };

    CaretState& Caret()
    {
        static CaretState state;
        return state;
    }

    // Inverting the same rectangle twice restores it, so this both draws and erases. Position and
    // size must not change between the two.
    void Invert()
    {
        auto& c = Caret();
        HDC dc = GetDC(c.owner);
        PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
        ReleaseDC(c.owner, dc);
        c.drawn = !c.drawn;
    }

    void Erase()
    {
        if (Caret().drawn)
            Invert();
    }

    void CALLBACK Blink(HWND, UINT, UINT_PTR, DWORD)
    {
        auto& c = Caret();
        // An owner that is no longer live ends the blinking, since there is nothing left to draw
        // on.
        if (!c.owner || !IsLiveWindow(c.owner)) {
            KillTimer(nullptr, c.timer);
            c.timer = 0;
            return;
        }
        // A hidden caret that is still drawn gets erased, but not drawn again.
        if (c.hideCount == 0 || c.drawn)
            Invert();
    }

    void Restart()
    {
        auto& c = Caret();
        if (c.timer)
            KillTimer(nullptr, c.timer);
        c.timer = SetTimer(nullptr, CaretTimerId, c.blinkTime, Blink);
    }

} // namespace

void HideCaretForPaint(HWND window)
{
    if (Caret().owner == window)
        HideCaret(window);
}

void ShowCaretAfterPaint(HWND window)
{
    if (Caret().owner == window)
        ShowCaret(window);
}

void ForgetCaretOwner(HWND window)
{
    auto& c = Caret();
    if (c.owner != window)
        return;
    if (c.timer)
        KillTimer(nullptr, c.timer);
    // Resets everything but the blink time, which outlives the caret. Nothing is erased here, so
    // DestroyCaret does that beforehand.
    c = CaretState { nullptr, 0, 0, {}, 1, false, c.blinkTime, 0 };
}

bool CaretDrawn(RECT& where)
{
    auto& c = Caret();
    where = RECT { c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height };
    return c.owner && c.drawn;
}

} // namespace platform

using namespace platform;

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height)
{
    if (!LookupWindow(window))
        return FALSE;
    DestroyCaret();
    auto& c = Caret();
    // The value 1 is a marker and not a bitmap, so it must not reach GetObject.
    if (bitmap && bitmap != HBITMAP(1)) {
        BITMAP info {};
        if (GetObject(bitmap, sizeof info, &info)) {
            width = info.bmWidth;
            height = info.bmHeight;
        }
    }
    c.owner = window;
    c.width = width > 0 ? width : 1;
    c.height = height > 0 ? height : 1;
    c.pos = POINT {};
    c.hideCount = 1;
    c.drawn = false;
    Restart();
    return TRUE;
}

BOOL DestroyCaret()
{
    auto& c = Caret();
    if (!c.owner)
        return FALSE;
    if (IsLiveWindow(c.owner))
        Erase();
    ForgetCaretOwner(c.owner);
    return TRUE;
}

BOOL HideCaret(HWND window)
{
    auto& c = Caret();
    if (!c.owner || (window && window != c.owner))
        return FALSE;
    // Only the step from 0 to 1 erases; deeper calls just count.
    if (c.hideCount++ == 0)
        Erase();
    return TRUE;
}

BOOL ShowCaret(HWND window)
{
    auto& c = Caret();
    if (!c.owner || (window && window != c.owner) || c.hideCount == 0)
        return FALSE;
    // Two hides need two shows: 2 to 1 does nothing, 1 to 0 draws at once and starts a full blink
    // period.
    if (--c.hideCount == 0) {
        Invert();
        Restart();
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    auto& c = Caret();
    if (!c.owner)
        return FALSE;
    if (c.pos.x == x && c.pos.y == y)
        return TRUE;
    bool wasDrawn = c.drawn;
    // Has to come before the position changes, or the old pixels would stay inverted.
    Erase();
    c.pos = POINT { x, y };
    // A visible caret is redrawn even if it was in its dark phase, so it stays in sight while
    // moving.
    if (wasDrawn || c.hideCount == 0) {
        Invert();
        Restart();
    }
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    if (!point || !Caret().owner)
        return FALSE;
    *point = Caret().pos;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return Caret().blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    Caret().blinkTime = milliseconds;
    // Restarting applies the new interval at once; without a timer it waits for the next Restart.
    if (Caret().timer)
        Restart();
    return TRUE;
}
