// The "msctls_trackbar32" control: a channel across the window with a thumb at the position.
#include <algorithm>

#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/CommonControlClasses.h"
#include "platform/raster/raster.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // Travel, ThumbRect and PositionAt must share these pixel sizes, or a dragged thumb would
    // drift away from the pointer.
    constexpr int ThumbWidth = 10;
    constexpr int ChannelHeight = 4;
    constexpr int Margin = 2;

    // One per window, made in WM_NCCREATE and freed in WM_NCDESTROY. SetRange, MoveTo and
    // TBM_SETPOS keep minimum <= position <= maximum, so ThumbRect stays within the travel.
    struct TrackbarState {
        LONG minimum = 0;
        LONG maximum = 100;
        LONG position = 0;
        // Zero or less means unset; PageSize then derives a page from the range.
        LONG page = 0;
        // True from a press on the thumb until the button goes up or the capture is lost.
        bool dragging = false;
    };

    LONG Clamped(const TrackbarState& s, LONG position)
    {
        // The upper bound is raised to the minimum because std::clamp is undefined when low
        // exceeds high.
        return std::clamp(position, s.minimum, std::max(s.minimum, s.maximum));
    }

    // The span of x the thumb's left edge travels: from Margin to the right end.
    int Travel(HWND bar)
    {
        RECT client;
        GetClientRect(bar, &client);
        // A client width of 114 leaves 114 - 4 - 10 = 100; a window too narrow for the thumb gives
        // 0.
        return std::max<int>(0, int(client.right) - 2 * Margin - ThumbWidth);
    }

    RECT ThumbRect(HWND bar, const TrackbarState& s)
    {
        RECT client;
        GetClientRect(bar, &client);
        const LONG span = s.maximum - s.minimum;
        // The product is widened to 64 bits because travel times position can pass 32. With travel
        // 100 and range 0 to 50, position 20 gives x = 2 + 100 * 20 / 50 = 42. An empty range
        // keeps the thumb at the left and avoids dividing by zero.
        const int x = Margin + (span > 0 ? int(int64_t(Travel(bar)) * (s.position - s.minimum) / span) : 0);
        return RECT { x, client.top + Margin, x + ThumbWidth, client.bottom - Margin };
    }

    // The inverse of ThumbRect, with x taken as the thumb's centre.
    LONG PositionAt(HWND bar, const TrackbarState& s, int x)
    {
        const int travel = Travel(bar);
        const LONG span = s.maximum - s.minimum;
        if (travel <= 0 || span <= 0)
            return s.minimum;
        // While the mouse is captured x may lie outside the window, even below zero, so the offset
        // is held within the travel.
        const int offset = std::clamp(x - Margin - ThumbWidth / 2, 0, travel);
        // Half the travel is added to round to the nearest position: with travel 100 and range 0
        // to 50, x = 48 gives offset 41 and (2050 + 50) / 100 = 21.
        return s.minimum + LONG((int64_t(offset) * span + travel / 2) / travel);
    }

    void Paint(HWND bar, const TrackbarState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(bar, &ps);
        RECT client;
        GetClientRect(bar, &client);
        // The whole client area is filled here because WM_ERASEBKGND paints nothing.
        FillRect(dc, &client, ControlBrush(bar, bar, dc, WM_CTLCOLORSTATIC));
        const int middle = int(client.bottom) / 2;
        RECT channel { Margin, middle - ChannelHeight / 2, client.right - Margin,
            middle + ChannelHeight / 2 };
        DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
        // The thumb is drawn after the channel so that it covers it.
        RECT thumb = ThumbRect(bar, s);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
        if (GetFocus() == bar) {
            RECT focus = client;
            DrawFocusRect(dc, &focus);
        }
        EndPaint(bar, &ps);
    }

    // Moves to the position; when it changed, or always for a code that ends a move, the parent
    // hears the code.
    void MoveTo(HWND bar, TrackbarState& s, LONG position, int code)
    {
        // Clamping comes before the comparison, so a step past either end counts as no move.
        position = Clamped(s, position);
        const bool moved = position != s.position;
        // Stored before the parent is told, so TBM_GETPOS in its handler gives the new position.
        s.position = position;
        if (moved)
            InvalidateRect(bar, nullptr, TRUE);
        if (moved || code == TB_ENDTRACK || code == TB_THUMBPOSITION) {
            // The two thumb codes carry the position in the high word, which holds 16 bits;
            // TBM_GETPOS returns the full value.
            const WPARAM wParam = code == TB_THUMBTRACK || code == TB_THUMBPOSITION
                ? MAKEWPARAM(code, WORD(position))
                : WPARAM(code);
            SendMessage(GetParent(bar), WM_HSCROLL, wParam, LPARAM(bar));
        }
    }

    LONG PageSize(const TrackbarState& s)
    {
        // A fifth of the range, but at least 1: 0 to 100 gives 20, and 0 to 3 gives 1 so that
        // paging still moves.
        return s.page > 0 ? s.page : std::max<LONG>(1, (s.maximum - s.minimum) / 5);
    }

    // A handled key ends with TB_ENDTRACK even at the end of the range, where MoveTo sends
    // nothing. Targets outside the range are left for MoveTo to clamp.
    void OnKey(HWND bar, TrackbarState& s, WPARAM key)
    {
        switch (key) {
        case VK_LEFT:
        case VK_UP:
            MoveTo(bar, s, s.position - 1, TB_LINEUP);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            MoveTo(bar, s, s.position + 1, TB_LINEDOWN);
            break;
        case VK_PRIOR:
            MoveTo(bar, s, s.position - PageSize(s), TB_PAGEUP);
            break;
        case VK_NEXT:
            MoveTo(bar, s, s.position + PageSize(s), TB_PAGEDOWN);
            break;
        case VK_HOME:
            MoveTo(bar, s, s.minimum, TB_TOP);
            break;
        case VK_END:
            MoveTo(bar, s, s.maximum, TB_BOTTOM);
            break;
        default:
            // Returning here keeps unhandled keys from sending TB_ENDTRACK.
            return;
        }
        SendMessage(GetParent(bar), WM_HSCROLL, TB_ENDTRACK, LPARAM(bar));
    }

    void SetRange(HWND bar, TrackbarState& s, LONG minimum, LONG maximum, BOOL redraw)
    {
        s.minimum = minimum;
        // A maximum below the minimum is raised to it: 10 and 5 become the empty range 10 to 10.
        s.maximum = std::max(minimum, maximum);
        // Needs the new bounds, so it follows them. The parent is not told when the position is
        // pulled in.
        s.position = Clamped(s, s.position);
        if (redraw)
            InvalidateRect(bar, nullptr, TRUE);
    }

    LRESULT CALLBACK TrackbarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            SetWindowLongPtr(bar, 0, LONG_PTR(new TrackbarState));
            return DefWindowProc(bar, message, wParam, lParam);
        }
        TrackbarState* state = ControlState<TrackbarState>(bar);
        // Messages can arrive before WM_NCCREATE and after WM_NCDESTROY, when there is no state.
        if (!state)
            return DefWindowProc(bar, message, wParam, lParam);
        TrackbarState& s = *state;
        switch (message) {
        case WM_NCDESTROY:
            // The slot is cleared before the delete, so a later message finds no state instead of
            // a freed one.
            SetWindowLongPtr(bar, 0, 0);
            delete state;
            return DefWindowProc(bar, message, wParam, lParam);
        case WM_PAINT:
            Paint(bar, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            InvalidateRect(bar, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // Makes the dialog manager hand the arrow keys to this window instead of moving the
            // focus with them.
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN: {
            if (GetWindowLong(bar, GWL_STYLE) & WS_TABSTOP)
                SetFocus(bar);
            const POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            const RECT thumb = ThumbRect(bar, s);
            // Only x is tested, so a press above or below the thumb still grabs it.
            if (point.x >= thumb.left && point.x < thumb.right) {
                s.dragging = true;
                // The capture keeps the moves coming when the pointer leaves the window.
                SetCapture(bar);
            } else if (point.x < thumb.left) {
                MoveTo(bar, s, s.position - PageSize(s), TB_PAGEUP);
                SendMessage(GetParent(bar), WM_HSCROLL, TB_ENDTRACK, LPARAM(bar));
            } else {
                MoveTo(bar, s, s.position + PageSize(s), TB_PAGEDOWN);
                SendMessage(GetParent(bar), WM_HSCROLL, TB_ENDTRACK, LPARAM(bar));
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s.dragging)
                MoveTo(bar, s, PositionAt(bar, s, GET_X_LPARAM(lParam)), TB_THUMBTRACK);
            return 0;
        case WM_LBUTTONUP:
            if (s.dragging) {
                // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED back to this
                // procedure before it returns.
                s.dragging = false;
                ReleaseCapture();
                MoveTo(bar, s, PositionAt(bar, s, GET_X_LPARAM(lParam)), TB_THUMBPOSITION);
                SendMessage(GetParent(bar), WM_HSCROLL, TB_ENDTRACK, LPARAM(bar));
            }
            return 0;
        case WM_CAPTURECHANGED:
            // When the capture is lost in mid-drag, the position stays where the last move put it
            // and the parent hears no end code.
            s.dragging = false;
            return 0;
        case WM_KEYDOWN:
            OnKey(bar, s, wParam);
            return 0;
        case TBM_GETPOS:
            return s.position;
        case TBM_GETRANGEMIN:
            return s.minimum;
        case TBM_GETRANGEMAX:
            return s.maximum;
        case TBM_SETPOS:
            // A position set by message is clamped but not reported to the parent.
            s.position = Clamped(s, LONG(lParam));
            if (wParam)
                InvalidateRect(bar, nullptr, TRUE);
            return 0;
        case TBM_SETRANGE:
            // The ends are signed 16-bit halves, hence the casts through short: 0xFFF6 becomes
            // -10. Wider ranges need the separate minimum and maximum messages.
            SetRange(bar, s, LONG(short(LOWORD(lParam))), LONG(short(HIWORD(lParam))), BOOL(wParam));
            return 0;
        case TBM_SETRANGEMIN:
            // A minimum above the current maximum lifts the maximum with it.
            SetRange(bar, s, LONG(lParam), s.maximum, BOOL(wParam));
            return 0;
        case TBM_SETRANGEMAX:
            SetRange(bar, s, s.minimum, LONG(lParam), BOOL(wParam));
            return 0;
        case TBM_SETPAGESIZE: {
            // Read before the change, so the caller gets the page in effect until now, derived or
            // set.
            const LONG previous = PageSize(s);
            s.page = LONG(lParam);
            return previous;
        }
        case TBM_GETPAGESIZE:
            return PageSize(s);
        default:
            return DefWindowProc(bar, message, wParam, lParam);
        }
    }

} // namespace

void RegisterTrackbarClass()
{
    // A resize repaints the whole window, since thumb and channel depend on its size. The extra
    // bytes hold the state pointer that TrackbarProc stores at offset 0.
    RegisterSystemClass(TRACKBAR_CLASS, TrackbarProc, CS_HREDRAW | CS_VREDRAW, ControlExtraBytes,
        LoadCursor(nullptr, IDC_ARROW), nullptr);
}

} // namespace platform
