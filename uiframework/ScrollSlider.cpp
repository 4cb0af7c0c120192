/*
 * Implements a slider window class with a coloured bar, a scale of ticks and a bitmap thumb,
 * horizontal or vertical by style. Range, position and colours live in the window's extra bytes,
 * so each slider keeps its own. Mouse and keys do not move the thumb: they send WM_HSCROLL or
 * WM_VSCROLL to the parent, which has to answer with ScrollSliderSetPos for it to move. Drawing
 * and dragging both start from LayoutOf, so they agree on where the track lies.
 */
#include "uiframework/ScrollSlider.h"

#include <algorithm>

#include "platform/win32.h"
#include "uiframework/ControlIds.h"
#include "uiframework/ScrollSliderScale.h"
#include "utilities/config.h"
#include "utilities/libgdi.h"
#include "utilities/uiservices.h"

namespace {

constexpr char kClassName[] = "PLM60_ScrollSlider";
constexpr DWORD kFaceFill = 0xBA0B09; // D | (P & ~S): the brush where the source is black

// Shared by all scroll sliders.
HBITMAP g_thumb = nullptr;
// Pixels from the press point to the thumb's centre, set by OnPress and added by SendDrag. One
// variable can serve all sliders because just one window holds the mouse capture at a time.
int g_grab = 0;

bool IsVertical(HWND window)
{
    return (GetWindowLong(window, GWL_STYLE) & SSLS_VERTICAL) != 0;
}

int Get(HWND window, int offset)
{
    return int(GetWindowLong(window, offset));
}

// The client size less the pixel on the cross side, the metrics and the track's ends.
struct Layout {
    int width = 0, height = 0; // the reduced client area
    ScrollSliderMetrics m;
    int trackStart = 0, trackEnd = 0; // along the long axis, from the left or the top
    int Length() const { return trackEnd - trackStart; }
};

Layout LayoutOf(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    Layout l;
    l.width = client.right;
    l.height = client.bottom;
    const bool vertical = IsVertical(window);
    if (vertical)
        --l.width;
    else
        --l.height;
    l.m = ScrollSliderMeasure(vertical ? l.width : l.height);
    const int along = vertical ? l.height : l.width;
    // Half a thumb is kept free at both ends, so a thumb centred on either end of the track stays
    // inside the window.
    l.trackStart = l.m.half;
    l.trackEnd = along - l.m.half;
    return l;
}

// The thumb's pixel along the long axis (from the left or the top).
int ThumbPixel(HWND window, const Layout& l, int value)
{
    const int minimum = Get(window, SSL_MINIMUM), maximum = Get(window, SSL_MAXIMUM);
    if (IsVertical(window)) { // counted down from the top, drawn one pixel higher
        const int span = maximum - minimum;
        // The maximum is at the top. For a range 0 to 100, a 200 pixel track from 8 and value 75:
        // 8 + 200 * 25 / 100 - 1 = 57. The 64-bit product keeps the multiplication from
        // overflowing, and an empty range skips the division.
        return l.trackStart + (span == 0 ? 0 : int(int64_t(l.Length()) * (maximum - value) / span)) - 1;
    }
    return l.trackStart + ScrollSliderPixel(minimum, maximum, l.Length(), value);
}

RECT ThumbRect(HWND window, const Layout& l, int value)
{
    const int c = ThumbPixel(window, l, value), across = l.m.bar + 2;
    if (IsVertical(window))
        return RECT { across, c - l.m.along / 2, across + l.m.cross, c - l.m.along / 2 + l.m.along };
    return RECT { c - l.m.along / 2, across, c - l.m.along / 2 + l.m.along, across + l.m.cross };
}

// Sends the message a standard scroll bar would, with the slider's handle in lParam. value has 16
// bits, so for a range with negative values the parent must read it as a signed short.
void SendToParent(HWND window, WORD code, WORD value)
{
    SendMessage(GetParent(window), IsVertical(window) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, value),
        LPARAM(window));
}

