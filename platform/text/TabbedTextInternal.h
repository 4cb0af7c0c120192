// The platform's own side of TabbedText.h, for its areas and its tests only; clients use the API
// that TabbedText.h declares.
#pragma once

#include <vector>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Paint.h"
#include "platform/text/TabbedText.h"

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
