/*
 * Divides a window into rows and columns of child panes, with a draggable bar between neighbours.
 * CreateStatic fixes the grid, panes are found by control ids computed from row and column, and
 * RecalcLayout turns ideal sizes into current ones and places the windows. Hit testing, painting
 * and dragging all take a bar's place from BarRect, which reads those current sizes. A drag runs
 * from StartTracking through OnMouseMove to StopTracking and moves only a drawn frame; an accepted
 * drop changes the ideal sizes and lays out again.
 */
#include "platform/framework/CSplitterWnd.h"

#include <algorithm>
#include <climits>

#include "platform/framework/CView.h"
#include "platform/framework/WindowDCs.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
END_MESSAGE_MAP()

namespace {

// Pane ids are the first id plus row * 16 + col, so a 17th column would share its id with the next
// row's first pane.
constexpr int MaxPanes = 16;
// Hit codes: with at most 16 panes a direction, row bars use 1 to 15 and column bars 101 to 115.
// The two never overlap, and 0 stays free for no bar.
constexpr int RowBar = 1;
constexpr int ColumnBar = 101;

// Sizes a row or a column of panes in nSize: ideal sizes first, the last takes the rest; a pane
// that gets less than its minimum is not shown and leaves its room to the one before.
void Layout(
    std::vector<int>& cur, std::vector<int>& ideal, const std::vector<int>& minimum, int nSize, int splitter)
{
    // Needs at least one pane, since the last element is written without a check; RecalcLayout
    // returns early for an empty grid.
    size_t n = cur.size();
    nSize = std::max(nSize, 0);
    for (size_t i = 0; i + 1 < n; ++i) {
        // The caller stores the changed ideal size, so a pane dragged below its minimum stays
        // hidden in later layouts until it gets a new ideal size.
        if (ideal[i] < minimum[i])
            ideal[i] = 0;
        cur[i] = ideal[i];
    }
    // A size no window reaches makes the last pane take the rest in the loop below. With 307
    // pixels, a first ideal of 100 and a gap of 7, the first pane gets 100, 200 pixels are left
    // after the gap, and the last gets those 200.
    cur[n - 1] = INT_MAX;
    for (size_t i = 0; i < n; ++i) {
        if (nSize == 0) {
            cur[i] = 0;
            continue;
        }
        // The first pane has none before it to take its room, so it is shown even below its
        // minimum.
        if (nSize < minimum[i] && i != 0) {
            cur[i] = 0;
            cur[i - 1] += nSize;
            nSize = 0;
        } else if (cur[i] == 0) {
            // too small to be seen
        } else if (nSize < cur[i]) {
            cur[i] = nSize;
            nSize = 0;
        } else {
            nSize -= cur[i];
        }
        if (i + 1 < n) {
            // When no more than a bar's width is left, no later pane could be seen, so this pane
            // takes the remainder and the following ones get 0.
            if (nSize > splitter) {
                nSize -= splitter;
            } else {
                cur[i] += nSize;
                nSize = 0;
            }
        }
    }
}

} // namespace

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // Checked before anything changes, so a refused call leaves an existing grid as it was.
    if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > MaxPanes || nCols > MaxPanes)
        return FALSE;
    // The grid is filled in before the window is created, because creation already sends messages
    // whose handlers use these counts.
    m_rows.assign(size_t(nRows), CRowColInfo {});
    m_cols.assign(size_t(nCols), CRowColInfo {});
    LPCTSTR lpszClass
        = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_BTNFACE + 1));
    // The border style becomes a sunken edge; the splitter clips its panes.
    DWORD exStyle = 0;
    if (dwStyle & WS_BORDER) {
        dwStyle &= ~DWORD(WS_BORDER);
        exStyle |= WS_EX_CLIENTEDGE;
    }
    // Empty until the parent lays it out, which then places the panes made meanwhile.
    CRect rect;
    return CreateEx(exStyle, lpszClass, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(
    int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() || !pViewClass)
        return FALSE;
    // A pane that already has a window is refused instead of being made twice under the same id.
    if (GetDlgItem(IdFromRowCol(row, col)))
        return FALSE;
    // Panes in a row share its height and panes in a column its width, so the last view created
    // there decides the ideal size.
    m_cols[size_t(col)].nIdealSize = sizeInit.cx;
    m_rows[size_t(row)].nIdealSize = sizeInit.cy;
    CObject* pObject = pViewClass->CreateObject();
    auto* pWnd = dynamic_cast<CWnd*>(pObject);
    // A class that can't be created at run time gives null, and one that isn't a window fails the
    // cast. The object belongs to this method until then, so it is deleted here.
    if (!pWnd) {
        delete pObject;
        return FALSE;
    }
    CRect rect(CPoint(0, 0), sizeInit);
    if (!pWnd->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this,
            UINT(IdFromRowCol(row, col)), pContext))
        return FALSE;
    // A view made while the frame's window is being made takes part in its initial update.
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // The at() call throws std::out_of_range for a bad row, unlike the plain indexing in the
    // layout code. The column counterpart and both setters do the same.
    cyCur = m_rows.at(size_t(row)).nCurSize;
    cyMin = m_rows.at(size_t(row)).nMinSize;
}