void SendDrag(HWND window, POINT point)
{
    const int minimum = Get(window, SSL_MINIMUM), maximum = Get(window, SSL_MAXIMUM);
    const Layout l = LayoutOf(window);
    if (maximum == minimum || l.Length() <= 0)
        return;
    // Distance from the minimum's end: upward from the bottom for a vertical slider, rightward
    // from the left otherwise.
    const int offset = IsVertical(window) ? l.trackEnd - point.y : point.x + g_grab - l.trackStart;
    SendToParent(window, SB_THUMBTRACK, WORD(ScrollSliderValueAt(minimum, maximum, l.Length(), offset)));
}

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    RECT r = { left, top, right, bottom };
    HBRUSH brush = CreateSolidBrush(colour);
    // CreateSolidBrush can fail; a stock brush then stands in and, unlike a created one, is not
    // deleted.
    FillRect(dc, &r, brush ? brush : HBRUSH(GetStockObject(WHITE_BRUSH)));
    if (brush)
        DeleteObject(brush);
}

void Triangle(HDC dc, POINT a, POINT b, POINT c, int stock)
{
    const POINT points[3] = { a, b, c };
    HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(stock));
    Polygon(dc, points, 3);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
}

// Forty bands along the bar, band i of each colour function.
template <typename Colour> void Bands(HDC dc, const RECT& r, bool vertical, bool topIsFirst, Colour colour)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    for (int i = 0; i < 40; ++i) {
        if (vertical) {
            // Counted from the bottom, the last band starts at r.top - 1, a row that DrawBar's
            // frame later covers.
            const int y = topIsFirst ? r.top + i * h / 40 : r.bottom - (i + 1) * h / 40 - 1;
            FillBox(dc, r.left, y, r.right, std::min<LONG>(r.bottom, y + h / 40 + 1), colour(i));
        } else {
            // Placed from the full width, so rounding does not build up: at w = 100 the bands
            // start at 0, 2, 5, 7 and are 3 wide, overlapping where the step is 2 so that no gap
            // shows.
            const int x = r.left + i * w / 40;
            FillBox(dc, x, r.top, std::min<LONG>(r.right, x + w / 40 + 1), r.bottom, colour(i));
        }
    }
}

void DrawBar(HWND window, HDC dc, const Layout& l)
{
    const bool vertical = IsVertical(window);
    RECT bar = vertical ? RECT { 0, l.trackStart, l.m.bar, l.trackEnd }
                        : RECT { l.trackStart, 0, l.trackEnd, l.m.bar };
    RECT inner = bar;
    InflateRect(&inner, -1, -1);
    const COLORREF first = COLORREF(Get(window, SSL_FIRST_COLOUR)),
                   second = COLORREF(Get(window, SSL_SECOND_COLOUR));
    auto ramp = [&](COLORREF from, COLORREF to) {
        // A vertical bar has the "to" colour at the top.
        Bands(dc, inner, vertical, false, [&](int i) { return ScrollSliderRampBand(from, to, i); });
    };
    switch (ScrollSliderBarOf(BYTE(GetWindowLong(window, GWL_STYLE) & 0xFF))) {
    case ScrollSliderBar::Ramp:
        ramp(first, second);
        break;
    case ScrollSliderBar::BlackToWhite:
        ramp(RGB(0, 0, 0), RGB(255, 255, 255));
        break;
    case ScrollSliderBar::BlackToRed:
        ramp(RGB(0, 0, 0), RGB(255, 0, 0));
        break;
    case ScrollSliderBar::BlackToGreen:
        ramp(RGB(0, 0, 0), RGB(0, 255, 0));
        break;
    case ScrollSliderBar::BlackToBlue:
        ramp(RGB(0, 0, 0), RGB(0, 0, 255));
        break;
    case ScrollSliderBar::GreyToBlue:
        ramp(RGB(128, 128, 128), RGB(0, 0, 255));
        break;
    case ScrollSliderBar::GreyPair: {
        const int w = inner.right - inner.left, middle = (inner.top + inner.bottom) / 2;
        for (int i = 0; i < 40; ++i) {
            const int x = inner.left + i * w / 40, x1 = std::min<LONG>(inner.right, x + w / 40 + 1);
            // The halves start at mid grey and part: up runs from 128 to 255, down from 127 to 0,
            // as 39 * 255 / 78 is 127.
            const int up = 128 + i * 255 / 78, down = 127 - i * 255 / 78;
            FillBox(dc, x, inner.top, x1, middle, RGB(up, up, up));
            FillBox(dc, x, middle, x1, inner.bottom, RGB(down, down, down));
        }
        break;
    }
    case ScrollSliderBar::Hue:
        // Vertically the argument falls from 3600 at the top to 0 at the bottom; horizontally it
        // rises from 0 at the left. Dividing by 39 makes the last of the 40 bands hit the end
        // value.
        Bands(dc, inner, vertical, true,
            [&](int i) { return ScrollSliderHue(vertical ? 3600 - i * 3600 / 39 : i * 3600 / 39); });
        break;
    case ScrollSliderBar::OneWedge:
        FillBox(dc, inner.left, inner.top, inner.right, inner.bottom, RGB(255, 255, 255));
        Triangle(dc, POINT { inner.left, inner.top }, POINT { inner.left, inner.bottom },
            POINT { inner.right, (inner.top + inner.bottom) / 2 }, BLACK_BRUSH);
        break;
    case ScrollSliderBar::TwoWedges: {
        const int middle = (inner.top + inner.bottom) / 2;
        // White narrows to the right along the top and black along the bottom, with the grey
        // widening between them.
        FillBox(dc, inner.left, inner.top, inner.right, inner.bottom, RGB(128, 128, 128));
        Triangle(dc, POINT { inner.left, inner.top }, POINT { inner.left, middle },
            POINT { inner.right, inner.top }, WHITE_BRUSH);
        Triangle(dc, POINT { inner.left, inner.bottom }, POINT { inner.left, middle },
            POINT { inner.right, inner.bottom }, BLACK_BRUSH);
        break;
    }
    }
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    FrameRect(dc, &bar, frame ? frame : HBRUSH(GetStockObject(BLACK_BRUSH)));
    if (frame)
        DeleteObject(frame);
}

