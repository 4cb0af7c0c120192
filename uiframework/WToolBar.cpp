/*
 * Moves a toolbar between the frame's dock bars and a floating frame by a drag loop of its own. A
 * press outside the buttons enters BeginDrag, which sets up the drag state and runs the loop;
 * pointer moves and Ctrl changes there choose a target and redraw an xor frame, and the release or
 * a cancel takes that frame off the screen. A drop ends in DockAt, in FloatAt or in a plain move
 * of the floating frame. The target, the last pointer position and the last frame drawn are shared
 * members, so the order in which they are updated matters.
 */
#include "uiframework/WToolBar.h"

#include "uiframework/DragRect.h"
#include "uiframework/FloatingFrames.h"
#include "uiframework/WTovikToolBar.h"

IMPLEMENT_DYNAMIC(WToolBar, CToolBar)

BEGIN_MESSAGE_MAP(WToolBar, CToolBar)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// The order decides corners: where the pointer's square meets the lines of two sides, the earlier
// id wins, so top beats left.
constexpr UINT DockIds[]
    = { AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT };

// Relies on the class library numbering the four sides in one run from top to bottom, with the
// floating id just after it.
bool IsSide(UINT id)
{
    return id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM;
}

} // namespace

BOOL WToolBar::Create(CFrameWnd* frame, DWORD style, UINT id)
{
    m_frame = frame;
    return CToolBar::Create(frame, style, id);
}

// While the bar sits in a dock bar the live id counts; otherwise the id last given to DockAt.
UINT WToolBar::CurrentDockId() const
{
    if (m_pDockBar && m_pDockBar->m_hWnd)
        return UINT(m_pDockBar->GetDlgCtrlID());
    return m_dockId;
}

void WToolBar::DockAt(UINT dockId, const RECT* rect)
{
    // Id 0 leaves the remembered side alone. If none was remembered either, 0 goes on to the
    // frame, which then picks a dock bar by the bar's style.
    if (dockId)
        m_dockId = dockId;
    // A null rectangle also clears the one remembered, and the frame is then given no position.
    m_dockedRect = rect ? CRect(*rect) : CRect();
    if (m_frame)
        m_frame->DockControlBar(this, m_dockId, m_dockedRect.IsRectNull() ? nullptr : &m_dockedRect);
}

void WToolBar::FloatAgain(DWORD alignment)
{
    FloatAt(m_floatPoint.x, m_floatPoint.y, alignment);
}

void WToolBar::FloatAt(int x, int y, DWORD alignment)
{
    // Remembered even without a frame, so that FloatAgain can use the point later.
    m_floatPoint = CPoint(x, y);
    if (!m_frame)
        return;
    m_frame->FloatControlBar(this, m_floatPoint, alignment);
    // Placed and laid out: from now on the floating frame may show.
    m_suppressShow = FALSE;
    // The frame is shown without being activated, and a bar that is itself hidden does not bring
    // it up.
    if (IsFloating() && (GetStyle() & WS_VISIBLE))
        if (CWnd* floating = m_pDockBar->GetParent())
            floating->ShowWindow(SW_SHOWNA);
}

CSize WToolBar::GetFloatingSize(BOOL horizontal)
{
    return horizontal ? GetHorizontalSize() : GetVerticalSize();
}

CSize WToolBar::GetHorizontalSize()
{
    // The qualified call goes straight to the base layout; an unqualified one would come back
    // through the override below and recurse.
    return CToolBar::CalcFixedLayout(FALSE, TRUE);
}

CSize WToolBar::GetVerticalSize()
{
    return CToolBar::CalcFixedLayout(FALSE, FALSE);
}

void WToolBar::AdjustSizingRect(CRect&) { }

CSize WToolBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    // A floating bar is measured through GetFloatingSize, so a derived class can change that size
    // without touching the docked ones.
    if (IsFloating())
        return GetFloatingSize(bHorz);
    return bHorz ? GetHorizontalSize() : GetVerticalSize();
}

void WToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on a button is the button's; elsewhere it drags the bar.
    if (HitTest(point) >= 0) {
        CToolBar::OnLButtonDown(nFlags, point);
        return;
    }
    // The drag works in screen coordinates throughout, while the mouse message carries client
    // ones.
    ClientToScreen(&point);
    BeginDrag(point.x, point.y);
}

void WToolBar::BeginDrag(int x, int y)
{
    if (!m_frame || !m_hWnd)
        return;
    // Pending paints are carried out before any xor drawing: a window painting over the frame
    // later would leave traces when the frame is erased. PM_REMOVE does not take a WM_PAINT off
    // the queue; the window's own painting ends it.
    MSG pending;
    while (::PeekMessage(&pending, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&pending);
    m_dragging = TRUE;
    // An empty last frame means that the first drawing has nothing to erase.
    m_lastFrame.SetRectEmpty();
    m_lastBorders = CSize(0, 0);
    m_lastDithered = FALSE;
    m_startSquare = TRUE;
    m_ctrl = 0;
    m_dragStart = m_dragLast = CPoint(x, y);
    CRect r;
    // m_dragFloating is the outline of the floating frame: the real one if the bar floats, else
    // the one it would get at the bar's present corner.
    if (IsFloating()) {
        m_pDockBar->GetParent()->GetWindowRect(&r);
        m_dragFloating = r;
    } else {
        GetWindowRect(&r);
        std::optional<CRect> floating = FloatingFrameRect(m_frame, r.TopLeft(), GetFloatingSize(TRUE));
        if (!floating) {
            // Only the flag has to be undone here, since the desktop drawing has not begun.
            m_dragging = FALSE;
            AfxThrowResourceException();
        }
        m_dragFloating = *floating;
    }
    m_dragDC = BeginDesktopDrawing();
    m_dragTarget = DragTargetFromPoint();
    // A move by zero: it draws the first frame before the loop waits for input.
    MoveDrag(x, y);
    DragLoop();
}

int WToolBar::DragLoop()
{
    return RunBarDragLoop(m_hWnd, m_savedClip,
        { [this](CPoint at) { MoveDrag(at.x, at.y); },
            [this](bool down, CPoint) {
                // Ctrl forces floating. The frame is redrawn at once, as no mouse move need follow
                // the key; on release the target is worked out again from the last pointer
                // position.
                m_ctrl = down ? 1 : 0;
                m_dragTarget = down ? AFX_IDW_DOCKBAR_FLOAT : DragTargetFromPoint();
                DrawDragFrame(FALSE);
            },
            [this](CPoint) { EndDrag(); }, [this] { CancelDrag(); } });
}

// Tests a square around the last pointer position against the outer line of each side. Until the
// square first leaves the press point, the bar's present place is the answer. With s = 17 and a
// press at x = 500, a pointer at 517 still counts as the start (the square begins at 500), and 518
// does not.
UINT WToolBar::DragTargetFromPoint()
{
    int s = ::GetSystemMetrics(SM_CXHTHUMB);
    CRect probe(m_dragLast.x - s, m_dragLast.y - s, m_dragLast.x + s, m_dragLast.y + s);
    if (m_startSquare) {
        if (probe.PtInRect(m_dragStart))
            return IsFloating() ? AFX_IDW_DOCKBAR_FLOAT : CurrentDockId();
        // Cleared for the rest of the drag: coming back to the press point does not restore the
        // start target.
        m_startSquare = FALSE;
    }
    for (UINT id : DockIds) {
        CWnd* dock = m_frame ? m_frame->GetControlBar(id) : nullptr;
        if (!dock || !dock->m_hWnd)
            continue;
        CRect d;
        dock->GetWindowRect(&d);
        // The side's outer line, one pixel wide.
        CRect strip = id == AFX_IDW_DOCKBAR_TOP ? CRect(d.left, d.top, d.right, d.top + 1)
            : id == AFX_IDW_DOCKBAR_BOTTOM      ? CRect(d.left, d.bottom - 1, d.right, d.bottom)
            : id == AFX_IDW_DOCKBAR_LEFT        ? CRect(d.left, d.top, d.left + 1, d.bottom)
                                                : CRect(d.right - 1, d.top, d.right, d.bottom);
        // IntersectRect fails for an empty rectangle, so a dock bar without length is given one
        // pixel to be hit.
        if (strip.right == strip.left)
            strip.right++;
        if (strip.bottom == strip.top)
            strip.bottom++;
        CRect meet;
        if (meet.IntersectRect(&strip, &probe))
            return id;
    }
    return AFX_IDW_DOCKBAR_FLOAT;
}

void WToolBar::MoveDrag(int x, int y)
{
    // The offset needs the old m_dragLast and the target needs the new one, so these steps cannot
    // be swapped.
    m_dragFloating.OffsetRect(x - m_dragLast.x, y - m_dragLast.y);
    m_dragLast = CPoint(x, y);
    m_dragTarget = m_ctrl ? AFX_IDW_DOCKBAR_FLOAT : DragTargetFromPoint();
    DrawDragFrame(FALSE);
}

// Draws a thick dithered frame for floating, or a one-pixel white one along the whole side for
// docking, and removes the frame drawn before. With a top dock bar at (0, 40, 800, 40) and a bar
// 28 high, the frame is (0, 40, 800, 68).
void WToolBar::DrawDragFrame(BOOL erase)
{
    CRect rect;
    bool dithered = !IsSide(m_dragTarget);
    if (dithered) {
        rect = m_dragFloating;
        rect.InflateRect(-1, -1);
    } else if (CWnd* dock = m_frame->GetControlBar(m_dragTarget)) {
        CRect d;
        dock->GetWindowRect(&d);
        int height = GetHorizontalSize().cy, width = GetVerticalSize().cx;
        switch (m_dragTarget) {
        case AFX_IDW_DOCKBAR_TOP:
            rect = CRect(d.left, d.top, d.right, d.top + height);
            break;
        case AFX_IDW_DOCKBAR_BOTTOM:
            rect = CRect(d.left, d.bottom - height, d.right, d.bottom);
            break;
        case AFX_IDW_DOCKBAR_LEFT:
            rect = CRect(d.left, d.top, d.left + width, d.bottom);
            break;
        default:
            rect = CRect(d.right - width, d.top, d.right, d.bottom);
            break;
        }
    }
    CSize borders = dithered ? CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1)
                             : CSize(1, 1);
    if (erase)
        borders = CSize(0, 0);
    HBRUSH brush = dithered ? DitherDragBrush() : WhiteDragBrush();
    // An xor frame disappears only when drawn again with the same rectangle, borders and brush,
    // hence the three values kept from the last drawing.
    ReplaceDragRect(m_dragDC, rect, borders, brush, m_lastFrame, m_lastBorders,
        m_lastDithered ? DitherDragBrush() : WhiteDragBrush());
    m_lastFrame = rect;
    m_lastBorders = borders;
    m_lastDithered = dithered;
}

