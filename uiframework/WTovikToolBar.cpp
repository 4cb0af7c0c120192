/*
 * Runs a dockable toolbar window: it owns an ordered array of items, lays them out in rows, passes
 * mouse and command-state messages on to them, and can itself be dragged, docked, floated or
 * picked from a menu of bars. InsertItem does not measure, so its callers finish with RecalcSizes,
 * which caches one size per orientation for CalcFixedLayout to answer with. A press beside the
 * items goes through BeginBarDrag into RunBarDragLoop, which calls back to move, drop or cancel.
 * Bars of one frame share the frame's list, which Create joins and the destructor leaves.
 */
#include "uiframework/WTovikToolBar.h"

#include <algorithm>

#include "uiframework/CenterRectOnPoint.h"
#include "uiframework/DockLayout.h"
#include "uiframework/DragRect.h"
#include "uiframework/FloatingFrames.h"
#include "uiframework/FrameBases.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/ToolBarButton.h"
#include "uiframework/ToolBarCustomize.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/WToolBarsDialog.h"

IMPLEMENT_DYNAMIC(WTovikToolBar, CControlBar)

BEGIN_MESSAGE_MAP(WTovikToolBar, CControlBar)
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTestMessage)
    ON_WM_CONTEXTMENU()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// Command states of the items, asked of the frame like those of menu items.
class ToolBarCmdUI : public CCmdUI {
public:
    // Adapts one item to MFC's update mechanism: DoUpdate sends the item's update id to the
    // target, and the handler's calls land on the item through these overrides.
    explicit ToolBarCmdUI(ToolBarItem* item)
        : m_item(item)
    {
        m_nID = item->GetUpdateId();
    }
    void Enable(BOOL bOn) override
    {
        m_item->Enable(bOn ? 1 : 0);
        // The base Enable, which would set this flag, is replaced. Without it DoUpdate would take
        // the state as unset and, when asked to disable commands without a handler, enable again
        // an item the handler had just disabled.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { m_item->SetCheck(nCheck); }
    void SetRadio(BOOL bOn) override { m_item->SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR text) override { m_item->SetText(text); }

private:
    ToolBarItem* m_item;
};

// The answer to WM_HELPHITTEST where no item lies under the point.
constexpr LRESULT NoItemHelp = 0x54010000;
// A bar's menu item has the bar's id plus 2, so a bar with id 0 or more clashes neither with this
// id nor with 0, which TrackPopupMenu returns for a dismissed menu.
constexpr UINT BarsMenuDialog = 1;
constexpr size_t BarsMenuMaximum = 15;

} // namespace

// The screen point of a mouse message of a capture loop: client coordinates of its window, or the
// screen for the non-client messages of input that reached a window before the capture was taken.
CPoint LoopPoint(const MSG& msg)
{
    // The signed macros matter on a desktop with several monitors: a point 5 pixels left of the
    // primary one must read as -5, not 65531.
    CPoint at(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST)
        return at;
    ::ClientToScreen(msg.hwnd, &at);
    return at;
}

