// Text with tabs: TabbedTextOut, and the tab stops DrawText expands tabs to.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

// Draws the text with each tab moving to the next stop: with no stops every 8 average character
// widths, with one stop every that many logical units, with several at each of them (measured
// from tabOrigin) and past the last one every 8 average character widths again. An opaque
// background also fills the gaps the tabs leave. Answers the extent, width in the low word and
// height in the high word; 0 on failure.
LONG TabbedTextOut(
    HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabStops, int tabOrigin);
#define TabbedTextOutA TabbedTextOut

namespace platform {

class DeviceContext;

// Tab stops in logical units, relative to where the text starts.
class TabStops {
public:
    TabStops(LONG defaultInterval, int count, const INT* stops, LONG originOffset);
    // The first stop after `position`.
    LONG Next(LONG position) const;

private:
    LONG m_interval;
    LONG m_base; // where the tab origin lies from the text's start
    std::vector<LONG> m_stops;
};

// The logical width of text in the DC's font with tabs expanded by `tabs` (or drawn as
// characters without), and the drawing of it with the DC's attributes at (x, y) as ExtTextOut
// draws; `clip`, when given, clips the text.
LONG TabbedWidth(HDC dc, const char* text, int count, const TabStops* tabs);
void DrawTabbed(HDC dc, int x, int y, const char* text, int count, const TabStops* tabs, const RECT* clip);

} // namespace platform
