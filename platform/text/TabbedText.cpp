/*
 * Splits text at its tabs and measures or draws it piece by piece in logical units. ForEachSegment
 * reports pieces and gaps from left to right, asking TabStops where each tab ends; TabbedWidth
 * keeps the last end it sees, and DrawTabbed passes the pieces to ExtTextOut. TabbedTextOut gives
 * both the same stops, so the extent it answers matches the positions drawn.
 */
#include "platform/text/TabbedText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/base/Rect.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/text/TabbedTextInternal.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/TextOut.h"

namespace platform {

namespace {

    LONG Extent(HDC dc, const char* text, int count)
    {
        SIZE size {};
        if (count > 0)
            GetTextExtentPoint32(dc, text, count, &size);
        return size.cx;
    }

    // +1 when logical y grows down the device, -1 when it grows up.
    LONG DownSign(HDC dc)
    {
        // A distance of 1000 units still shows a direction when the mapping shrinks a single unit
        // to less than a pixel.
        POINT p[2] = { { 0, 0 }, { 0, 1000 } };
        LPtoDP(dc, p, 2);
        return p[1].y >= p[0].y ? 1 : -1;
    }

    // Calls f for each piece of text, even an empty one, and with a null pointer for the gap of
    // each tab. If "ab" is 10 wide, "c" 7 and the stop at 40, "ab\tc" gives (0, 10), a gap (10,
    // 30) and (40, 7) as position and width. Null tabs make the whole text one piece.
    template <class F> void ForEachSegment(const char* text, int count, const TabStops* tabs, HDC dc, F f)
    {
        LONG x = 0;
        int start = 0;
        for (int i = 0; i <= count; ++i) {
            if (i < count && !(tabs && text[i] == '\t'))
                continue;
            LONG width = Extent(dc, text + start, i - start);
            f(x, text + start, i - start, width);
            x += width;
            if (i < count) {
                LONG next = tabs->Next(x);
                f(x, nullptr, 0, next - x);
                x = next;
            }
            start = i + 1;
        }
    }

} // namespace

// Stops are shifted to count from the text's start: with text at x = 100 and a tab origin of 20,
// originOffset is 80 and a stop of 120 is kept as 40. The interval is at least 1, since Next
// divides by it.
TabStops::TabStops(LONG defaultInterval, int count, const INT* stops, LONG originOffset)
    : m_interval(std::max<LONG>(1, defaultInterval))
    , m_base(-originOffset)
{
    if (stops && count == 1 && stops[0] != 0)
        m_interval = std::labs(stops[0]);
    else if (stops && count > 1)
        for (int i = 0; i < count; ++i)
            m_stops.push_back(std::labs(stops[i]) - originOffset);
}

LONG TabStops::Next(LONG position) const
{
    for (LONG stop : m_stops)
        if (stop > position)
            return stop;
    LONG base = m_stops.empty() ? m_base : m_stops.back();
    // The first base + k * interval above position, on either side of base.
    LONG offset = position - base;
    // Division truncates toward zero, so a negative offset is rounded down by hand: interval 8 and
    // offset -3 give -(10 / 8) = -1, and the next stop is base + 0.
    LONG below = offset >= 0 ? offset / m_interval : -((m_interval - 1 - offset) / m_interval);
    return base + (below + 1) * m_interval;
}

LONG TabbedWidth(HDC dc, const char* text, int count, const TabStops* tabs)
{
    LONG end = 0;
    ForEachSegment(text, count, tabs, dc, [&](LONG x, const char*, int, LONG width) { end = x + width; });
    return end;
}

void DrawTabbed(HDC dc, int x, int y, const char* text, int count, const TabStops* tabs, const RECT* clip)
{
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    UINT align = GetTextAlign(dc);
    LONG down = DownSign(dc);
    LONG top = y;
    // TA_BASELINE includes the bit of TA_BOTTOM, so it has to be tested first and with its full
    // mask.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= down * tm.tmAscent;
    else if (align & TA_BOTTOM)
        top -= down * tm.tmHeight;
    bool opaque = GetBkMode(dc) == OPAQUE;
    UINT options = clip ? ETO_CLIPPED : 0;
    ForEachSegment(text, count, tabs, dc, [&](LONG at, const char* segment, int n, LONG width) {
        if (segment) {
            // Takes the caller's y, as ExtTextOut applies the alignment itself; top serves only
            // the gap rectangles.
            ExtTextOut(dc, int(x + at), y, options, clip, segment, UINT(n), nullptr);
            return;
        }
        if (!opaque || width <= 0)
            return;
        RECT gap { LONG(x + at), std::min(top, top + down * tm.tmHeight), LONG(x + at + width),
            std::max(top, top + down * tm.tmHeight) };
        if (clip && !IntersectRect(&gap, &gap, clip))
            return;
        ExtTextOut(dc, 0, 0, ETO_OPAQUE, &gap, nullptr, 0, nullptr);
    });
}

} // namespace platform

LONG TabbedTextOut(
    HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabStops, int tabOrigin)
{
    TEXTMETRIC tm {};
    if (!GetTextMetrics(dc, &tm) || count < 0 || (count && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    platform::TabStops tabs(8 * tm.tmAveCharWidth, tabCount, tabStops, x - tabOrigin);
    LONG width = platform::TabbedWidth(dc, text, count, &tabs);
    platform::DrawTabbed(dc, x, y, text, count, &tabs, nullptr);
    return MAKELONG(width, tm.tmHeight);
}