// The loop neither restores the cursor clip nor releases the capture itself on any path; the drop
// and cancel steps have to do so, with savedClip as the rectangle to go back to.
int RunBarDragLoop(HWND self, RECT& savedClip, const BarDragSteps& steps)
{
    // Another window holding the mouse is not robbed of it; the drag is cancelled before it
    // starts.
    if (::GetCapture() && ::GetCapture() != self) {
        steps.cancel();
        return 0;
    }
    ::SetCapture(self);
    ::GetClipCursor(&savedClip);
    CRect work;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    ::ClipCursor(&work);
    MSG msg;
    // The capture is checked before each message, since a message dispatched below may take it
    // away or destroy the window.
    while (::GetCapture() == self) {
        // GetMessage has swallowed WM_QUIT here, so it is posted again for the outer message loop
        // to end on.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
            if (msg.wParam == VK_CONTROL)
                steps.control(true, msg.pt);
            else if (msg.wParam == VK_ESCAPE) {
                steps.cancel();
                return 0;
            }
            break;
        case WM_KEYUP:
            if (msg.wParam == VK_CONTROL)
                steps.control(false, msg.pt);
            break;
        // Other keyboard messages are dropped, so that typing during the drag does not reach the
        // window with the focus.
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
        case WM_DEADCHAR:
            break;
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            steps.move(LoopPoint(msg));
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            steps.drop(LoopPoint(msg));
            return 1;
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            steps.cancel();
            return 0;
        // Everything else is dispatched, which keeps painting and timers going while the loop is
        // modal.
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    // Reached on a lost capture or on quit. If the window was destroyed meanwhile, the object the
    // steps refer to may be gone as well, so they are not called.
    if (::IsWindow(self))
        steps.cancel();
    return 0;
}

namespace {

} // namespace

WTovikToolBar::WTovikToolBar()
{
    m_dockedRect.SetRectEmpty();
}

WTovikToolBar::~WTovikToolBar()
{
    // Leaving the list comes first, so that nothing walking the frame's bars while the window is
    // destroyed meets a half-destroyed one.
    if (FrameToolBars* list = m_frame ? GetFrameToolBars(m_frame) : nullptr)
        list->bars.erase(std::remove(list->bars.begin(), list->bars.end(), this), list->bars.end());
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    // OnDestroy has already cleared the items of a bar that had a window; this call is for a bar
    // without one and does nothing on an empty array.
    ClearItems();
}

// The CBRS bits stay in m_dwStyle, where MFC's control bar code reads them, and are masked out of
// the style given to the window itself.
int WTovikToolBar::Create(CFrameWnd* frame, int barId, DWORD style, UINT controlId)
{
    m_dwStyle = style & CBRS_ALL;
    if (controlId == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    m_frame = frame;
    CRect empty(0, 0, 0, 0);
    if (!CWnd::CreateEx(
            0, AFX_WNDCONTROLBAR, nullptr, (style & ~DWORD(CBRS_ALL)) | WS_CHILD, empty, frame, controlId))
        return 0;
    SetBarId(barId);
    ::SetClassLong(m_hWnd, GCL_STYLE, CS_DBLCLKS);
    if (FrameToolBars* list = GetFrameToolBars(frame)) {
        list->bars.push_back(this);
        SetOwner(list->owner);
    }
    return 1;
}

int WTovikToolBar::SetBarId(int barId)
{
    if (FrameToolBars* list = m_frame ? GetFrameToolBars(m_frame) : nullptr)
        for (WTovikToolBar* other : list->bars)
            if (other != this && other->m_barId == barId)
                return 0;
    m_barId = barId;
    return 1;
}

// The index is clamped: a negative one inserts at the front, one past the end appends. Returns
// null, with the array unchanged, when the id is unknown or the item cannot be set up.
ToolBarItem* WTovikToolBar::InsertItem(int index, UINT commandId, CArchive* archive)
{
    index = std::max(index, 0);
    ToolBarItem* item = LookupButtonDesc(commandId);
    if (!item)
        return nullptr;
    // An item's extra data follows its id in the archive, so it must be read here, before the next
    // id is. A failed item goes through Destroy, as items do everywhere in this class.
    if ((archive && !item->ExtraConfigData(*archive))
        || !InitItemFromButtonDesc(this, item, commandId, 0, 1)) {
        item->Destroy();
        return nullptr;
    }
    size_t at = std::min(size_t(index), m_items.size());
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), item);
    return item;
}

void WTovikToolBar::CreateItemsFromIds(const UINT* ids, int count)
{
    for (int i = 0; i < count; ++i)
        InsertItem(i, ids[i], nullptr);
    RecalcSizes();
}

// Reads count ids, each followed by whatever its item reads for itself. A skipped item leaves no
// gap: if the second of three fails, the third asks for index 2 and is appended at 1.
void WTovikToolBar::CreateItemsFromArchive(CArchive& archive, int count)
{
    for (int i = 0; i < count; ++i) {
        DWORD id = 0;
        archive >> id;
        InsertItem(i, UINT(id), &archive);
    }
    RecalcSizes();
}

void WTovikToolBar::ClearItems()
{
    m_capturedItem = nullptr;
    std::vector<ToolBarItem*> items;
    // The array is emptied before the items are destroyed, so that code called back from Destroy
    // finds no dying item in the bar.
    items.swap(m_items);
    for (ToolBarItem* item : items)
        item->Destroy();
}