// Also the first step of a drop. The null DC marks the drawing as ended, so a further call changes
// nothing but the flag.
void WToolBar::CancelDrag()
{
    m_dragging = FALSE;
    if (!m_dragDC)
        return;
    // Erasing overwrites m_lastFrame, which EndDrag still reads as the docking rectangle.
    CRect last = m_lastFrame;
    DrawDragFrame(TRUE);
    m_lastFrame = last;
    EndBarDesktopDrawing(m_hWnd, m_savedClip, m_dragDC);
    m_dragDC = nullptr;
}

void WToolBar::EndDrag()
{
    // The frame comes off the screen before any window moves beneath it; m_dragTarget and
    // m_dragFloating survive this call.
    CancelDrag();
    if (IsSide(m_dragTarget)) {
        CRect rect = m_lastFrame;
        DockAt(m_dragTarget, &rect);
    } else if (IsFloating()) {
        // A bar that already floats keeps its floating frame and size, and just its position
        // changes.
        m_pDockBar->GetParent()->SetWindowPos(nullptr, m_dragFloating.left, m_dragFloating.top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        FloatAt(m_dragFloating.left, m_dragFloating.top, CBRS_ALIGN_TOP);
    }
    if (m_frame && m_frame->m_hWnd)
        m_frame->SetFocus();
}
