/*
 * Lets the user rearrange toolbars by dragging buttons, and tracks a press that slides across a
 * bar and its open flyout. A drag starts in BeginItemDrag, which locks and draws on the desktop,
 * then runs a loop that calls MoveItemDrag for feedback and finally DropItem. Dropping puts a copy
 * into the target bar and, for a move, removes the original; a short drag in place adds or removes
 * a separator instead. The drag's frame, markers, cursor and lock are held in members that
 * EndItemDrag must undo before the bars are changed.
 */
#include "uiframework/ToolBarCustomize.h"

#include <algorithm>

#include "uiframework/DragRect.h"
#include "uiframework/FrameBases.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/ToolBarItem.h"
#include "uiframework/WFlyoutBar.h"
#include "uiframework/WTovikToolBar.h"
#include "utilities/uiservices.h"

namespace {

constexpr int ProbeStep = 8;
// Pixels a dropped item must have moved, in either direction, before DropItem changes a separator;
// exactly 8 does nothing.
constexpr int SeparatorDistance = 8;

bool IsSeparatorItem(ToolBarItem* item)
{
    return item && item->IsSeparator();
}

CRect ItemRect(ToolBarItem* item)
{
    CRect rect;
    item->GetRect(rect);
    return rect;
}

// Brings the windows up to date before a drag or press takes over the message loop. A WM_PAINT
// comes back until its window has validated the update region, so the loop ends once no paint is
// due.
void DispatchPendingPaints()
{
    MSG pending;
    while (::PeekMessage(&pending, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&pending);
}

// A marker: a dotted focus frame two pixels wide; drawing it again erases it.
void DrawMarker(HDC dc, const CRect& rect)
{
    // An empty rectangle stands for no marker, which lets callers erase and draw without testing
    // first.
    if (!dc || rect.IsRectEmpty())
        return;
    CRect inner = rect;
    ::DrawFocusRect(dc, &rect);
    inner.InflateRect(-1, -1);
    ::DrawFocusRect(dc, &inner);
}

// Falls back to a system cursor when the library's resource cannot be loaded.
HCURSOR DragCursor(UINT id, LPCSTR fallback)
{
    HCURSOR cursor = ::LoadCursor(LibGetResourceInstance(), MAKEINTRESOURCE(id));
    return cursor ? cursor : ::LoadCursor(nullptr, fallback);
}

} // namespace

bool CustomizeDragAllowed()
{
    // A negative GetKeyState result means that the key, here Alt, is down.
    return g_toolBarCustomization && !ToolBarFrameworkLocked() && ::GetKeyState(VK_MENU) < 0;
}

// Climbs from the window under the point to the first toolbar, so a point over a child window
// inside a bar also finds it. The climb stops at the first window that is not a child, because
// GetParent would go on to the owner of a popup.
WTovikToolBar* ToolBarFromPoint(CPoint screen)
{
    for (HWND window = ::WindowFromPoint(screen); window; window = ::GetParent(window)) {
        if (::GetDlgCtrlID(window) == int(AFX_IDW_TOOLBAR))
            if (auto* bar = dynamic_cast<WTovikToolBar*>(CWnd::FromHandlePermanent(window)))
                return bar;
        if (!(::GetWindowLong(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

// Probes outwards from the point at the same height, left before right, until a bar is found or
// both limits have been tried. With x = 100, left = 80 and right = 130 the probes are 92, 108, 84,
// 116, 80, 124 and 130; clamping makes sure the limits themselves are tested.
WTovikToolBar* FindDropTarget(CPoint screen, int left, int right)
{
    if (WTovikToolBar* bar = ToolBarFromPoint(screen))
        return bar;
    bool leftOpen = true, rightOpen = true;
    for (int k = 1; leftOpen || rightOpen; ++k) {
        if (leftOpen) {
            int x = std::max(screen.x - ProbeStep * k, left);
            if (WTovikToolBar* bar = ToolBarFromPoint(CPoint(x, screen.y)))
                return bar;
            leftOpen = x > left;
        }
        if (rightOpen) {
            int x = std::min(screen.x + ProbeStep * k, right);
            if (WTovikToolBar* bar = ToolBarFromPoint(CPoint(x, screen.y)))
                return bar;
            rightOpen = x < right;
        }
    }
    return nullptr;
}

bool IsNewRow(ToolBarItem* a, ToolBarItem* b)
{
    return ItemRect(a).bottom <= ItemRect(b).top;
}

void RelayoutToolBar(WTovikToolBar* bar)
{
    bar->RecalcSizes();
    if (CFrameWnd* frame = bar->GetParentFrame())
        frame->RecalcLayout();
}

// Copies item to the place under the point and keeps it set off by separators where needed. The
// indexes follow each insertion: placing X between A and B gives A X B with index 1; if X wants
// separators, one goes in at 1, X moves to 2, and the second goes in at 3, giving A | X | B.
void InsertItemCopy(WTovikToolBar* bar, int x, int y, ToolBarItem* item)
{
    ToolBarItem *previous = nullptr, *next = nullptr;
    bar->NeighboursAtPoint(x, y, &previous, &next);
    int index = next ? bar->IndexOfItem(next) : int(bar->Items().size());
    ToolBarItem* copy = bar->CopyItem(index, item);
    if (!copy)
        return;
    // The separator before the copy marks a row change, so another one is put behind the copy to
    // keep next set apart.
    if (previous && next && IsNewRow(previous, next) && previous->IsSeparator())
        bar->InsertItem(index + 1, 0, nullptr);
    if (copy->WantsSeparators()) {
        if (previous && !previous->IsSeparator())
            bar->InsertItem(index++, 0, nullptr);
        if (next && !next->IsSeparator())
            bar->InsertItem(index + 1, 0, nullptr);
    }
}

// Builds a floating bar, optionally holding a copy of firstItem, and returns 0 only when its
// window cannot be created. The item is added before RecalcSizes so that the size takes it into
// account.
int CreateUserToolBar(
    CFrameWnd* frame, LPCSTR title, int buttonSize, int x, int y, BOOL visible, ToolBarItem* firstItem)
{
    auto* bar = new WTovikToolBar;
    DWORD style = visible ? 0x50000080 : 0x40000080;
    if (!bar->Create(frame, FindFreeBarId(frame), style, AFX_IDW_TOOLBAR)) {
        delete bar;
        return 0;
    }
    bar->EnableDocking(CBRS_ALIGN_ANY);
    bar->SetWrapWidth(0x7FFFFFFF);
    bar->SetButtonSize(buttonSize);
    bar->SetWindowText(title);
    bar->m_builtIn = 0;
    bar->m_locked = 0;
    if (firstItem)
        bar->CopyItem(int(bar->Items().size()), firstItem);
    bar->RecalcSizes();
    FloatToolBarInFrame(frame, bar, x, y, CBRS_ALIGN_TOP);
    bar->m_dockedRect.SetRectEmpty();
    bar->SetPreviousPosition(PosTop);
    return 1;
}

// Finds the item before which something dropped at the point belongs; null means at the end. Items
// are expected row by row. In the point's row the item's middle decides: with buttons at 0-24 and
// 24-48, x = 30 gives the second, as its middle is 36, while x = 40 passes both.
ToolBarItem* WTovikToolBar::InsertPositionFromPoint(int x, int y, BOOL* aboveRow)
{
    *aboveRow = FALSE;
    bool rowReached = false;
    for (ToolBarItem* item : m_items) {
        CRect rect = ItemRect(item);
        // This item's row begins below the point, so the point lies behind the end of the row
        // before or in the gap between rows.
        if (rect.top > y) {
            *aboveRow = TRUE;
            return item;
        }
        if (y < rect.bottom)
            rowReached = true;
        if (rowReached && (rect.left + rect.right) / 2 > x)
            return item;
    }
    return nullptr;
}

// previous is null in front of the first item, next is null behind the last, and both are null on
// an empty bar.
void WTovikToolBar::NeighboursAtPoint(int x, int y, ToolBarItem** previous, ToolBarItem** next)
{
    BOOL above = FALSE;
    *next = InsertPositionFromPoint(x, y, &above);
    int index = *next ? IndexOfItem(*next) : int(m_items.size());
    *previous = index > 0 ? m_items[size_t(index - 1)] : nullptr;
}

// The same position as indexes: previous is -1 at the front, and next equals the item count at the
// end.
void WTovikToolBar::InsertIndexFromPoint(int x, int y, int* previous, int* next)
{
    BOOL above = FALSE;
    ToolBarItem* item = InsertPositionFromPoint(x, y, &above);
    *next = item ? IndexOfItem(item) : int(m_items.size());
    *previous = *next - 1;
}

void WTovikToolBar::NeighboursOfItem(ToolBarItem* item, ToolBarItem** previous, ToolBarItem** next)
{
    int index = IndexOfItem(item);
    *previous = index > 0 ? m_items[size_t(index - 1)] : nullptr;
    *next = index >= 0 && size_t(index + 1) < m_items.size() ? m_items[size_t(index + 1)] : nullptr;
}

void WTovikToolBar::GetItemArea(CRect& rect)
{
    GetClientRect(&rect);
    if (!rect.IsRectEmpty())
        rect.InflateRect(-8, -6);
}

CSize WTovikToolBar::GetButtonExtent() const
{
    return CSize(ButtonExtent(m_buttonSize));
}

// True when the item area has no room for more than one button across; DropItem then measures the
// drag vertically.
BOOL WTovikToolBar::IsSingleColumn()
{
    CRect area;
    GetItemArea(area);
    return GetButtonExtent().cx >= area.Width();
}

// Creates a new item for the source's id and carries its extra settings over through an archive in
// memory, written and read by the same method. On any failure the new item is destroyed and null
// returned. The index is clamped, so one past the end appends.
ToolBarItem* WTovikToolBar::CopyItem(int index, ToolBarItem* source)
{
    UINT id = source->HorizontalId();
    ToolBarItem* item = LookupButtonDesc(id);
    if (!item)
        return nullptr;
    bool made = false;
    try {
        CMemFile memory;
        {
            CArchive store(&memory, CArchive::store);
            made = source->ExtraConfigData(store);
            // Closing flushes the archive's buffer; without it the load below could find the data
            // incomplete.
            store.Close();
        }
        memory.SeekToBegin();
        CArchive load(&memory, CArchive::load);
        made = made && item->ExtraConfigData(load) && InitItemFromButtonDesc(this, item, id, 0, 1);
    } catch (CException* e) {
        e->Delete();
        made = false;
    }
    if (!made) {
        item->Destroy();
        return nullptr;
    }
    size_t at = std::min(size_t(std::max(index, 0)), m_items.size());
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), item);
    return item;
}

// Removes and destroys item, so the caller must not use it afterwards. Separators are tidied as
// well: removing X from A | X | B leaves A | B, and removing A from A | B leaves just B.
void WTovikToolBar::RemoveItem(ToolBarItem* item)
{
    auto take = [this](ToolBarItem* gone) {
        // The capture must be given up before the item that holds it is destroyed.
        if (gone == m_capturedItem)
            ReleaseItemCapture();
        m_items.erase(std::find(m_items.begin(), m_items.end(), gone));
        gone->Destroy();
    };
    ToolBarItem *previous = nullptr, *next = nullptr;
    NeighboursOfItem(item, &previous, &next);
    if (IsSeparatorItem(previous) && IsSeparatorItem(next))
        take(next);
    take(item);
    while (!m_items.empty() && m_items.front()->IsSeparator())
        take(m_items.front());
    while (!m_items.empty() && m_items.back()->IsSeparator())
        take(m_items.back());
}

// Opens or closes a gap beside the item, as if it had been pushed that way. Towards the end, A B |
// C with B pushed becomes A B C, and A B C becomes A | B C; the other direction mirrors this. An
// item with no neighbour on the side where the gap would open gets no separator.
void WTovikToolBar::ToggleSeparator(BOOL towardsEnd, ToolBarItem* item)
{
    ToolBarItem *previous = nullptr, *next = nullptr;
    NeighboursOfItem(item, &previous, &next);
    bool changed = false;
    if (towardsEnd) {
        if (IsSeparatorItem(next)) {
            m_items.erase(m_items.begin() + IndexOfItem(next));
            next->Destroy();
            changed = true;
        } else if (previous && !previous->IsSeparator()) {
            changed = InsertItem(IndexOfItem(item), 0, nullptr) != nullptr;
        }
    } else {
        if (IsSeparatorItem(previous)) {
            m_items.erase(m_items.begin() + IndexOfItem(previous));
            previous->Destroy();
            changed = true;
        } else if (next && !next->IsSeparator()) {
            changed = InsertItem(IndexOfItem(next), 0, nullptr) != nullptr;
        }
    }
    if (changed)
        RelayoutToolBar(this);
}

// The order matters: pending paints run before the desktop is locked, and m_customizing and m_copy
// are set before SetDragCursor, which depends on them. The empty last frame and markers tell the
// first move that there is nothing to erase.
void WTovikToolBar::BeginItemDrag(CPoint screen)
{
    DispatchPendingPaints();
    m_customizing = TRUE;
    // Items of a locked bar can only be copied; otherwise Ctrl chooses copying.
    m_copy = m_locked || ::GetKeyState(VK_CONTROL) < 0;
    m_cursorBefore = SetDragCursor(screen);
    m_itemDragStart = screen;
    CPoint client = screen;
    ScreenToClient(&client);
    m_draggedItem = ItemFromPoint(client.x, client.y);
    m_markers[0].SetRectEmpty();
    m_markers[1].SetRectEmpty();
    m_itemOutline = m_draggedItem ? ItemRect(m_draggedItem) : CRect(client, CSize(0, 0));
    ClientToScreen(&m_itemOutline);
    m_lastFrame.SetRectEmpty();
    m_lastBorders = CSize(0, 0);
    m_itemDragLast = screen;
    m_dragDC = BeginDesktopDrawing(&m_desktopLocked);
    MoveItemDrag(screen);
    ItemDragLoop();
}

int WTovikToolBar::ItemDragLoop()
{
    return RunBarDragLoop(m_hWnd, m_savedClip,
        { [this](CPoint at) { MoveItemDrag(at); },
            [this](bool down, CPoint at) {
                m_copy = down ? TRUE : FALSE;
                SetDragCursor(at);
            },
            [this](CPoint at) { DropItem(at); }, [this] { EndItemDrag(); } });
}

// Returns the cursor shown before, which BeginItemDrag keeps for restoring. A different locked bar
// under the pointer outranks the copy and move cursors, since it accepts no drop.
HCURSOR WTovikToolBar::SetDragCursor(CPoint screen)
{
    if (!m_customizing)
        return ::GetCursor();
    WTovikToolBar* under = ToolBarFromPoint(screen);
    HCURSOR cursor;
    if (under && under != this && under->m_locked)
        cursor = DragCursor(IdcItemNoDrop, IDC_NO);
    else if (m_locked || m_copy)
        cursor = DragCursor(IdcItemCopy, IDC_CROSS);
    else
        cursor = DragCursor(IdcItemMove, IDC_SIZEALL);
    return ::SetCursor(cursor);
}

// Gives the marker in screen coordinates, empty for a null item. A button is framed as it is. A
// separator gets a strip four pixels high below it in a single-column bar, and one that sits
// between two rows is stretched to the right edge of the bar's items.
CRect WTovikToolBar::MarkerFor(WTovikToolBar* target, ToolBarItem* item)
{
    if (!item)
        return CRect(0, 0, 0, 0);
    CRect marker = ItemRect(item);
    if (item->IsSeparator()) {
        CRect area;
        target->GetItemArea(area);
        if (target->IsSingleColumn())
            marker = CRect(area.left, marker.bottom, area.right, marker.bottom + 4);
        ToolBarItem *before = nullptr, *after = nullptr;
        target->NeighboursOfItem(item, &before, &after);
        if (before && after && IsNewRow(before, after))
            marker.right = area.right + 3;
    }
    target->ClientToScreen(&marker);
    return marker;
}

// drawn must match what is on the screen, because erasing means drawing the same frame once more.
// An unchanged marker is skipped, which avoids flicker.
void WTovikToolBar::ReplaceMarker(CRect& drawn, const CRect& wanted)
{
    if (drawn == wanted)
        return;
    DrawMarker(m_dragDC, drawn);
    drawn = wanted;
    DrawMarker(m_dragDC, drawn);
}

void WTovikToolBar::MoveItemDrag(CPoint screen)
{
    SetDragCursor(screen);
    m_itemOutline.OffsetRect(screen - m_itemDragLast);
    m_itemDragLast = screen;
    CSize borders(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
    ReplaceDragRect(
        m_dragDC, m_itemOutline, borders, DitherDragBrush(), m_lastFrame, m_lastBorders, DitherDragBrush());
    m_lastFrame = m_itemOutline;
    m_lastBorders = borders;

    // The outline's width bounds the search, so a bar counts as target when the dragged outline
    // reaches it, even if the pointer does not.
    WTovikToolBar* target = FindDropTarget(screen, m_itemOutline.left, m_itemOutline.right);
    if (!target) {
        ReplaceMarker(m_markers[0], CRect(0, 0, 0, 0));
        ReplaceMarker(m_markers[1], CRect(0, 0, 0, 0));
        return;
    }
    if (target->m_locked)
        return;
    CPoint client = screen;
    target->ScreenToClient(&client);
    ToolBarItem *previous = nullptr, *next = nullptr;
    target->NeighboursAtPoint(client.x, client.y, &previous, &next);
    ReplaceMarker(m_markers[0], MarkerFor(target, previous));
    ReplaceMarker(m_markers[1], MarkerFor(target, next));
}

// The markers and the frame are erased while the desktop is still locked, so the pixels below them
// have not changed; then the device context is released and the lock lifted. m_draggedItem and
// m_itemOutline are left for DropItem.
void WTovikToolBar::EndItemDrag()
{
    if (m_dragDC) {
        ReplaceMarker(m_markers[0], CRect(0, 0, 0, 0));
        ReplaceMarker(m_markers[1], CRect(0, 0, 0, 0));
        ReplaceDragRect(m_dragDC, CRect(0, 0, 0, 0), CSize(0, 0), DitherDragBrush(), m_lastFrame,
            m_lastBorders, DitherDragBrush());
        m_lastFrame.SetRectEmpty();
        ::ReleaseDC(::GetDesktopWindow(), m_dragDC);
        m_dragDC = nullptr;
    }
    if (m_desktopLocked) {
        ::LockWindowUpdate(nullptr);
        m_desktopLocked = FALSE;
    }
    ::ClipCursor(&m_savedClip);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_customizing = FALSE;
    if (m_cursorBefore) {
        ::SetCursor(m_cursorBefore);
        m_cursorBefore = nullptr;
    }
}

void WTovikToolBar::DropItem(CPoint screen)
{
    // The drag drawing has to be gone before bars are laid out again and repaint.
    EndItemDrag();
    ToolBarItem* item = m_draggedItem;
    m_draggedItem = nullptr;
    if (!item)
        return;
    WTovikToolBar* target = FindDropTarget(screen, m_itemOutline.left, m_itemOutline.right);
    if (target == this && !m_locked) {
        CPoint client = screen;
        ScreenToClient(&client);
        int previous = 0, next = 0;
        InsertIndexFromPoint(client.x, client.y, &previous, &next);
        int index = IndexOfItem(item);
        // The drop would leave the item where it is: for index 2, its left half gives next = 2 and
        // its right half previous = 2. Such a drag changes a separator instead, or nothing if it
        // was too short, and this holds while copying too.
        if (index == previous || index == next) {
            int moved = IsSingleColumn() ? screen.y - m_itemDragStart.y : screen.x - m_itemDragStart.x;
            if (moved > SeparatorDistance)
                ToggleSeparator(TRUE, item);
            else if (moved < -SeparatorDistance)
                ToggleSeparator(FALSE, item);
            return;
        }
    }
    // A locked bar takes nothing, and what was dropped on it stays where it came from, as the
    // no-drop cursor said.
    if (target && target != this && target->m_locked)
        return;
    bool targetChanged = false, sourceChanged = false;
    if (target && !target->m_locked) {
        CPoint client = screen;
        target->ScreenToClient(&client);
        // The copy is made first because it reads the original, which RemoveItem destroys.
        InsertItemCopy(target, client.x, client.y, item);
        targetChanged = true;
    }
    // Also reached without a target, so an item moved off the bars is removed from its own.
    if (!m_locked && !m_copy) {
        RemoveItem(item);
        sourceChanged = true;
    }
    if (targetChanged)
        RelayoutToolBar(target);
    // When source and target are the same bar, the layout above has already covered the removal.
    if (sourceChanged && target != this)
        RelayoutToolBar(this);
}

// The first move is made by hand so that the button under the pointer goes down at once.
void WTovikToolBar::BeginPressTracking(UINT nFlags, int x, int y)
{
    DispatchPendingPaints();
    m_trackingActive = TRUE;
    PressTrackMove(nFlags, x, y);
    PressTrackLoop();
}

// Runs its own message loop while this bar has the capture. Returns 1 when the button was
// released, and 0 when the capture belonged to another window, was lost or the program is
// quitting.
int WTovikToolBar::PressTrackLoop()
{
    HWND self = m_hWnd;
    if (::GetCapture() && ::GetCapture() != self) {
        EndPressTracking();
        return 0;
    }
    ::SetCapture(self);
    MSG msg;
    while (::GetCapture() == self) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            CPoint client = LoopPoint(msg);
            ScreenToClient(&client);
            if (msg.message == WM_LBUTTONUP) {
                PressTrackRelease(UINT(msg.wParam), client.x, client.y);
                return 1;
            }
            PressTrackMove(UINT(msg.wParam), client.x, client.y);
            continue;
        }
        ::DispatchMessage(&msg);
    }
    // A dispatched message may have destroyed the bar, so the saved handle is tested before any
    // member is touched.
    if (::IsWindow(self))
        EndPressTracking();
    return 0;
}

namespace {

// The bar and enabled button a tracked press is over; the bar to update.
struct PressHit {
    WTovikToolBar* bar = nullptr;
    ToolBarItem* item = nullptr;
    CPoint client;
};

// Takes a point in self's client coordinates and accepts only self or the open flyout; other bars
// are ignored. A disabled button is returned too, so callers test IsEnabled. Without a hit, item
// stays null and bar is the open flyout, or else self, with client relative to that bar.
PressHit PressHitAt(WTovikToolBar* self, int x, int y)
{
    PressHit hit;
    CPoint screen(x, y);
    self->ClientToScreen(&screen);
    WTovikToolBar* under = ToolBarFromPoint(screen);
    if (under && (under == self || under == GetOpenFlyout())) {
        CPoint client = screen;
        under->ScreenToClient(&client);
        ToolBarItem* item = under->ItemFromPoint(client.x, client.y);
        if (item && !item->IsSeparator()) {
            hit.item = item;
            hit.bar = under;
            hit.client = client;
            return hit;
        }
    }
    hit.bar = GetOpenFlyout() ? GetOpenFlyout() : self;
    hit.client = screen;
    hit.bar->ScreenToClient(&hit.client);
    return hit;
}

} // namespace

void WTovikToolBar::PressTrackMove(UINT nFlags, int x, int y)
{
    PressHit hit = PressHitAt(this, x, y);
    if (!hit.bar->m_pressTracking)
        return;
    // The list is copied so that a callback that changes the bar's items does not upset the
    // iteration. The other buttons are let up before the one under the pointer goes down.
    for (ToolBarItem* item : std::vector<ToolBarItem*>(hit.bar->Items()))
        if (item != hit.item && !item->IsSeparator() && item->IsEnabled())
            item->OnPressTrackRelease(nFlags, hit.client.x, hit.client.y);
    if (hit.item && hit.item->IsEnabled())
        hit.item->OnPressTrackEnter();
}

void WTovikToolBar::PressTrackRelease(UINT nFlags, int x, int y)
{
    EndPressTracking();
    PressHit hit = PressHitAt(this, x, y);
    if (hit.item && hit.item->IsEnabled())
        hit.item->OnPressTrackRelease(nFlags, hit.client.x, hit.client.y);
    // Asked again after the callback, which may have opened or closed a flyout.
    WFlyoutBar* flyout = GetOpenFlyout();
    if (!flyout)
        return;
    // A command chosen in the flyout closes it; so does a release outside it and its button.
    if (hit.item && hit.bar == flyout) {
        CloseFlyout();
    } else if (!hit.item) {
        CRect button;
        CPoint screen(x, y);
        ClientToScreen(&screen);
        if (ToolBarItem* source = GetFlyoutSource(); source && source->Bar()) {
            source->GetRect(button);
            source->Bar()->ClientToScreen(&button);
        }
        if (!button.PtInRect(screen))
            CloseFlyout();
    }
}

// The capture is released only if this bar still holds it, so another window's capture is left
// alone.
void WTovikToolBar::EndPressTracking()
{
    m_trackingActive = FALSE;
    if (WFlyoutBar* flyout = GetOpenFlyout(); flyout && flyout->m_hWnd)
        flyout->SetFocus();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}