// Returns 0 and changes nothing for a locked bar or one without a default. The defaults are
// fetched before ClearItems, so a failed lookup does not cost the user the present buttons.
int WTovikToolBar::ResetToDefault()
{
    std::string title;
    std::vector<UINT> ids;
    if (m_locked || !GetDefaultToolBar(m_barId, title, ids))
        return 0;
    ClearItems();
    for (size_t i = 0; i < ids.size(); ++i)
        InsertItem(int(i), ids[i], nullptr);
    if (m_position == PosLeft || m_position == PosRight)
        SetOrientation(0, TRUE);
    RecalcSizes();
    PlaceItemsInClient();
    Invalidate(FALSE);
    if (m_frame)
        m_frame->RecalcLayout();
    return 1;
}

// Unless forced, does nothing when the orientation stays the same. The old orientation is taken
// from m_previousPosition, so SetPosition has to run first. Items may be replaced by new objects,
// and pointers to them held across this call can go stale.
void WTovikToolBar::SetOrientation(int horizontal, BOOL force)
{
    // Relies on the order of the position constants: floating, top and bottom count as horizontal,
    // the two sides after them as vertical.
    bool wasHorizontal = m_previousPosition >= PosFloating && m_previousPosition <= PosBottom;
    if (!force && (horizontal != 0) == wasHorizontal)
        return;
    for (size_t i = 0; i < m_items.size(); ++i) {
        ToolBarItem* item = m_items[i];
        UINT wanted = horizontal ? item->HorizontalId() : item->VerticalId();
        // An item with no variant for this direction, or already the right one, stays and is only
        // told the orientation. The same fallback applies below when the variant cannot be made.
        if (wanted == 0 || wanted == item->GetCommandId()) {
            item->SetOrientation(horizontal);
            continue;
        }
        UINT other = horizontal ? item->VerticalId() : item->HorizontalId();
        ToolBarItem* replacement = LookupButtonDesc(wanted);
        if (!replacement || !InitItemFromButtonDesc(this, replacement, wanted, other, horizontal ? 1 : 0)) {
            if (replacement)
                replacement->Destroy();
            item->SetOrientation(horizontal);
            continue;
        }
        // The replacement takes over the old place until the next layout, and the capture is
        // dropped if it pointed at the item about to be destroyed.
        CRect rect;
        item->GetRect(rect);
        replacement->SetPosition(rect.left, rect.top);
        if (m_capturedItem == item)
            m_capturedItem = nullptr;
        m_items[i] = replacement;
        item->Destroy();
    }
}

ToolBarItem* WTovikToolBar::ItemFromPoint(int x, int y)
{
    for (ToolBarItem* item : m_items) {
        CRect rect;
        item->GetRect(rect);
        // PtInRect leaves out the right and bottom edges, so a point on the border between two
        // touching items belongs to one of them.
        if (rect.PtInRect(CPoint(x, y)))
            return item;
    }
    return nullptr;
}

