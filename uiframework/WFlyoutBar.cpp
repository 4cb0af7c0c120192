/*
 * Opens, places and closes the one flyout bar, whose state all functions here share through
 * Flyouts(). OpenFlyoutForButton turns a button's command into a flyout bar id and its default
 * commands, and OpenFlyout closes the previous flyout, builds the new bar, keeps it on the screen
 * and presses the source button. Losing the focus leads to CloseFlyout, which destroys the window,
 * deletes the object and releases the button. A drag of the flyout ends in EndBarDrag, which shows
 * the real toolbar at the drop position.
 */
#include "uiframework/WFlyoutBar.h"

#include <string>
#include <vector>

#include "uiframework/FrameBases.h"
#include "uiframework/ToolBarButton.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/ToolBarItem.h"

IMPLEMENT_DYNAMIC(WFlyoutBar, WTovikToolBar)

BEGIN_MESSAGE_MAP(WFlyoutBar, WTovikToolBar)
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_NCHITTEST()
    ON_WM_CONTEXTMENU()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

struct FlyoutState {
    WFlyoutBar* open = nullptr;
    // Not owned; it has to outlive the flyout, because CloseFlyout releases it last.
    ToolBarItem* source = nullptr;
    // Set while the window is being destroyed. Destruction can take the focus away and so call
    // CloseFlyout again, which must then return at once or the flyout would be deleted twice.
    bool closing = false;
};

FlyoutState& Flyouts()
{
    static FlyoutState state;
    return state;
}

constexpr int RowsAtMost = 8;

// Null and items that are not a ToolBarButton are passed over, since the cast gives null for both.
void SetSourcePressed(ToolBarItem* item, int pressed)
{
    if (auto* button = dynamic_cast<ToolBarButton*>(item))
        button->SetPressed(pressed);
}

} // namespace

WFlyoutBar::WFlyoutBar()
{
    m_pressTracking = 1;
}

int WFlyoutBar::Create(CFrameWnd* frame, int, DWORD style, UINT controlId)
{
    // The CBRS bits are kept in the bar's own style field and masked out of the window style,
    // where the same bits would mean something else.
    m_dwStyle = style & CBRS_ALL;
    m_frame = frame;
    CRect empty(0, 0, 0, 0);
    if (!CWnd::CreateEx(
            0, AFX_WNDCONTROLBAR, nullptr, (style & ~DWORD(CBRS_ALL)) | WS_CHILD, empty, frame, controlId))
        return 0;
    m_barId = -1;
    ::SetClassLong(m_hWnd, GCL_STYLE, CS_DBLCLKS);
    if (CWnd* owner = GetFrameToolBarOwner(frame))
        SetOwner(owner);
    return 1;
}

void WFlyoutBar::OnKillFocus(CWnd* pNewWnd)
{
    WTovikToolBar::OnKillFocus(pNewWnd);
    // Closing deletes this object: nothing of it is used after.
    CloseFlyout();
}

void WFlyoutBar::OnKeyDown(UINT, UINT, UINT)
{
    // Moving the focus to the frame makes the flyout lose it, and OnKillFocus then closes and
    // deletes this object, so nothing may follow this call.
    if (m_frame)
        m_frame->SetFocus();
}

void WFlyoutBar::OnSysKeyDown(UINT, UINT, UINT)
{
    if (m_frame)
        m_frame->SetFocus();
}

LRESULT WFlyoutBar::OnNcHitTest(CPoint)
{
    // Every point counts as client area, so presses anywhere on the bar arrive as client mouse
    // messages.
    return HTCLIENT;
}

void WFlyoutBar::OnContextMenu(CWnd*, CPoint) { }

void WFlyoutBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    ToolBarItem* item = ItemFromPoint(point.x, point.y);
    ToolBarItem* source = Flyouts().source;
    WTovikToolBar* sourceBar = source ? source->Bar() : nullptr;
    // A press on a button is handed to the source bar if that bar tracks presses; the point goes
    // through screen coordinates because the two bars have different origins. Separators and empty
    // space take the bar's ordinary handling.
    if (item && !item->IsSeparator() && sourceBar && sourceBar->m_pressTracking) {
        CPoint at = point;
        ClientToScreen(&at);
        sourceBar->ScreenToClient(&at);
        sourceBar->BeginPressTracking(nFlags, at.x, at.y);
        return;
    }
    WTovikToolBar::OnLButtonDown(nFlags, point);
}

void WFlyoutBar::EndBarDrag()
{
    // The drag's results are copied before CancelBarDrag ends the drag.
    int target = m_dragTarget;
    CRect floating = m_dragFloating, docked = m_lastFrame;
    CancelBarDrag();
    // Kept in a local: giving the frame the focus can delete this flyout, and the frame is still
    // needed for RecalcLayout after that.
    CFrameWnd* frame = m_frame;
    WTovikToolBar* bar = FindToolBarById(m_flyoutBarId, frame);
    if (!bar)
        return;
    ShowToolBar(bar, TRUE, TRUE);
    if (target == PosFloating) {
        bar->SetWrapWidth(m_wrapWidth);
        FloatToolBarInFrame(
            frame, bar, floating.left, floating.top, (m_dwStyle & CBRS_FLOAT_MULTI) | CBRS_ALIGN_TOP);
        frame->SetFocus();
        return;
    }
    DockToolBarInFrame(frame, bar, PositionToDockId(target), &docked);
    frame->SetFocus();
    frame->RecalcLayout();
}

// The count must be above zero, which OpenFlyout checks, or the divisions fail. For 20 buttons of
// width 24 there are (20 + 7) / 8 = 3 groups. Beside a horizontal bar that gives 3 columns and a
// width of 84; beside a vertical one q is 6 with a remainder, so 7 columns and 180.
int FlyoutWrapWidth(int count, int buttonWidth, BOOL horizontal)
{
    int rows = (count + RowsAtMost - 1) / RowsAtMost;
    int columns = rows;
    if (!horizontal) {
        int q = count / rows;
        columns = q + (count % q ? 1 : 0);
    }
    return columns * buttonWidth + 12;
}

int FindFlyoutId(UINT commandId, int* flyoutBarId)
{
    int count = 0;
    // The table holds three values per entry; the first is the command, the second the flyout bar
    // id, and the third is not read here. The first match wins.
    const UINT* table = GetFlyoutTable(&count);
    for (int i = 0; table && i < count; ++i)
        if (table[3 * i] == commandId) {
            *flyoutBarId = int(table[3 * i + 1]);
            return 1;
        }
    *flyoutBarId = 0;
    return 0;
}

int OpenFlyoutForButton(ToolBarItem* button)
{
    WTovikToolBar* bar = button ? button->Bar() : nullptr;
    if (!bar || !bar->m_hWnd)
        return 0;
    CRect window, rect;
    bar->GetWindowRect(&window);
    button->GetRect(rect);
    // A square bar counts as vertical.
    BOOL horizontal = window.Width() > window.Height();
    // The button's rectangle is relative to the bar's window, and the flyout overlaps the button's
    // edge by one pixel. With the bar at 100, 50 and a button at 30, 4 of 24 by 22, a horizontal
    // bar gives 130, 75 and a vertical one 153, 54.
    int x = horizontal ? window.left + rect.left : window.left + rect.left + rect.Width() - 1;
    int y = horizontal ? window.top + rect.top + rect.Height() - 1 : window.top + rect.top;
    int flyoutBarId = 0;
    FindFlyoutId(button->GetCommandId(), &flyoutBarId);
    std::string title;
    std::vector<UINT> commands;
    if (!GetDefaultToolBar(flyoutBarId, title, commands))
        return 0;
    OpenFlyout(bar, button, x, y, flyoutBarId, horizontal, bar->GetButtonSize(), title.c_str(),
        commands.data(), int(commands.size()));
    return 1;
}