void DrawScale(HWND window, HDC dc, const Layout& l)
{
    const bool vertical = IsVertical(window);
    const int start = l.m.bar + 1, depth = (vertical ? l.width : l.height) - start;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ previous = SelectObject(dc, pen ? HGDIOBJ(pen) : GetStockObject(BLACK_PEN));
    for (const ScrollSliderTick& tick :
        ScrollSliderTicks(Get(window, SSL_MINIMUM), Get(window, SSL_MAXIMUM), l.Length(), depth)) {
        if (vertical) {
            // The extra pixel matches the one in ThumbPixel, so a tick at offset 0 meets the
            // thumb's centre for the minimum, at trackEnd - 1.
            const int y = l.trackEnd - tick.offset - 1;
            MoveToEx(dc, start, y, nullptr);
            LineTo(dc, start + tick.depth, y);
        } else {
            const int x = l.trackStart + tick.offset;
            MoveToEx(dc, x, start, nullptr);
            LineTo(dc, x, start + tick.depth);
        }
    }
    SelectObject(dc, previous);
    if (pen)
        DeleteObject(pen);
}

void DrawThumb(HWND window, HDC dc, const Layout& l)
{
    // Loaded on first use and kept. After a failed load this paint shows no thumb and the next one
    // tries again.
    if (!g_thumb)
        g_thumb = LoadBitmap(LibGetResourceInstance(), MAKEINTRESOURCE(IDB_SCROLLSLIDER_THUMB));
    if (!g_thumb)
        return;
    const RECT r = ThumbRect(window, l, Get(window, SSL_POSITION));
    // The bitmap's rows are 16 pixels apart: 0 and 16 hold the horizontal thumbs, 32 and 48 the
    // vertical ones, the second of each pair for a thumb 15 long.
    const int row = (IsVertical(window) ? 32 : 0) + (l.m.along == 15 ? 16 : 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC cells = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(cells, g_thumb);
    // The AND blackens the pixels where the cell at 32 is black, and the next blit fills just
    // those with the button face brush. The last two blits clear the pixels black in the cell at
    // 16 and then OR in the cell at 0.
    BitBlt(dc, r.left, r.top, w, h, cells, 32, row, SRCAND);
    HGDIOBJ brush = SelectObject(dc, GetButtonFaceBrush());
    BitBlt(dc, r.left, r.top, w, h, cells, 32, row, kFaceFill);
    SelectObject(dc, brush);
    BitBlt(dc, r.left, r.top, w, h, cells, 16, row, SRCAND);
    BitBlt(dc, r.left, r.top, w, h, cells, 0, row, SRCPAINT);
    // A bitmap can be selected into one DC at a time, so g_thumb must be let go for the next
    // paint.
    SelectObject(cells, previous);
    DeleteDC(cells);
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const Layout l = LayoutOf(window);
    const RECT bar = IsVertical(window) ? RECT { 0, l.trackStart, l.m.bar, l.trackEnd }
                                        : RECT { l.trackStart, 0, l.trackEnd, l.m.bar };
    RECT meet;
    // Moving the thumb invalidates just the strip beyond the bar, so this test spares a drag the
    // redrawing of the bands.
    if (IntersectRect(&meet, &bar, &paint.rcPaint))
        DrawBar(window, dc, l);
    // With an empty range only the bar shows. The thumb comes after the ticks because it covers
    // them.
    if (Get(window, SSL_MAXIMUM) != Get(window, SSL_MINIMUM)) {
        DrawScale(window, dc, l);
        DrawThumb(window, dc, l);
    }
    EndPaint(window, &paint);
}

void OnPress(HWND window, POINT point)
{
    // Capture keeps the drag going when the pointer leaves the window.
    SetCapture(window);
    SetFocus(window);
    g_grab = 0;
    if (!IsVertical(window)) {
        const Layout l = LayoutOf(window);
        const int centre = ThumbPixel(window, l, Get(window, SSL_POSITION));
        // Grabbing the thumb off centre must not make it jump: pressed at 103 with the centre at
        // 100, g_grab is -3 and SendDrag works from 100. A press elsewhere, or on a vertical
        // slider, uses the pointer's own place.
        if (point.x >= centre - l.m.half && point.x <= centre + l.m.half)
            g_grab = centre - point.x;
    }
    SendDrag(window, point);
}

// The codes do not depend on the orientation, and code is left untouched for other keys.
bool KeyCode(WPARAM key, WORD* code)
{
    switch (key) {
    case VK_PRIOR:
        *code = SB_PAGEUP;
        return true;
    case VK_NEXT:
        *code = SB_PAGEDOWN;
        return true;
    case VK_END:
        *code = SB_BOTTOM;
        return true;
    case VK_HOME:
        *code = SB_TOP;
        return true;
    case VK_UP:
    case VK_RIGHT:
        *code = SB_LINEUP;
        return true;
    case VK_LEFT:
    case VK_DOWN:
        *code = SB_LINEDOWN;
        return true;
    }
    return false;
}

LRESULT CALLBACK ScrollSliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_CREATE: {
        ScrollSliderSetRange(window, 0, 100, FALSE);
        ScrollSliderSetPos(window, 0, FALSE);
        ScrollSliderSetColors(window, RGB(0, 0, 0), RGB(255, 255, 255), FALSE);
        if (IsVertical(window)) {
            // Room for the thumb to reach both ends.
            const CREATESTRUCT* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            const int half = LayoutOf(window).m.half;
            // With cy 100 and half 8, a borderless window moves up 8 and becomes 115 high, leaving
            // a track of 115 - 16 = 99.
            SetWindowPos(window, nullptr, create->x, create->y - half, create->cx, create->cy + 2 * half - 1,
                SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_DESTROY:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYUP:
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between controls.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        WORD code = 0;
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) {
            SetFocus(GetParent(window));
            SendMessage(GetParent(window), WM_KEYDOWN, wParam, lParam);
        } else if (KeyCode(wParam, &code)) {
            SendToParent(window, code, 0);
        }
        return 0;
    }
    case WM_SYSKEYDOWN:
        SetFocus(GetParent(window));
        return SendMessage(GetParent(window), WM_SYSKEYDOWN, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        MessageBeep(0);
        OnPress(window, point);
        return 0;
    case WM_LBUTTONDOWN:
        OnPress(window, point);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == window)
            SendDrag(window, point);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window) {
            // Released before the final message, so the parent handles it with the mouse already
            // free.
            ReleaseCapture();
            SendDrag(window, point);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Beeps and answers true for a null handle; the functions below that take a slider call it first
// and then give up.
bool Refuse(HWND window)
{
    if (window)
        return false;
    MessageBeep(0);
    return true;
}

} // namespace

BOOL RegisterScrollSliderClass(HINSTANCE instance)
{
    WNDCLASS wc {};
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = ScrollSliderProc;
    // Room for five 4-byte values: minimum, maximum, position and two colours.
    wc.cbWndExtra = 20;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Windows takes a system colour index plus one in place of a class brush.
    wc.hbrBackground = HBRUSH(INT_PTR((CfgGet3DLook() ? COLOR_BTNFACE : COLOR_WINDOW) + 1));
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) ? 1 : 0;
}