int WTovikToolBar::IndexOfItem(ToolBarItem* item)
{
    auto found = std::find(m_items.begin(), m_items.end(), item);
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

void WTovikToolBar::CaptureItem(ToolBarItem* item)
{
    m_capturedItem = item;
    SetCapture();
}

void WTovikToolBar::ReleaseItemCapture()
{
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; by then the bar no
    // longer names a captured item.
    m_capturedItem = nullptr;
    // The capture may have passed to another window by now, which must keep it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Copies sizes and separator flags for the layout functions. Cell i stands for item i, which
// ApplyCells relies on when it writes positions back.
std::vector<LayoutCell> WTovikToolBar::Cells()
{
    std::vector<LayoutCell> cells;
    cells.reserve(m_items.size());
    for (ToolBarItem* item : m_items) {
        CRect rect;
        item->GetRect(rect);
        LayoutCell cell;
        cell.size = rect.Size();
        cell.separator = item->IsSeparator() != 0;
        cells.push_back(cell);
    }
    return cells;
}

void WTovikToolBar::ApplyCells(const std::vector<LayoutCell>& cells)
{
    for (size_t i = 0; i < cells.size() && i < m_items.size(); ++i)
        if (cells[i].placed) {
            m_items[i]->SetPosition(cells[i].pos.x, cells[i].pos.y);
            m_items[i]->Show(1);
        }
}

// With place FALSE this is a trial run: next, row and the result are worked out on copies and no
// item moves.
int WTovikToolBar::LayoutRow(int continueRow, int& next, CRect& row, BOOL place, int position)
{
    std::vector<LayoutCell> cells = Cells();
    int result = LayoutCellRow(cells, ButtonExtent(m_buttonSize), continueRow, next, row, place, position);
    if (place)
        ApplyCells(cells);
    return result;
}

void WTovikToolBar::LayoutRows(CRect& rect, BOOL place, int position)
{
    std::vector<LayoutCell> cells = Cells();
    LayoutCellRows(cells, ButtonExtent(m_buttonSize), rect, place, position);
    if (place)
        ApplyCells(cells);
}

CSize WTovikToolBar::CalcSize(int position)
{
    std::vector<LayoutCell> cells = Cells();
    return CalcCellsSize(cells, ButtonExtent(m_buttonSize), position, m_wrapWidth);
}

void WTovikToolBar::PlaceItemsInClient()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // Leaves a margin of 2 pixels on each side for the borders: a client area of 100 by 30 gives
    // items the space from 2,2 to 98,28.
    client.InflateRect(-2, -2);
    if (client.IsRectEmpty())
        return;
    LayoutRows(client, TRUE, m_position);
}

// Measures the bar both ways by switching the items over, since the variants can differ in size.
// The order ends on the orientation of the present position: a vertical bar is measured
// horizontally first, any other is switched back at the end. Must follow each change to the items,
// or CalcFixedLayout answers with old sizes.
void WTovikToolBar::RecalcSizes()
{
    bool vertical = m_position == PosLeft || m_position == PosRight;
    if (vertical)
        SetOrientation(1, TRUE);
    m_horizontalSize = CalcSize(PosTop);
    m_floatingSize = CalcSize(PosFloating);
    SetOrientation(0, TRUE);
    m_verticalSize = CalcSize(PosLeft);
    if (!vertical)
        SetOrientation(1, TRUE);
    PlaceItemsInClient();
    if (m_hWnd)
        Invalidate(FALSE);
}

void WTovikToolBar::SetWrapWidth(int width)
{
    m_wrapWidth = width;
    m_floatingSize = CalcSize(PosFloating);
}

void WTovikToolBar::SetButtonSize(int size)
{
    m_buttonSize = size;
    RecalcSizes();
}

void WTovikToolBar::FitToHeight(CRect& rect)
{
    std::vector<LayoutCell> cells = Cells();
    FitCellsToHeight(cells, ButtonExtent(m_buttonSize), rect, PosFloating);
}

void WTovikToolBar::FitToWidth(CRect& rect)
{
    std::vector<LayoutCell> cells = Cells();
    FitCellsToWidth(cells, ButtonExtent(m_buttonSize), rect, PosFloating);
}

// The previous position changes only on a real move: going from floating to top and then to top
// again leaves floating as the previous one, which ToggleDockFloat needs to go back.
int WTovikToolBar::SetPosition(UINT dockId)
{
    int code = DockIdToPosition(dockId);
    if (code != m_position) {
        m_previousPosition = m_position;
        m_position = code;
    }
    return code;
}

// A floating bar keeps the screen position of its mini frame, a docked one its rectangle in the
// dock bar's client coordinates, which stays valid when the frame window moves.
void WTovikToolBar::RememberPlacement()
{
    if (!m_hWnd)
        return;
    if (m_position == PosFloating) {
        if (IsFloating()) {
            CRect frame;
            GetDockingFrame()->GetWindowRect(&frame);
            m_floatingPoint = frame.TopLeft();
        }
        return;
    }
    if (CDockBar* dock = GetDockBar(m_frame, m_position)) {
        CRect rect;
        GetWindowRect(&rect);
        dock->ScreenToClient(&rect);
        m_dockedRect = rect;
    }
}

CSize WTovikToolBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    if (m_position == PosFloating)
        return m_floatingSize;
    return bHorz ? m_horizontalSize : m_verticalSize;
}

void WTovikToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    HWND focus = ::GetFocus();
    // While the focus is in the bar or a child of it, such as an edit box, updates are held back
    // so they do not disturb what the user is entering.
    if (focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
        return;
    // Works on a copy of the array, because an update handler that adds or removes items would
    // otherwise invalidate the iteration.
    std::vector<ToolBarItem*> items = m_items;
    for (ToolBarItem* item : items) {
        if (item->IsSeparator())
            continue;
        ToolBarCmdUI state(item);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        item->AfterUpdate();
    }
}