WFlyoutBar* OpenFlyout(WTovikToolBar* source, ToolBarItem* sourceButton, int x, int y, int flyoutBarId,
    BOOL horizontal, int buttonSize, LPCSTR title, const UINT* ids, int count)
{
    // Must come before the shared state is filled, since closing clears the source and releases
    // its button.
    CloseFlyout();
    // A default without buttons has nothing to show (and no columns to count).
    if (!source || !source->m_frame || count <= 0)
        return nullptr;
    FlyoutState& s = Flyouts();
    auto* flyout = new WFlyoutBar;
    if (!flyout->Create(source->m_frame, -1, 0x40000080, AFX_IDW_TOOLBAR)) {
        delete flyout;
        return nullptr;
    }
    s.open = flyout;
    s.source = sourceButton;
    flyout->SetWindowText(title);
    int d = ButtonExtent(buttonSize).cx;
    flyout->SetButtonSize(buttonSize);
    flyout->SetWrapWidth(FlyoutWrapWidth(count, d, horizontal));
    flyout->CreateItemsFromIds(ids, count);
    flyout->EnableDocking(CBRS_ALIGN_ANY);
    flyout->m_flyoutBarId = flyoutBarId;

    CSize size = flyout->CalcSize(PosFloating);
    int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // Along the bar the flyout slides back to the screen edge; across it, it flips to the button's
    // other side. On a horizontal bar with screen height 768, y 750, d 24 and flyout height 60, y
    // becomes 666, so the flyout ends at 726, one button above its former top.
    if (horizontal) {
        if (x + size.cx > screenWidth)
            x = screenWidth - size.cx;
        if (y + size.cy > screenHeight)
            y -= d + size.cy;
    } else {
        if (x + size.cx > screenWidth)
            x -= d + size.cx;
        if (y + size.cy > screenHeight)
            y = screenHeight - size.cy;
    }
    FloatToolBarInFrame(source->m_frame, flyout, x, y, CBRS_ALIGN_TOP);
    if (CFrameWnd* mini = flyout->GetDockingFrame())
        ::SetWindowPos(mini->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
            SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowToolBar(flyout, TRUE, FALSE);
    SetSourcePressed(sourceButton, 1);
    // While the source bar is tracking, the focus stays where it is. Otherwise the flyout takes
    // it, and losing it later is what closes the flyout.
    if (!source->m_trackingActive)
        flyout->SetFocus();
    return flyout;
}

void CloseFlyout()
{
    FlyoutState& s = Flyouts();
    if (s.closing || !s.open)
        return;
    s.closing = true;
    WFlyoutBar* flyout = s.open;
    // A floating flyout sits in a mini frame, and destroying that frame destroys the bar's window
    // with it.
    if (CFrameWnd* mini = flyout->GetDockingFrame(); mini && mini->m_hWnd)
        mini->DestroyWindow();
    else if (flyout->m_hWnd)
        flyout->DestroyWindow();
    s.closing = false;
    // Cleared before the delete, so GetOpenFlyout does not answer an object that is being
    // destroyed.
    s.open = nullptr;
    delete flyout;
    SetSourcePressed(s.source, 0);
    s.source = nullptr;
}

WFlyoutBar* GetOpenFlyout()
{
    return Flyouts().open;
}

ToolBarItem* GetFlyoutSource()
{
    return Flyouts().source;
}

int KillFlyoutTimer(WTovikToolBar* bar)
{
    if (!bar->m_flyoutTimer)
        return 1;
    // The stored id is cleared only once the timer is really gone; on failure it stays and the
    // answer is 0.
    if (::KillTimer(bar->m_hWnd, FlyoutTimer)) {
        bar->m_flyoutTimer = 0;
        return 1;
    }
    return 0;
}

void OpenPendingFlyout(ToolBarItem* button)
{
    OpenFlyoutForButton(button);
}
