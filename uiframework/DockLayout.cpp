/*
 * Sorts a frame's toolbars into rows on the four dock sides or into a floating list, then places
 * them from their loaded positions or moves docked ones that run off the far end. A mode passed
 * down through the calls picks the loaded or the live rectangle. Left and right sides are worked
 * with x and y exchanged, so the row code handles one orientation. Rows hold plain bar pointers,
 * are filled at the start of a pass and emptied at its end.
 */
#include "uiframework/DockLayout.h"

#include <algorithm>

#include "uiframework/FrameBases.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/WTovikToolBar.h"

// Calls to RelayoutFrameToolBars made while this is set are dropped, not queued.
BOOL g_layoutSuspended = FALSE;

namespace {

// Paired by index with DockLayout::m_sides in Attach, so both must keep the same order.
constexpr UINT SideIds[4]
    = { AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT };

bool Horizontal(UINT dockId)
{
    return dockId == AFX_IDW_DOCKBAR_TOP || dockId == AFX_IDW_DOCKBAR_BOTTOM;
}

// Pushed past the far end when less than this much of the bar remains on its side.
constexpr int MinimumVisible = 20;

} // namespace

CRect TransposeRect(const CRect& r)
{
    // Applying it twice gives the first rectangle back: (10, 40, 110, 66) becomes (40, 10, 66,
    // 110) and returns.
    return CRect(r.top, r.left, r.bottom, r.right);
}

UINT GetPlacementDockId(WTovikToolBar* bar, int mode)
{
    return mode == 1 ? bar->m_loadedDockId : PositionToDockId(bar->GetPosition());
}

CRect GetPlacementRect(WTovikToolBar* bar, int mode)
{
    if (mode == 1)
        return bar->m_loadedRect;
    CRect rect;
    if (bar->m_hWnd)
        bar->GetWindowRect(&rect);
    // Live places are brought into the dock bar's client coordinates, the ones loaded rectangles
    // use, so rows compare alike in both modes. Without a dock bar the rectangle stays in screen
    // coordinates.
    if (CDockBar* dock = GetDockBar(bar->m_frame, bar->GetPosition()))
        dock->ScreenToClient(&rect);
    return rect;
}

CRect DockRow::OwnRect(WTovikToolBar* bar, int mode) const
{
    CRect rect = GetPlacementRect(bar, mode);
    return m_horizontal ? rect : TransposeRect(rect);
}

namespace {

// A bar loaded without a position has no height in its row yet.
int Thickness(const CRect& rect)
{
    return rect.top == NoBarPosition ? 0 : rect.Height();
}

} // namespace

void DockRow::AddBar(WTovikToolBar* bar, int mode)
{
    CRect own = OwnRect(bar, mode);
    m_thickness = std::max(m_thickness, Thickness(own));
    // Keeps the row sorted by left edge. A bar with the same left as another goes after it.
    auto at = std::find_if(m_bars.begin(), m_bars.end(),
        [&](WTovikToolBar* other) { return OwnRect(other, mode).left > own.left; });
    m_bars.insert(at, bar);
}

// The thickness is measured anew because the removed bar may have been the thickest. On FALSE the
// caller has to drop the empty row.
BOOL DockRow::RemoveBar(WTovikToolBar* bar, int mode)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
    m_thickness = 0;
    for (WTovikToolBar* other : m_bars)
        m_thickness = std::max(m_thickness, Thickness(OwnRect(other, mode)));
    return !m_bars.empty();
}

// The first bar stands for the whole row, so adding a bar further left can change the answer.
int DockRow::Top(int mode)
{
    return m_bars.empty() ? 0 : OwnRect(m_bars.front(), mode).top;
}

void DockSide::Reset(CFrameWnd* frame, UINT dockId)
{
    m_frame = frame;
    m_dockId = dockId;
    m_rows.clear();
}

void DockSide::Clear()
{
    m_rows.clear();
}

// Rows stay ordered by top, and only an exactly equal top joins a row. With rows at 0 and 26, a
// bar at 26 joins the second, one at 13 gets a new row between them and one at 52 a new last row.
int DockSide::AddBar(WTovikToolBar* bar, int mode)
{
    BOOL horizontal = Horizontal(m_dockId);
    CRect rect = GetPlacementRect(bar, mode);
    int top = horizontal ? rect.top : rect.left;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        int rowTop = m_rows[i].Top(mode);
        if (top < rowTop) {
            m_rows.insert(m_rows.begin() + std::ptrdiff_t(i), DockRow(horizontal));
            m_rows[i].AddBar(bar, mode);
            return int(i);
        }
        if (top == rowTop) {
            m_rows[i].AddBar(bar, mode);
            return int(i);
        }
    }
    m_rows.emplace_back(horizontal);
    m_rows.back().AddBar(bar, mode);
    return int(m_rows.size() - 1);
}

void DockSide::PlaceLoaded()
{
    CDockBar* dock = m_frame ? static_cast<CDockBar*>(m_frame->GetControlBar(m_dockId)) : nullptr;
    for (DockRow& row : m_rows)
        for (WTovikToolBar* bar : row.m_bars) {
            if (bar->m_loadedRect.top == NoBarPosition || !dock) {
                DockToolBarInFrame(m_frame, bar, m_dockId, nullptr);
            } else {
                // A copy is converted, as docking takes screen coordinates and the loaded
                // rectangle must stay in the dock's own.
                CRect rect = bar->m_loadedRect;
                dock->ClientToScreen(&rect);
                DockToolBarInFrame(m_frame, bar, m_dockId, &rect);
            }
        }
}