void WTovikToolBar::DoPaint(CDC* pDC)
{
    CRect clip;
    pDC->GetClipBox(&clip);
    if (clip.IsRectEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    auto draw = [&](CDC* dc) {
        dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
        CRect inside = client;
        DrawBorders(dc, inside);
        for (ToolBarItem* item : m_items) {
            CRect rect;
            item->GetRect(rect);
            CRect meet;
            // Items outside the clip box are not drawn; the background and borders are drawn whole
            // and clipped.
            if (meet.IntersectRect(&rect, &clip))
                item->Draw(dc);
        }
    };
    // Draws into a bitmap of the clip box's size and copies it over in one step against flicker.
    // If either the memory DC or the bitmap cannot be made, the same drawing goes straight to the
    // target.
    CDC memory;
    CBitmap bitmap;
    if (memory.CreateCompatibleDC(pDC) && bitmap.CreateCompatibleBitmap(pDC, clip.Width(), clip.Height())) {
        CBitmap* old = memory.SelectObject(&bitmap);
        // Lets the drawing use client coordinates in the small bitmap. With clip.left at 13,
        // client x 13 falls on bitmap column 0, and the brush origin becomes 3, the column of
        // client x 16, a multiple of 8.
        memory.SetWindowOrg(clip.left, clip.top);
        // Patterns line up with the bar's client area whatever part of it is painted.
        memory.SetBrushOrg(((-clip.left) % 8 + 8) % 8, ((-clip.top) % 8 + 8) % 8);
        draw(&memory);
        pDC->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memory, clip.left, clip.top, SRCCOPY);
        memory.SelectObject(old);
    } else {
        draw(pDC);
    }
}

ToolBarItem* WTovikToolBar::MouseTarget(CPoint point)
{
    // The captured item gets the message even when it is disabled or the point is outside it, so
    // it can see the end of a press that began on it.
    if (m_capturedItem)
        return m_capturedItem;
    ToolBarItem* item = ItemFromPoint(point.x, point.y);
    return item && item->IsEnabled() ? item : nullptr;
}

void WTovikToolBar::OnWindowPosChanged(WINDOWPOS* lpWndPos)
{
    CControlBar::OnWindowPosChanged(lpWndPos);
    // Items are placed relative to the client area, so a mere move needs no new layout.
    if (lpWndPos->flags & SWP_NOSIZE)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    PlaceItemsInClient();
    Invalidate(FALSE);
}

void WTovikToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    CControlBar::OnWindowPosChanging(lpWndPos);
    // Brings the command states up to date just before the bar appears, so that it is not first
    // painted with old ones.
    if (lpWndPos->flags & SWP_SHOWWINDOW) {
        CWinApp* app = AfxGetApp();
        if (auto* main = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr)
            OnUpdateCmdUI(main, TRUE);
    }
}

LRESULT WTovikToolBar::OnEraseBkgndMessage(WPARAM, LPARAM)
{
    // Claims the background as erased; DoPaint fills it, and erasing here as well would flicker.
    return 1;
}

void WTovikToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The enabled state is not asked yet: a disabled item can still be dragged while customizing,
    // and otherwise a press on it is swallowed instead of starting a drag of the bar.
    ToolBarItem* item = m_capturedItem ? m_capturedItem : ItemFromPoint(point.x, point.y);
    if (item && !item->IsSeparator()) {
        if (CustomizeDragAllowed()) {
            CPoint screen = point;
            ClientToScreen(&screen);
            BeginItemDrag(screen);
        } else if (m_pressTracking) {
            BeginPressTracking(nFlags, point.x, point.y);
        } else if (item->IsEnabled()) {
            item->OnLButtonDown(nFlags, point.x, point.y);
        }
        return;
    }
    // A press on a separator or beside the items drags the bar, provided docking is enabled for
    // some side.
    if (m_dwDockStyle & CBRS_ALIGN_ANY) {
        CPoint screen = point;
        ClientToScreen(&screen);
        BeginBarDrag(screen.x, screen.y);
    }
}

void WTovikToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (ToolBarItem* item = MouseTarget(point))
        item->OnLButtonUp(nFlags, point.x, point.y);
}

void WTovikToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (ToolBarItem* item = MouseTarget(point))
        item->OnMouseMove(nFlags, point.x, point.y);
}

void WTovikToolBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (ToolBarItem* item = MouseTarget(point))
        item->OnRButtonDown(nFlags, point.x, point.y);
}

void WTovikToolBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    ToolBarItem* item = MouseTarget(point);
    if (!item || !item->OnRButtonUp(nFlags, point.x, point.y))
        Default();
}

