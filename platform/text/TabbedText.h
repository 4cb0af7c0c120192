// Text with tabs: TabbedTextOut, and the tab stops DrawText expands tabs to.
// Draws the text with each tab moving to the next stop: with no stops every 8 average character
// widths, with one stop every that many logical units, with several at each of them (measured
// from tabOrigin) and past the last one every 8 average character widths again. An opaque
// background also fills the gaps the tabs leave. Answers the extent, width in the low word and
// height in the high word; 0 on failure.
#pragma once

#include "platform/base/WinTypes.h"

LONG TabbedTextOut(
    HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabStops, int tabOrigin);
#define TabbedTextOutA TabbedTextOut
