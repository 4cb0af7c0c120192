/*
 * Draws drag frames by inverting pixels on the desktop DC, so drawing the same frame a second time
 * erases it. A drag begins with BeginDesktopDrawing, passes the previous frame to each
 * ReplaceDragRect call, and gives the DC back at the end.
 */
#include "uiframework/DragRect.h"

#include <algorithm>

namespace {

void InvertFrame(HDC dc, const CRect& r, CSize borders, HBRUSH brush)
{
    if (r.IsRectEmpty() || borders.cx <= 0 || borders.cy <= 0)
        return;
    HGDIOBJ old = ::SelectObject(dc, brush);
    // Limits the border to just over half the rectangle when that is smaller than the requested
    // width.
    int cx = std::min<int>(borders.cx, r.Width() / 2 + 1);
    int cy = std::min<int>(borders.cy, r.Height() / 2 + 1);
    ::PatBlt(dc, r.left, r.top, r.Width(), cy, PATINVERT);
    ::PatBlt(dc, r.left, r.bottom - cy, r.Width(), cy, PATINVERT);
    // The side strips leave out the corners, which the top and bottom strips have already
    // inverted.
    if (r.Height() > 2 * cy) {
        ::PatBlt(dc, r.left, r.top + cy, cx, r.Height() - 2 * cy, PATINVERT);
        ::PatBlt(dc, r.right - cx, r.top + cy, cx, r.Height() - 2 * cy, PATINVERT);
    }
    ::SelectObject(dc, old);
}

} // namespace

void ReplaceDragRect(HDC dc, const CRect& rect, CSize borders, HBRUSH brush, const CRect& last,
    CSize lastBorders, HBRUSH lastBrush)
{
    if (!dc)
        return;
    // The old frame needs its own borders and brush here, or the inversion would leave traces.
    InvertFrame(dc, last, lastBorders, lastBrush);
    InvertFrame(dc, rect, borders, brush);
}

HBRUSH WhiteDragBrush()
{
    return HBRUSH(::GetStockObject(WHITE_BRUSH));
}

HBRUSH DitherDragBrush()
{
    // Every other pixel, made once and kept for the program's life.
    static HBRUSH brush = [] {
        WORD pattern[8];
        // Rows alternate between 0x5555 and 0xAAAA, which makes a checkerboard.
        for (int i = 0; i < 8; ++i)
            pattern[i] = WORD(0x5555 << (i & 1));
        HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, pattern);
        HBRUSH made = ::CreatePatternBrush(bitmap);
        ::DeleteObject(bitmap);
        return made;
    }();
    return brush;
}

HDC BeginDesktopDrawing(BOOL* locked)
{
    HWND desktop = ::GetDesktopWindow();
    BOOL didLock = ::LockWindowUpdate(desktop);
    if (locked)
        *locked = didLock;
    // While updates are locked, only a DC with the lock flag can draw on the desktop.
    return ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | (didLock ? DCX_LOCKWINDOWUPDATE : 0));
}

void EndBarDesktopDrawing(HWND bar, const CRect& savedClip, HDC dc)
{
    if (::GetCapture() == bar)
        ::ReleaseCapture();
    ::ClipCursor(savedClip.IsRectEmpty() ? nullptr : &savedClip);
    ::LockWindowUpdate(nullptr);
    ::ReleaseDC(::GetDesktopWindow(), dc);
}