void WTovikToolBar::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    if (ToolBarItem* item = MouseTarget(point))
        item->OnRButtonDblClk(nFlags, point.x, point.y);
}

void WTovikToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    ToolBarItem* item = ItemFromPoint(point.x, point.y);
    if (item && !item->IsSeparator()) {
        if (item->IsEnabled())
            item->OnLButtonDblClk(nFlags, point.x, point.y);
        return;
    }
    // Separators and free space lead here; a double click on a disabled item has already been
    // swallowed above.
    ToggleDockFloat();
}

void WTovikToolBar::OnDestroy()
{
    CControlBar::OnDestroy();
    ClearItems();
}

LRESULT WTovikToolBar::OnHelpHitTestMessage(WPARAM, LPARAM lParam)
{
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    ToolBarItem* item = ItemFromPoint(point.x, point.y);
    return item ? LRESULT(item->GetCommandId()) : NoItemHelp;
}

HMENU WTovikToolBar::BuildBarsMenu()
{
    HMENU menu = ::CreatePopupMenu();
    CString labels;
    labels.LoadString(IDS_BARS_MENU_LABELS);
    // The string holds two labels split by a newline. Without one, or with an empty first label,
    // the menu lists bars and offers no way to the dialog.
    int newline = labels.Find('\n');
    if (newline > 0) {
        ::AppendMenu(menu, MF_STRING, BarsMenuDialog, labels.Left(newline));
        ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    }
    FrameToolBars* list = m_frame ? GetFrameToolBars(m_frame) : nullptr;
    // next also counts the bars passed over, so after the loop it tells whether the limit cut the
    // list short: with 18 bars all eligible it stops at 15, and the second label is added.
    size_t listed = 0, next = 0;
    for (; list && next < list->bars.size() && listed < BarsMenuMaximum; ++next) {
        WTovikToolBar* bar = list->bars[next];
        bool visible = bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE);
        if (bar->m_listedWhenVisible && !visible)
            continue;
        CString title;
        if (bar->m_hWnd)
            bar->GetWindowText(title);
        ::AppendMenu(menu, MF_STRING | (visible ? MF_CHECKED : 0), UINT_PTR(bar->m_barId + 2), title);
        ++listed;
    }
    // The second label opens the dialog too: id 2 is also the item of a bar with id 0.
    if (newline > 0 && listed == BarsMenuMaximum && list && next < list->bars.size())
        ::AppendMenu(menu, MF_STRING, BarsMenuDialog, labels.Mid(newline + 1));
    return menu;
}

int WTovikToolBar::ApplyBarsMenuChoice(HMENU menu, UINT choice)
{
    if (choice == 0)
        return 0;
    if (choice == BarsMenuDialog)
        return 1;
    // The tick in the menu decides, not the bar's present state, so the choice reverses what the
    // user saw. Choice 2 stands for bar id 0.
    UINT state = ::GetMenuState(menu, choice, MF_BYCOMMAND);
    ShowToolBarById(int(choice) - 2, (state & MF_CHECKED) ? FALSE : TRUE, m_frame);
    return 0;
}

void WTovikToolBar::OnContextMenu(CWnd*, CPoint pos)
{
    CPoint client = pos;
    ScreenToClient(&client);
    ToolBarItem* item = ItemFromPoint(client.x, client.y);
    if (item && item->IsEnabled() && item->OnContextMenu(pos.x, pos.y))
        return;
    HMENU menu = BuildBarsMenu();
    // The bar may be destroyed while the menu is up, so the handle is kept in a local and tested
    // before any member is touched. The menu has to outlive ApplyBarsMenuChoice, which reads its
    // tick.
    HWND self = m_hWnd;
    UINT choice = UINT(::TrackPopupMenu(
        menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_LEFTALIGN, pos.x, pos.y, 0, self, nullptr));
    int dialog = ::IsWindow(self) ? ApplyBarsMenuChoice(menu, choice) : 0;
    ::DestroyMenu(menu);
    if (dialog == 1)
        RunToolbarsDialog();
}

// The bar drag.

