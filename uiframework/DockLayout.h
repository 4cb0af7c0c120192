// The dock layout: one pass over all toolbars of a frame, by side and row. After loading it docks
// each bar at its saved place row by row (or floats it at its saved point); after a change it moves
// every docked bar pushed past the far end of its side into a new row.
#pragma once

#include <vector>

#include "platform/framework.h"

class WTovikToolBar;
struct FrameToolBars;

// Placement source: 1 the loaded placement, 0 the live one.
UINT GetPlacementDockId(WTovikToolBar* bar, int mode);
CRect GetPlacementRect(WTovikToolBar* bar, int mode);
// The rectangle with x and y exchanged.
CRect TransposeRect(const CRect& rect);

class DockRow {
public:
    explicit DockRow(BOOL horizontal)
        : m_horizontal(horizontal)
    {
    }
    void AddBar(WTovikToolBar* bar, int mode);
    // Whether the row still holds bars.
    BOOL RemoveBar(WTovikToolBar* bar, int mode);
    int Top(int mode);
    CRect OwnRect(WTovikToolBar* bar, int mode) const;

    BOOL m_horizontal;
    int m_thickness = 0;
    std::vector<WTovikToolBar*> m_bars;
};

class DockSide {
public:
    void Reset(CFrameWnd* frame, UINT dockId);
    int AddBar(WTovikToolBar* bar, int mode);
    void PlaceLoaded();
    void Fixup();
    void Clear();

    CFrameWnd* m_frame = nullptr;
    UINT m_dockId = 0;
    std::vector<DockRow> m_rows;
};

class FloatingBarList {
public:
    void Reset(CFrameWnd* frame);
    void AddBar(WTovikToolBar* bar) { m_bars.push_back(bar); }
    void PlaceLoaded();
    void Fixup() { }

    CFrameWnd* m_frame = nullptr;
    std::vector<WTovikToolBar*> m_bars;
};

class DockLayout {
public:
    void Attach(CFrameWnd* frame, FrameToolBars* list);
    void PlaceLoaded();
    void Relayout();
    void Distribute(int mode);

    DockSide m_sides[4]; // top, bottom, left, right
    FloatingBarList m_floating;
    FrameToolBars* m_list = nullptr;
    BOOL m_busy = FALSE;

private:
    void Clear();
};

// One relayout pass of the frame's toolbars, unless a pass is already running.
void RelayoutFrameToolBars(CFrameWnd* frame);
// Set while a pass runs (a relayout or the placing after loading).
extern BOOL g_layoutSuspended;
