/*
 * Decides when a toolbar button's tip and status prompt appear, change and vanish.
 * PreTranslateMessage feeds the bar's messages and OnTimer its timer ticks to RelayToolTipEvent,
 * which hit-tests the point, then hides, waits or calls ShowToolTipFor. That asks the owner window
 * for the tip text by WM_NOTIFY and the item itself for the prompt. All bars share one state, so
 * at most one tip window is held at a time, and moving to another bar counts as moving to another
 * tool.
 */
#include "uiframework/ToolBarToolTips.h"

#include <algorithm>
#include <cstring>

#include "uiframework/LibContext.h"
#include "uiframework/ToolBarItem.h"
#include "uiframework/WFlyoutBar.h"
#include "uiframework/WTovikToolBar.h"

namespace {

constexpr UINT FirstTipDelay = 600;
constexpr UINT NextTipDelay = 50;
constexpr UINT CheckDelay = 200;
constexpr char TipClass[] = "TovikToolTip";

// lastHit and lastBar name the tool last handled, and showing means that tips are active, so the
// next tool waits 50 ms instead of 600. showing can be true with no tip window, for example just
// after a click. statusSet records that a prompt was sent and the owner still has to be told the
// idle message.
struct ToolTipState {
    CRITICAL_SECTION lock;
    INT_PTR lastHit = -1;
    WTovikToolBar* lastBar = nullptr;
    bool showing = false;
    CPoint lastPoint { -1, -1 };
    bool statusSet = false;
    HWND tip = nullptr;
    bool statusPrompts = true;
    ToolTipState() { InitializeCriticalSection(&lock); }
};

ToolTipState& State()
{
    static ToolTipState state;
    return state;
}

// A critical section may be entered again by the thread that owns it. RelayToolTipEvent relies on
// this when it calls ShowToolTipFor with the lock already held.
class Locked {
public:
    Locked() { EnterCriticalSection(&State().lock); }
    ~Locked() { LeaveCriticalSection(&State().lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

HWND OwnerOf(WTovikToolBar* bar)
{
    CWnd* owner = bar->GetOwner();
    return owner ? owner->m_hWnd : ::GetParent(bar->m_hWnd);
}

LRESULT CALLBACK TipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        // Lets the mouse reach the bar below, so a tip lying under the pointer does not take the
        // bar's mouse messages.
        return HTTRANSPARENT;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        RECT client;
        ::GetClientRect(window, &client);
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_INFOBK));
        char text[128] = "";
        ::GetWindowText(window, text, sizeof text);
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
        ::DrawText(dc, text, -1, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        ::SelectObject(dc, old);
        ::EndPaint(window, &ps);
        return 0;
    }
    default:
        return ::DefWindowProc(window, message, wParam, lParam);
    }
}

HWND MakeTipWindow()
{
    static bool registered = false;
    // The class is registered once; after a failure the next tip tries again.
    if (!registered) {
        WNDCLASS wc {};
        wc.lpfnWndProc = TipProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = TipClass;
        wc.style = CS_SAVEBITS;
        registered = ::RegisterClass(&wc) != 0;
    }
    // Created hidden and without a size. PlaceTip shows it once there is text to measure, so a
    // tool with no tip text leaves nothing on the screen.
    return ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TipClass, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
        nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
}