void DockSide::Fixup()
{
    CDockBar* dock = m_frame ? dynamic_cast<CDockBar*>(m_frame->GetControlBar(m_dockId)) : nullptr;
    if (!dock || !dock->m_hWnd || !dock->IsWindowVisible())
        return;
    CRect dockRect;
    dock->GetWindowRect(&dockRect);
    if (dockRect.IsRectEmpty())
        return;
    BOOL horizontal = Horizontal(m_dockId);
    // Both this and the bar rectangles below are in screen coordinates, so the far end is d.right
    // on all four sides.
    CRect d = horizontal ? dockRect : TransposeRect(dockRect);
    // Every bar is looked at a bounded number of times, whatever the rows do meanwhile.
    size_t budget = 0;
    // The budget counts row visits: two rows with 3 and 1 bars give 16 + 8 = 24.
    for (const DockRow& row : m_rows)
        budget += 4 * row.m_bars.size() + 4;
    for (std::ptrdiff_t r = 0; r < std::ptrdiff_t(m_rows.size()) && budget > 0; ++r, --budget) {
        // The row's bars from last to first; each is taken out and put back by its live place.
        std::vector<WTovikToolBar*> bars = m_rows[r].m_bars;
        // Top and thickness are taken before any bar leaves, since removals change both.
        int rowTop = m_rows[r].Top(0);
        int thickness = m_rows[r].m_thickness;
        bool stepBack = false;
        for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
            WTovikToolBar* bar = *it;
            CRect b;
            bar->GetWindowRect(&b);
            if (!horizontal)
                b = TransposeRect(b);
            // The first bar of a row stays: a new row would not show more of it.
            if (d.right < b.left + MinimumVisible && std::next(it) != bars.rend()) {
                // Overlaps the foot of the row by 2 pixels. For a row at 0 with thickness 26 and a
                // bar of 100 by 26 this is (-2, 24, 98, 50). A bar gets here when, say, the dock
                // ends at 800 and the bar starts at 790, but not at 780.
                CRect moved(-2, rowTop + thickness - 2, b.Width() - 2, rowTop + thickness - 2 + b.Height());
                if (!horizontal)
                    moved = TransposeRect(moved);
                dock->ClientToScreen(&moved);
                DockToolBarInFrame(m_frame, bar, m_dockId, &moved);
                // The layout has to run now, because AddBar below reads the bar's live window
                // rectangle.
                m_frame->RecalcLayout();
            }
            for (size_t k = 0; k < m_rows.size(); ++k)
                if (std::find(m_rows[k].m_bars.begin(), m_rows[k].m_bars.end(), bar)
                    != m_rows[k].m_bars.end()) {
                    if (!m_rows[k].RemoveBar(bar, 0)) {
                        m_rows.erase(m_rows.begin() + std::ptrdiff_t(k));
                        stepBack = stepBack || std::ptrdiff_t(k) <= r;
                    }
                    // The erase may have shifted the row indexes, so the search must not go on.
                    break;
                }
            AddBar(bar, 0);
        }
        if (stepBack)
            --r;
    }
}

void FloatingBarList::Reset(CFrameWnd* frame)
{
    m_frame = frame;
    m_bars.clear();
}

void FloatingBarList::PlaceLoaded()
{
    for (WTovikToolBar* bar : m_bars) {
        FloatToolBarInFrame(m_frame, bar, bar->m_loadedPoint.x, bar->m_loadedPoint.y, CBRS_ALIGN_TOP);
        // Set after the float call, so the loaded docked place and previous position are what
        // remains.
        bar->m_dockedRect = bar->m_loadedRect;
        bar->SetPreviousPosition(bar->m_loadedPreviousPosition);
    }
}

void DockLayout::Attach(CFrameWnd* frame, FrameToolBars* list)
{
    // A pass in progress is walking these sides, so they must not be reset under it.
    if (m_busy)
        return;
    m_list = list;
    for (int i = 0; i < 4; ++i)
        m_sides[i].Reset(frame, SideIds[i]);
    m_floating.Reset(frame);
}

void DockLayout::Clear()
{
    for (DockSide& side : m_sides)
        side.Clear();
    m_floating.m_bars.clear();
}

void DockLayout::Distribute(int mode)
{
    Clear();
    if (!m_list)
        return;
    for (WTovikToolBar* bar : m_list->bars) {
        UINT id = GetPlacementDockId(bar, mode);
        DockSide* side = nullptr;
        for (DockSide& s : m_sides)
            if (s.m_dockId == id)
                side = &s;
        // An id that matches none of the four sides counts as floating.
        if (side)
            side->AddBar(bar, mode);
        else
            m_floating.AddBar(bar);
    }
}

void DockLayout::PlaceLoaded()
{
    if (m_busy)
        return;
    m_busy = TRUE;
    Distribute(1);
    for (DockSide& side : m_sides)
        side.PlaceLoaded();
    m_floating.PlaceLoaded();
    // Drops the bar pointers, so none is kept beyond the pass.
    Clear();
    m_busy = FALSE;
}

void DockLayout::Relayout()
{
    if (m_busy)
        return;
    m_busy = TRUE;
    Distribute(0);
    for (DockSide& side : m_sides)
        side.Fixup();
    m_floating.Fixup();
    Clear();
    m_busy = FALSE;
}

void RelayoutFrameToolBars(CFrameWnd* frame)
{
    if (g_layoutSuspended)
        return;
    frame = frame ? frame : GetToolBarHostFrame();
    g_layoutSuspended = TRUE;
    // Each call has its own DockLayout, so m_busy cannot stop a nested call; the global flag does.
    DockLayout layout;
    layout.Attach(frame, GetFrameToolBars(frame));
    layout.Relayout();
    g_layoutSuspended = FALSE;
}