// Only stores the sizes; the panes move at the next RecalcLayout.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    m_rows.at(size_t(row)).nIdealSize = cyIdeal;
    m_rows.at(size_t(row)).nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = m_cols.at(size_t(col)).nCurSize;
    cxMin = m_cols.at(size_t(col)).nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    m_cols.at(size_t(col)).nIdealSize = cxIdeal;
    m_cols.at(size_t(col)).nMinSize = cxMin;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const
{
    // Only direct children count, so a view nested inside a child splitter is not a pane of this
    // one.
    if (!pWnd || !pWnd->m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    // Undoes IdFromRowCol: an offset of 35 gives row 35 / 16 = 2 and column 35 % 16 = 3. Children
    // with ids outside the grid are rejected before the outputs are written.
    int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    int row = id / 16, col = id % 16;
    if (id < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return FALSE;
    if (pRow)
        *pRow = row;
    if (pCol)
        *pCol = col;
    return TRUE;
}

// The frame knows the active view, which may lie outside this splitter; the answer is then null,
// and row and column keep their old values.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pView = pFrame ? reinterpret_cast<CWnd*>(pFrame->GetActiveView()) : nullptr;
    if (!pView || !IsChildPane(pView, pRow, pCol))
        pView = nullptr;
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    // A given window takes precedence, and row and col are then not looked at.
    CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
    // Views are activated through the frame so that its active view stays right, while other
    // panes, such as child splitters, just get the focus.
    if (auto* pView = dynamic_cast<CView*>(pPane)) {
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->SetActiveView(pView);
    } else if (pPane) {
        pPane->SetFocus();
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd || m_rows.empty() || m_cols.empty())
        return;
    CRect client;
    GetClientRect(&client);
    // Copies one direction into plain arrays for Layout and takes both results back, the current
    // sizes and the ideal sizes it may have set to 0.
    auto layout = [](std::vector<CRowColInfo>& infos, int size, int gap) {
        std::vector<int> cur(infos.size()), ideal(infos.size()), minimum(infos.size());
        for (size_t i = 0; i < infos.size(); ++i) {
            ideal[i] = infos[i].nIdealSize;
            minimum[i] = infos[i].nMinSize;
        }
        Layout(cur, ideal, minimum, size, gap);
        for (size_t i = 0; i < infos.size(); ++i) {
            infos[i].nCurSize = cur[i];
            infos[i].nIdealSize = ideal[i];
        }
    };
    layout(m_cols, client.Width(), m_cxSplitterGap);
    layout(m_rows, client.Height(), m_cySplitterGap);
    // Moves the panes as one batch, so they don't repaint one after another at half-finished
    // places.
    HDWP batch = ::BeginDeferWindowPos(GetRowCount() * GetColumnCount());
    int y = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        int x = 0;
        int cy = m_rows[size_t(row)].nCurSize;
        for (int col = 0; col < GetColumnCount(); ++col) {
            int cx = m_cols[size_t(col)].nCurSize;
            if (CWnd* pPane = GetPane(row, col))
                batch = ::DeferWindowPos(
                    batch, pPane->m_hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
            // A hidden pane adds neither size nor gap, so the next one starts at the same place.
            // Widths of 100 and 200 with a gap of 7 start at 0 and 107.
            x += cx + (cx ? m_cxSplitterGap : 0);
        }
        y += cy + (cy ? m_cySplitterGap : 0);
    }
    ::EndDeferWindowPos(batch);
    // The bars are painted by this window, not by the panes, so they need a repaint at their new
    // places.
    Invalidate();
}

// There is one bar fewer than panes in each direction. Where two bars cross, the row bar is found
// first and wins.
int CSplitterWnd::HitTest(CPoint pt) const
{
    for (int hit = RowBar; hit < RowBar + GetRowCount() - 1; ++hit)
        if (BarRect(hit).PtInRect(pt))
            return hit;
    for (int hit = ColumnBar; hit < ColumnBar + GetColumnCount() - 1; ++hit)
        if (BarRect(hit).PtInRect(pt))
            return hit;
    return 0;
}

CRect CSplitterWnd::BarRect(int hit) const
{
    CRect client;
    GetClientRect(&client);
    if (hit >= ColumnBar) {
        int col = hit - ColumnBar, x = 0;
        // Adds the sizes up to and including the pane before the bar, but only the gaps in front
        // of that pane. Widths 100 and 50 with a gap of 7 put the second bar at 100 + 7 + 50 =
        // 157.
        for (int i = 0; i <= col; ++i)
            x += m_cols[size_t(i)].nCurSize + (i < col && m_cols[size_t(i)].nCurSize ? m_cxSplitterGap : 0);
        // A bar beside a hidden column is not there to drag.
        if (!m_cols[size_t(col)].nCurSize || !m_cols[size_t(col + 1)].nCurSize)
            return CRect();
        return CRect(x, 0, x + m_cxSplitterGap, client.bottom);
    }
    int row = hit - RowBar, y = 0;
    for (int i = 0; i <= row; ++i)
        y += m_rows[size_t(i)].nCurSize + (i < row && m_rows[size_t(i)].nCurSize ? m_cySplitterGap : 0);
    if (!m_rows[size_t(row)].nCurSize || !m_rows[size_t(row + 1)].nCurSize)
        return CRect();
    return CRect(0, y, client.right, y + m_cySplitterGap);
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    auto bar = [&](const CRect& r, bool vertical) {
        // BarRect gives an empty rectangle for a bar beside a hidden pane, so nothing is drawn for
        // it.
        if (r.IsRectEmpty())
            return;
        dc.FillSolidRect(&r, face);
        if (vertical) {
            // The light line lies one pixel inside the near edge and the dark one a pixel inside
            // the far edge, which makes the bar look raised. In a 7-pixel bar these are pixels 1
            // and 5.
            dc.FillSolidRect(r.left + 1, r.top, 1, r.Height(), highlight);
            dc.FillSolidRect(r.right - 2, r.top, 1, r.Height(), shadow);
        } else {
            dc.FillSolidRect(r.left, r.top + 1, r.Width(), 1, highlight);
            dc.FillSolidRect(r.left, r.bottom - 2, r.Width(), 1, shadow);
        }
    };
    for (int hit = RowBar; hit < RowBar + GetRowCount() - 1; ++hit)
        bar(BarRect(hit), false);
    // Column bars are painted last and so cover the row bars at a crossing.
    for (int hit = ColumnBar; hit < ColumnBar + GetColumnCount() - 1; ++hit)
        bar(BarRect(hit), true);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A layout at size 0 would set the current size of every pane to 0, so minimized and empty
    // sizes are passed over.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Panes pass this message up to their parent first, so pWnd is compared to leave the cursor
    // over a pane alone.
    if (nHitTest == HTCLIENT && pWnd == this) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // During a drag the dragged bar decides the cursor, even when the mouse has run past the
        // limits and is no longer over it.
        int hit = m_htTrack ? m_htTrack : HitTest(pt);
        if (hit) {
            ::SetCursor(::LoadCursor(nullptr, hit >= ColumnBar ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// Drawing the frame a second time on the same rectangle takes it away, so each change of
// m_rectTracker is wrapped in two calls.
void CSplitterWnd::InvertTracker(const CRect& rect)
{
    if (m_hTrackDC)
        ::DrawDragFrame(m_hTrackDC, rect, std::max(rect.Width(), rect.Height()));
}

void CSplitterWnd::StartTracking(int hit, CPoint pt)
{
    // A window that already has the mouse captured is in the middle of something, so no drag
    // starts.
    if (::GetCapture())
        return;
    m_htTrack = hit;
    m_rectTracker = BarRect(hit);
    // Remembers where inside the bar it was grabbed, so the bar doesn't jump to the mouse at the
    // first move.
    m_ptTrackOffset = CPoint(pt.x - m_rectTracker.left, pt.y - m_rectTracker.top);
    // The bar moves between the start of its pane and the end of the next one, less their minima.
    CRect client;
    GetClientRect(&client);
    m_rectLimit = client;
    if (hit >= ColumnBar) {
        int col = hit - ColumnBar;
        // The limits are for the bar's left edge. With panes of 100 and 200 and a gap of 7, the
        // bar at 100 may go from 0 to 107 + 200 - 7 = 300. Either neighbour can shrink to nothing;
        // Layout applies the minima after the drop.
        m_rectLimit.left = m_rectTracker.left - m_cols[size_t(col)].nCurSize;
        m_rectLimit.right = m_rectTracker.right + m_cols[size_t(col + 1)].nCurSize - m_cxSplitterGap;
    } else {
        int row = hit - RowBar;
        m_rectLimit.top = m_rectTracker.top - m_rows[size_t(row)].nCurSize;
        m_rectLimit.bottom = m_rectTracker.bottom + m_rows[size_t(row + 1)].nCurSize - m_cySplitterGap;
    }
    SetCapture();
    // The keys come here while the bar moves: Escape cancels.
    m_hWndFocusBefore = ::GetFocus();
    SetFocus();
    ::LockWindowUpdate(m_hWnd);
    // The lock keeps the panes from painting over the frame, and the DCX_LOCKWINDOWUPDATE flag
    // lets this DC draw in spite of it.
    m_hTrackDC = ::GetDCEx(m_hWnd, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    InvertTracker(m_rectTracker);
}

// Ends a drag, whether it was dropped or canceled, and does nothing when none is running, so the
// handlers may call it freely.
void CSplitterWnd::StopTracking(BOOL bAccept)
{
    if (!m_htTrack)
        return;
    int hit = m_htTrack;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED, and
    // OnCaptureChanged would otherwise come back here as a cancel.
    m_htTrack = 0;
    // The frame is erased while the DC and the lock are still held, and only then are both given
    // up.
    InvertTracker(m_rectTracker);
    ::ReleaseDC(m_hWnd, m_hTrackDC);
    m_hTrackDC = nullptr;
    ::LockWindowUpdate(nullptr);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    HWND focus = m_hWndFocusBefore;
    m_hWndFocusBefore = nullptr;
    // The focus goes back only if it is still here and the old window still exists, so a focus
    // moved elsewhere during the drag is respected.
    if (focus && focus != m_hWnd && ::IsWindow(focus) && ::GetFocus() == m_hWnd)
        ::SetFocus(focus);
    if (!bAccept)
        return;
    // The pane before the bar takes the new size; the last pane takes the rest as before.
    CRect before = BarRect(hit);
    // BarRect still gives the old place, as no layout has run since, so the difference is the
    // distance dragged. With columns of 100, 50 and a rest, a drag 20 to the right makes the ideal
    // sizes 120 and 30, which keeps the third column in place.
    if (hit >= ColumnBar) {
        int col = hit - ColumnBar;
        int size = m_cols[size_t(col)].nCurSize + m_rectTracker.left - before.left;
        m_cols[size_t(col)].nIdealSize = std::max(size, 0);
        // The next column's ideal size matters only if it isn't the last, since the last takes
        // what is left.
        if (col + 2 < GetColumnCount())
            m_cols[size_t(col + 1)].nIdealSize
                = m_cols[size_t(col + 1)].nCurSize - (m_rectTracker.left - before.left);
    } else {
        int row = hit - RowBar;
        int size = m_rows[size_t(row)].nCurSize + m_rectTracker.top - before.top;
        m_rows[size_t(row)].nIdealSize = std::max(size, 0);
        if (row + 2 < GetRowCount())
            m_rows[size_t(row + 1)].nIdealSize
                = m_rows[size_t(row + 1)].nCurSize - (m_rectTracker.top - before.top);
    }
    RecalcLayout();
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (int hit = HitTest(point))
        StartTracking(hit, point);
    else
        CWnd::OnLButtonDown(nFlags, point);
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_htTrack) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CRect moved = m_rectTracker;
    if (m_htTrack >= ColumnBar) {
        // Taking off the grab offset gives the wanted left edge of the bar, which is then held
        // within the limits set by StartTracking.
        int x = std::clamp(int(point.x - m_ptTrackOffset.x), int(m_rectLimit.left), int(m_rectLimit.right));
        moved.OffsetRect(x - moved.left, 0);
    } else {
        int y = std::clamp(int(point.y - m_ptTrackOffset.y), int(m_rectLimit.top), int(m_rectLimit.bottom));
        moved.OffsetRect(0, y - moved.top);
    }
    // Mouse moves that leave the bar in place, such as those along it or beyond a limit, don't
    // redraw the frame and so don't make it flicker.
    if (moved != m_rectTracker) {
        InvertTracker(m_rectTracker);
        m_rectTracker = moved;
        InvertTracker(m_rectTracker);
    }
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_htTrack)
        StopTracking(TRUE);
    else
        CWnd::OnLButtonUp(nFlags, point);
}

void CSplitterWnd::OnCancelMode()
{
    StopTracking(FALSE);
    CWnd::OnCancelMode();
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Reaches this window because StartTracking took the focus.
    if (m_htTrack && nChar == VK_ESCAPE)
        StopTracking(FALSE);
    else
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CSplitterWnd::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    // Losing the capture in the middle of a drag cancels it.
    if (m_htTrack && HWND(lParam) != m_hWnd)
        StopTracking(FALSE);
    return 0;
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CWnd* pParent = GetParent();
    // Panes send their commands to this window as their parent. What isn't handled here goes on to
    // the splitter's own parent, so a frame gets it through nested splitters too.
    return pParent && pParent->SendMessage(WM_COMMAND, wParam, lParam);
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    CWnd* pParent = GetParent();
    if (!pParent)
        return FALSE;
    *pResult = pParent->SendMessage(WM_NOTIFY, wParam, lParam);
    // Counts as handled whenever there is a parent, even if it answered 0, since that answer is
    // already in *pResult, which must not be null.
    return TRUE;
}