BOOL UnregisterScrollSliderClass(HINSTANCE instance)
{
    return UnregisterClass(kClassName, instance);
}

// The position is not brought into the new range. Without redraw the screen keeps the old look
// until the next paint.
void ScrollSliderSetRange(HWND slider, int minimum, int maximum, BOOL redraw)
{
    if (Refuse(slider))
        return;
    SetWindowLong(slider, SSL_MINIMUM, minimum);
    SetWindowLong(slider, SSL_MAXIMUM, maximum);
    if (redraw) {
        InvalidateRect(slider, nullptr, TRUE);
        UpdateWindow(slider);
    }
}

// Stores the position as given, without clamping it or telling the parent, so the parent can call
// this from its scroll handler without a loop. Answers the position before the call.
int ScrollSliderSetPos(HWND slider, int position, BOOL redraw)
{
    if (Refuse(slider))
        return 0;
    const int previous = Get(slider, SSL_POSITION);
    if (position == previous)
        return previous;
    SetWindowLong(slider, SSL_POSITION, position);
    if (redraw) {
        const Layout l = LayoutOf(slider);
        const RECT old = ThumbRect(slider, l, previous);
        HDC dc = GetDC(slider);
        FillRect(dc, &old, GetButtonFaceBrush());
        ReleaseDC(slider, dc);
        const int a = ThumbPixel(slider, l, previous), b = ThumbPixel(slider, l, position);
        // One strip covers the old and the new thumb: centres 50 and 80 with half 8 give 41 to 90.
        // It starts past the bar, which Paint then leaves alone.
        const int low = std::min(a, b) - (l.m.half + 1), high = std::max(a, b) + l.m.half + 2;
        RECT client;
        GetClientRect(slider, &client);
        const RECT strip = IsVertical(slider) ? RECT { l.m.bar + 1, low, client.right, high }
                                              : RECT { low, l.m.bar + 1, high, client.bottom };
        InvalidateRect(slider, &strip, TRUE);
        UpdateWindow(slider);
    }
    return previous;
}

void ScrollSliderSetColors(HWND slider, COLORREF first, COLORREF second, BOOL redraw)
{
    if (Refuse(slider))
        return;
    SetWindowLong(slider, SSL_FIRST_COLOUR, LONG(first));
    SetWindowLong(slider, SSL_SECOND_COLOUR, LONG(second));
    if (redraw) {
        InvalidateRect(slider, nullptr, TRUE);
        UpdateWindow(slider);
    }
}

void ScrollSliderGetRange(HWND slider, int* minimum, int* maximum)
{
    // On a null slider the outputs stay unset, so callers should initialise them.
    if (Refuse(slider))
        return;
    if (minimum)
        *minimum = Get(slider, SSL_MINIMUM);
    if (maximum)
        *maximum = Get(slider, SSL_MAXIMUM);
}

int ScrollSliderGetPos(HWND slider)
{
    // This 0 cannot be told from a real position of 0.
    if (Refuse(slider))
        return 0;
    return Get(slider, SSL_POSITION);
}