void WTovikToolBar::BeginBarDrag(int x, int y)
{
    if (!m_frame || !m_hWnd)
        return;
    // Paints that are due are done first; a window repainting later would wipe parts of the xor
    // frame, and erasing it would then leave traces.
    MSG pending;
    while (::PeekMessage(&pending, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&pending);
    m_dragging = TRUE;
    m_lastFrame.SetRectEmpty();
    m_lastBorders = CSize(0, 0);
    m_lastDithered = FALSE;
    m_startSquare = TRUE;
    m_ctrl = 0;
    m_dragStart = m_dragLast = CPoint(x, y);
    CRect r;
    if (m_position == PosFloating && IsFloating())
        GetDockingFrame()->GetWindowRect(&r);
    else
        GetWindowRect(&r);
    // Three outlines are carried through the drag, one for each shape the bar can take, so a
    // change of target just switches between them.
    m_dragHorizontal = CRect(r.TopLeft(), m_horizontalSize);
    m_dragVertical = CRect(r.TopLeft(), m_verticalSize);
    if (m_position == PosFloating) {
        m_dragFloating = r;
    } else {
        std::optional<CRect> floating = FloatingFrameRect(m_frame, r.TopLeft(), m_floatingSize);
        if (!floating) {
            // The flag is reset before the throw, so the bar does not remain marked as dragging.
            m_dragging = FALSE;
            AfxThrowResourceException();
        }
        m_dragFloating = *floating;
    }
    m_dragDC = BeginDesktopDrawing();
    m_dragTarget = DragTargetFromPoint();
    // The distance moved is zero here; the call serves to draw the first outline.
    MoveBarDrag(x, y);
    BarDragLoop();
}

int WTovikToolBar::BarDragLoop()
{
    return RunBarDragLoop(m_hWnd, m_savedClip,
        { [this](CPoint at) { MoveBarDrag(at.x, at.y); },
            [this](bool down, CPoint) {
                m_ctrl = down ? 1 : 0;
                // Ctrl keeps the bar from docking. The outline is redrawn at once, without waiting
                // for the mouse to move.
                m_dragTarget = down ? PosFloating : DragTargetFromPoint();
                DrawDragFrame(FALSE);
            },
            [this](CPoint) { EndBarDrag(); }, [this] { CancelBarDrag(); } });
}

// Until the pointer has moved about one thumb width from the start, the target is the present
// position, so a small slip does not undock the bar. With a width of 17, a move of 10 pixels right
// keeps it and one of 18 ends that stage for the rest of the drag.
int WTovikToolBar::DragTargetFromPoint()
{
    int s = ::GetSystemMetrics(SM_CXHTHUMB);
    CRect probe(m_dragLast.x - s, m_dragLast.y - s, m_dragLast.x + s, m_dragLast.y + s);
    if (m_startSquare) {
        if (probe.PtInRect(m_dragStart))
            return m_position;
        m_startSquare = FALSE;
    }
    static constexpr int Sides[] = { PosTop, PosBottom, PosLeft, PosRight };
    for (int side : Sides) {
        CDockBar* dock = GetDockBar(m_frame, side);
        if (!dock || !dock->m_hWnd)
            continue;
        CRect rect;
        dock->GetWindowRect(&rect);
        // A dock bar with no bars in it can have no width or height, and IntersectRect rejects an
        // empty rectangle; one pixel makes it hittable.
        if (rect.Width() == 0)
            rect.right++;
        if (rect.Height() == 0)
            rect.bottom++;
        CRect meet;
        if (meet.IntersectRect(&rect, &probe))
            return side;
    }
    return PosFloating;
}

// The outline in use moves by the mouse's step and so keeps its grip point, while the other two
// are centred on the pointer, ready to appear under it when the target changes.
void WTovikToolBar::MoveBarDrag(int x, int y)
{
    CSize delta(x - m_dragLast.x, y - m_dragLast.y);
    m_dragLast = CPoint(x, y);
    m_dragTarget = m_ctrl ? PosFloating : DragTargetFromPoint();
    switch (m_dragTarget) {
    case PosFloating:
        CenterRectOnPoint(&m_dragHorizontal, x, y);
        CenterRectOnPoint(&m_dragVertical, x, y);
        m_dragFloating.OffsetRect(delta);
        break;
    case PosLeft:
    case PosRight:
        CenterRectOnPoint(&m_dragHorizontal, x, y);
        m_dragVertical.OffsetRect(delta);
        CenterRectOnPoint(&m_dragFloating, x, y);
        break;
    default:
        m_dragHorizontal.OffsetRect(delta);
        CenterRectOnPoint(&m_dragVertical, x, y);
        CenterRectOnPoint(&m_dragFloating, x, y);
        break;
    }
    DrawDragFrame(FALSE);
}

void WTovikToolBar::DrawDragFrame(BOOL erase)
{
    CRect rect;
    bool dithered = m_dragTarget == PosFloating;
    if (m_dragTarget == PosTop || m_dragTarget == PosBottom) {
        rect = m_dragHorizontal;
    } else if (m_dragTarget == PosLeft || m_dragTarget == PosRight) {
        rect = m_dragVertical;
    } else {
        rect = m_dragFloating;
        rect.InflateRect(-1, -1);
    }
    CSize borders = dithered ? CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1)
                             : CSize(1, 1);
    // With no border width the new frame draws nothing, so the call just takes the last one off
    // the screen.
    if (erase)
        borders = CSize(0, 0);
    HBRUSH brush = dithered ? DitherDragBrush() : WhiteDragBrush();
    ReplaceDragRect(m_dragDC, rect, borders, brush, m_lastFrame, m_lastBorders,
        m_lastDithered ? DitherDragBrush() : WhiteDragBrush());
    // Stored when erasing too: EndBarDrag docks the bar at m_lastFrame after CancelBarDrag has
    // erased the outline.
    m_lastFrame = rect;
    m_lastBorders = borders;
    m_lastDithered = dithered;
}