// Destroys the tip; resetting the status prompt tells the owner the idle message; killing the
// timer also ends the tips-showing state.
void HideTip(WTovikToolBar* bar, bool resetStatus, bool killTimer)
{
    // Callers may pass a null bar or one without a window: the tip still goes and the flags are
    // still cleared, but no message is sent and no timer is killed.
    ToolTipState& s = State();
    if (s.tip) {
        ::DestroyWindow(s.tip);
        s.tip = nullptr;
    }
    if (resetStatus && s.statusSet) {
        s.statusSet = false;
        if (bar && bar->m_hWnd)
            ::SendMessage(OwnerOf(bar), WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    }
    if (killTimer) {
        if (bar && bar->m_hWnd)
            ::KillTimer(bar->m_hWnd, ToolTipTimer);
        s.showing = false;
    }
}

void StartTimer(WTovikToolBar* bar, UINT delay)
{
    ::SetTimer(bar->m_hWnd, ToolTipTimer, delay, nullptr);
}

// The bar's own tool at the point, without the checks of the hit test.
INT_PTR ToolAt(WTovikToolBar* bar, CPoint screen)
{
    CPoint client = screen;
    bar->ScreenToClient(&client);
    return bar->OnToolHitTest(client, nullptr);
}

bool IsKeyboardMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

void PlaceTip(HWND tip, CPoint screen, const char* text)
{
    // Measured in the same font that TipProc draws with; a change to one must be made to both, or
    // the text no longer fits.
    HDC dc = ::GetDC(tip);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent {};
    ::GetTextExtentPoint32(dc, text, int(std::strlen(text)), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(tip, dc);
    RECT frame { 0, 0, extent.cx + 6, extent.cy + 4 };
    ::AdjustWindowRectEx(&frame, DWORD(::GetWindowLong(tip, GWL_STYLE)), FALSE, 0);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int menu = ::GetSystemMetrics(SM_CYMENU);
    int m = 5 * menu;
    int x = screen.x, y = screen.y + 5 * menu / 4;
    int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    if (x + width > screenWidth)
        x = screenWidth - width;
    // Flips the tip above the pointer. With a menu height of 20 it would start 25 pixels below;
    // taking off its height plus 12 and 25 puts its bottom edge 12 pixels above the pointer.
    if (y + height > screenHeight)
        y -= height + m / 8 + m / 4;
    ::SetWindowPos(tip, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::UpdateWindow(tip);
}

} // namespace

// The state of the program's windows is tested before the point, so the first obstacle found gives
// the code. The tool id stays -1 for each negative code.
int ToolTipHitTest(WTovikToolBar* bar, CPoint screen, INT_PTR* toolId)
{
    *toolId = -1;
    HWND self = bar->m_hWnd;
    HWND top = ::GetAncestor(self, GA_ROOTOWNER);
    if (!top)
        top = self;
    if (::GetLastActivePopup(top) != ::GetForegroundWindow())
        return -4;
    if (!::IsWindowEnabled(top))
        return -5;
    HWND capture = ::GetCapture();
    if (capture && ::GetAncestor(capture, GA_ROOTOWNER) == top)
        return -3;
    HWND focus = ::GetFocus();
    if (focus && (focus == self || ::IsChild(self, focus)))
        return -6;
    // Another window covering the bar at this point also counts as being off the bar.
    HWND under = ::WindowFromPoint(screen);
    if (under != self && !::IsChild(self, under))
        return -2;
    *toolId = ToolAt(bar, screen);
    return *toolId == -1 ? -1 : 0;
}

void RelayToolTipEvent(WTovikToolBar* bar, UINT message, CPoint screen)
{
    Locked locked;
    ToolTipState& s = State();
    if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_TIMER) {
        INT_PTR tool = -1;
        int hit = ToolTipHitTest(bar, screen, &tool);
        // The program is busy with a capture or a disabled window: the tip goes, but the prompt
        // and the timer stay.
        if (hit == -5 || hit == -3) {
            HideTip(bar, false, false);
            s.lastHit = ToolAt(bar, screen);
            if (s.lastHit == -1)
                s.lastBar = nullptr;
        } else if (hit == -1) {
            if (!s.showing)
                HideTip(bar, true, true);
            s.lastHit = -1;
            s.lastBar = nullptr;
        } else if (hit < 0) {
            HideTip(bar, true, true);
            s.lastHit = -1;
            s.lastBar = nullptr;
        } else if (s.showing) {
            // The pointer has rested since the last event. The timer is set to the checking
            // interval, and ShowToolTipFor returns at once if this tool was already handled.
            if (message == WM_TIMER && screen == s.lastPoint) {
                StartTimer(bar, CheckDelay);
                ShowToolTipFor(bar, screen, tool);
            } else if (tool != s.lastHit || bar != s.lastBar) {
                // Killing the timer clears showing, so it must be set again afterwards; otherwise
                // the next tool would wait the full 600 ms.
                HideTip(bar, false, true);
                s.showing = true;
                StartTimer(bar, NextTipDelay);
            }
        } else if (screen != s.lastPoint) {
            HideTip(bar, false, true);
            StartTimer(bar, FirstTipDelay);
        }
    } else if (message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONUP || message == WM_LBUTTONDOWN
        || message == WM_LBUTTONUP || IsKeyboardMessage(message)) {
        HideTip(bar, true, true);
        // Recording the pressed tool as the last one keeps its tip from coming back while the
        // pointer stays on it, because ShowToolTipFor skips the tool it finds here.
        s.lastHit = ToolAt(bar, screen);
        s.lastBar = s.lastHit == -1 ? nullptr : bar;
        INT_PTR tool = -1;
        int hit = ToolTipHitTest(bar, screen, &tool);
        if (hit >= -1 || hit == -5 || hit == -3) {
            StartTimer(bar, CheckDelay);
            s.showing = true;
        }
    }
    s.lastPoint = screen;
}

void ShowToolTipFor(WTovikToolBar* bar, CPoint screen, INT_PTR toolId)
{
    Locked locked;
    ToolTipState& s = State();
    if (toolId == s.lastHit && bar == s.lastBar)
        return;
    HideTip(bar, false, false);
    // While a flyout is open, tips and prompts are left to the flyout bar alone.
    bool flyoutAllows = !GetOpenFlyout() || GetOpenFlyout() == bar;
    if (ToolTipsEnabled() && flyoutAllows)
        s.tip = MakeTipWindow();
    // Stored before the messages to the owner, so a nested call for the same tool returns early.
    s.lastHit = toolId;
    s.lastBar = bar;
    HWND owner = OwnerOf(bar);
    if (s.tip) {
        NMTTDISPINFO info {};
        info.hdr.hwndFrom = bar->m_hWnd;
        info.hdr.idFrom = UINT_PTR(toolId);
        info.hdr.code = TTN_NEEDTEXT;
        ::SendMessage(owner, WM_NOTIFY, WPARAM(toolId), LPARAM(&info));
        char text[sizeof info.szText + 1] = "";
        // With hinst set, lpszText carries a string resource id. Otherwise it is a pointer, and
        // when that is null the text is in szText, the buffer that OnNotify below fills.
        if (info.hinst)
            ::LoadString(info.hinst, LOWORD(ULONG_PTR(info.lpszText)), text, sizeof info.szText);
        else
            std::snprintf(text, sizeof info.szText, "%s", info.lpszText ? info.lpszText : info.szText);
        if (*text) {
            ::SetWindowText(s.tip, text);
            PlaceTip(s.tip, screen, text);
        }
    }
    if (s.statusPrompts && flyoutAllows) {
        CPoint client = screen;
        bar->ScreenToClient(&client);
        if (ToolBarItem* item = bar->ItemFromPoint(client.x, client.y)) {
            CString status;
            item->GetStatusText(status);
            if (!status.IsEmpty()) {
                ::SendMessage(owner, WM_SETMESSAGESTRING, 0, LPARAM(LPCTSTR(status)));
                s.statusSet = true;
            }
        }
    }
}

HWND ToolTipWindow()
{
    return State().tip;
}

void ResetToolTips()
{
    Locked locked;
    ToolTipState& s = State();
    // The last bar must be used before it is forgotten, as its owner receives the idle message.
    HideTip(s.lastBar, true, false);
    s.lastHit = -1;
    s.lastBar = nullptr;
    s.showing = false;
    s.lastPoint = CPoint(-1, -1);
}

BOOL WTovikToolBar::PreTranslateMessage(MSG* pMsg)
{
    bool flyoutAllows = !GetOpenFlyout() || GetOpenFlyout() == this;
    // Status prompts need the same tracking as tips, so messages are relayed even with tips turned
    // off. This comes before the base class, which may consume the message.
    if (m_hWnd && (ToolTipsEnabled() || State().statusPrompts) && flyoutAllows)
        RelayToolTipEvent(this, pMsg->message, CPoint(pMsg->pt));
    return CControlBar::PreTranslateMessage(pMsg);
}

INT_PTR WTovikToolBar::OnToolHitTest(CPoint point, TOOLINFO*) const
{
    auto* self = const_cast<WTovikToolBar*>(this);
    ToolBarItem* item = self->ItemFromPoint(point.x, point.y);
    // The command id serves as tool id, so two buttons of one bar with the same command count as
    // one tool. Separators count as empty space.
    return item && !item->IsSeparator() ? INT_PTR(item->GetCommandId()) : -1;
}

BOOL WTovikToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->code != TTN_NEEDTEXT)
        return CControlBar::OnNotify(wParam, lParam, pResult);
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    info->szText[0] = 0;
    if (ToolBarItem* item = ItemFromPoint(cursor.x, cursor.y)) {
        CString tip;
        item->GetTipText(tip);
        // Cuts a longer tip to the size of szText, terminator included.
        std::snprintf(info->szText, sizeof info->szText, "%s", LPCTSTR(tip));
    }
    if (pResult)
        *pResult = 1;
    return TRUE;
}

void WTovikToolBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ToolTipTimer) {
        {
            Locked locked;
            // Set before relaying, so that the tick ending the first delay takes the branch that
            // shows a tip.
            State().showing = true;
        }
        CPoint cursor;
        ::GetCursorPos(&cursor);
        RelayToolTipEvent(this, WM_TIMER, cursor);
    } else if (nIDEvent == FlyoutTimer) {
        KillFlyoutTimer(this);
        if (ToolBarItem* pending = m_pendingFlyout) {
            // Cleared before opening, so a further tick finds nothing pending and cannot open the
            // flyout twice.
            m_pendingFlyout = nullptr;
            OpenPendingFlyout(pending);
        }
    }
    Default();
}