void WTovikToolBar::CancelBarDrag()
{
    m_dragging = FALSE;
    // No drawing DC means no outline is up, so a second call has nothing to undo.
    if (!m_dragDC)
        return;
    DrawDragFrame(TRUE);
    EndBarDesktopDrawing(m_hWnd, m_savedClip, m_dragDC);
    m_dragDC = nullptr;
}

void WTovikToolBar::EndBarDrag()
{
    // Takes the outline down and ends the desktop drawing before any window moves; the target and
    // rectangles survive for the drop below.
    CancelBarDrag();
    CFrameWnd* frame = m_frame;
    if (m_dragTarget >= PosTop && m_dragTarget <= PosRight) {
        CRect rect = m_lastFrame;
        DockToolBarInFrame(frame, this, PositionToDockId(m_dragTarget), &rect);
        frame->RecalcLayout();
        RelayoutFrameToolBars(frame);
    } else if (m_position == PosFloating && IsFloating()) {
        // A bar already floating just has its mini frame moved, without a new one being made.
        GetDockingFrame()->SetWindowPos(nullptr, m_dragFloating.left, m_dragFloating.top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        FloatToolBarInFrame(frame, this, m_dragFloating.left, m_dragFloating.top,
            (m_dwStyle & CBRS_FLOAT_MULTI) | CBRS_ALIGN_TOP);
    }
    if (frame && frame->m_hWnd)
        frame->SetFocus();
}

// Floats a docked bar at its last floating point, or returns a floating one to the side and
// rectangle it had before.
void WTovikToolBar::ToggleDockFloat()
{
    if (!m_frame)
        return;
    if (m_position != PosFloating) {
        FloatToolBarInFrame(m_frame, this, m_floatingPoint.x, m_floatingPoint.y,
            (m_dwStyle & CBRS_FLOAT_MULTI) | CBRS_ALIGN_TOP);
        return;
    }
    // A bar that was floating before too stays where it is.
    if (m_previousPosition < PosTop || m_previousPosition > PosRight)
        return;
    // m_dockedRect is in the dock bar's client coordinates, so it is turned into screen
    // coordinates for docking.
    CRect rect = m_dockedRect;
    if (CDockBar* dock = GetDockBar(m_frame, m_previousPosition))
        dock->ClientToScreen(&rect);
    DockToolBarInFrame(m_frame, this, PositionToDockId(m_previousPosition), &rect);
    m_frame->RecalcLayout();
}

// Returns 1 once the bar is gone, 0 for null or a built-in one. The pointer is dead after a 1.
int DeleteToolBar(WTovikToolBar* bar)
{
    if (!bar || bar->m_builtIn)
        return 0;
    if (FrameToolBars* list = bar->m_frame ? GetFrameToolBars(bar->m_frame) : nullptr)
        list->bars.erase(std::remove(list->bars.begin(), list->bars.end(), bar), list->bars.end());
    // Destroying the window before the delete lets OnDestroy run, and clear the items, while the
    // object is still whole.
    if (bar->m_hWnd)
        bar->DestroyWindow();
    delete bar;
    return 1;
}
