/*
 * Runs a frame window's area of document windows: it creates, activates, maximises, arranges and
 * closes them, and keeps the frame's menus in step. Each client window has one MdiState, made in
 * WM_CREATE and erased in WM_NCDESTROY, which all the functions share through StateOf. The default
 * procedures for frame and document windows mostly turn what they receive into WM_MDI messages to
 * the client, whose procedure changes the state. Sending a message or creating a window can run
 * application code that destroys the client, so the state has to be looked up again after such
 * calls.
 */
#include "platform/user/MdiClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/raster/SystemColors.h"
#include "platform/user/Cursors.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Menus.h"
#include "platform/user/Messages.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowStyles.h"
#include "platform/user/WindowTree.h"

namespace {

// Entries of the window list before "More Windows...".
constexpr int ListedWindows = 9;
// Offset of the command id that follows those of the listed windows, which use offsets 0 to 8.
constexpr UINT MoreWindowsOffset = 9;

// active is either null or one of children once Prune has run, and maximized is meaningful only
// together with active.
struct MdiState {
    HMENU windowMenu = nullptr;
    UINT idFirstChild = 0;
    HWND active = nullptr;
    bool maximized = false; // the active document window is maximised
    std::vector<HWND> children; // creation order: the window list's numbers
    // Null while no buttons are shown. It is remembered because the frame may get another bar
    // before the buttons are taken out.
    HMENU buttonsIn = nullptr; // the menu bar holding the maximised window's buttons
    HMENU systemMenuIn = nullptr; // the window's system menu at the front of that bar
    bool listShown = false; // the window menu ends with the separator and the list
    int cascade = 0; // default positions handed out so far
};

// References into a std::map stay valid while other clients are added or removed, so an MdiState
// pointer holds until its own client is erased.
std::map<HWND, MdiState>& States()
{
    static std::map<HWND, MdiState> states;
    return states;
}

MdiState* StateOf(HWND client)
{
    auto found = States().find(client);
    return found == States().end() ? nullptr : &found->second;
}

// Null for a window whose parent is not a client with state, which lets callers reject foreign
// handles and plain top-level windows with one test.
HWND ClientOf(HWND child)
{
    HWND parent = GetParent(child);
    return parent && StateOf(parent) ? parent : nullptr;
}

HWND FrameOf(HWND client)
{
    return GetParent(client);
}

// Tests the window's own style bit, so a document counts as visible even while its frame is
// hidden.
bool Visible(HWND w)
{
    return GetWindowLongPtr(w, GWL_STYLE) & WS_VISIBLE;
}

// Drops windows that were destroyed or moved to another parent, and forgets the active one if it
// was among them. The menu bar is left alone here.
void Prune(MdiState& s, HWND client)
{
    std::erase_if(s.children, [client](HWND c) { return !IsWindow(c) || GetParent(c) != client; });
    if (s.active && std::find(s.children.begin(), s.children.end(), s.active) == s.children.end()) {
        s.active = nullptr;
        s.maximized = false;
    }
}

// Grows the client area by the document's borders and caption, so that they fall outside it and
// only the contents show. With 4-pixel borders and a 20-pixel caption, an 800 by 600 client gives
// left -4, top -24, right 804 and bottom 604.
RECT MaximizedRect(HWND client, HWND child)
{
    RECT r;
    GetClientRect(client, &r);
    AdjustWindowRectEx(
        &r, DWORD(GetWindowLongPtr(child, GWL_STYLE)), FALSE, DWORD(GetWindowLongPtr(child, GWL_EXSTYLE)));
    return r;
}

// The maximised window's system menu at the front of the menu bar and its minimise, restore and
// close buttons at the far end.
constexpr UINT ButtonIds[] = { SC_MINIMIZE, SC_RESTORE, SC_CLOSE };
// Matched to ButtonIds by index, so both arrays must keep the same order and length.
constexpr const char* ButtonTexts[] = { "_", "o", "x" };

void RemoveButtons(MdiState& s, HWND client)
{
    // A bar destroyed in the meantime took its items with it, so there is nothing to remove.
    if (!s.buttonsIn || !IsMenu(s.buttonsIn)) {
        s.buttonsIn = nullptr;
        return;
    }
    for (UINT id : ButtonIds)
        RemoveMenu(s.buttonsIn, id, MF_BYCOMMAND);
    // Item 0 is removed only if it is still the popup put there, as the application may have
    // changed its bar. RemoveMenu detaches the popup without destroying it, which matters because
    // the menu belongs to the document window.
    if (s.systemMenuIn && GetMenuItemCount(s.buttonsIn) > 0 && GetSubMenu(s.buttonsIn, 0) == s.systemMenuIn)
        RemoveMenu(s.buttonsIn, 0, MF_BYPOSITION);
    s.buttonsIn = nullptr;
    s.systemMenuIn = nullptr;
    DrawMenuBar(FrameOf(client));
}

// Does nothing if the bar already has the buttons, even those of another document. Switching
// between maximised windows therefore needs RemoveButtons first, as Activate does.
void AddButtons(MdiState& s, HWND client)
{
    HMENU bar = GetMenu(FrameOf(client));
    if (!bar || !s.active || s.buttonsIn == bar)
        return;
    RemoveButtons(s, client);
    if (HMENU system = GetSystemMenu(s.active, FALSE)) {
        InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, UINT_PTR(system), "-");
        s.systemMenuIn = system;
    }
    // MF_HELP on the first button pushes it and the ones after it to the right end. The ids are
    // system command codes, which reach the frame as WM_COMMAND and which DefFrameProc passes on
    // to the active document.
    for (size_t i = 0; i < std::size(ButtonIds); ++i)
        AppendMenu(bar, MF_STRING | (i == 0 ? MF_HELP : 0), ButtonIds[i], ButtonTexts[i]);
    s.buttonsIn = bar;
    DrawMenuBar(FrameOf(client));
}

void RemoveList(MdiState& s)
{
    // Without listShown, a separator that the application itself put at the end of its menu would
    // be removed below.
    if (!s.windowMenu || !IsMenu(s.windowMenu) || !s.listShown) {
        s.listShown = false;
        return;
    }
    // Runs up to and including the "More Windows" id; ids that are not in the menu are simply not
    // found.
    for (UINT i = 0; i <= MoreWindowsOffset; ++i)
        RemoveMenu(s.windowMenu, s.idFirstChild + i, MF_BYCOMMAND);
    // Once the entries are gone, the separator that RefreshList added before them is the last
    // item.
    int last = GetMenuItemCount(s.windowMenu) - 1;
    if (last >= 0 && (GetMenuState(s.windowMenu, UINT(last), MF_BYPOSITION) & MF_SEPARATOR))
        RemoveMenu(s.windowMenu, UINT(last), MF_BYPOSITION);
    s.listShown = false;
}

// Numbers the document windows by creation order and lists the visible ones in the Window menu.
void RefreshList(MdiState& s, HWND client)
{
    Prune(s, client);
    RemoveList(s);
    std::vector<HWND> listed;
    for (HWND c : s.children)
        if (Visible(c))
            listed.push_back(c);
    // The ids are set even when there is no window menu, and for windows beyond the ninth too.
    // DefFrameProc finds the chosen document by this id, so it must agree with the menu entries
    // added below.
    for (size_t i = 0; i < listed.size(); ++i)
        SetWindowLongPtr(listed[i], GWL_ID, LONG_PTR(s.idFirstChild + i));
    if (!s.windowMenu || !IsMenu(s.windowMenu) || listed.empty())
        return;
    AppendMenu(s.windowMenu, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < listed.size() && i < size_t(ListedWindows); ++i) {
        char title[256];
        GetWindowText(listed[i], title, int(sizeof title));
        char text[300];
        // The ampersand makes the digit the entry's access key, so the first window titled Notes
        // reads "&1 Notes".
        std::snprintf(text, sizeof text, "&%zu %s", i + 1, title);
        UINT check = listed[i] == s.active ? MF_CHECKED : MF_UNCHECKED;
        AppendMenu(s.windowMenu, MF_STRING | check, s.idFirstChild + UINT(i), text);
    }
    // Twelve visible windows give nine entries and this one, with the id idFirstChild + 9.
    if (listed.size() > size_t(ListedWindows))
        AppendMenu(s.windowMenu, MF_STRING, s.idFirstChild + MoreWindowsOffset, "&More Windows...");
    s.listShown = true;
}

// Both windows receive the same pair of handles and tell from it whether they are losing or
// gaining the activation.
void SendActivation(HWND to, HWND deactivating, HWND activating)
{
    if (IsWindow(to))
        SendMessage(to, WM_MDIACTIVATE, WPARAM(deactivating), LPARAM(activating));
}

// Makes child the active document, or leaves none active when it is null. The old window is told
// first, while s.active still names it, then the new one is raised and told. A maximised state
// passes from the old window to the new one.
void Activate(HWND client, MdiState& s, HWND child)
{
    Prune(s, client);
    if (child == s.active)
        return;
    HWND old = s.active;
    bool keepMaximized = s.maximized && child;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendActivation(old, old, child);
    }
    // The old window leaves its maximised size without being activated again, and its buttons go
    // before AddButtons puts in those of the new one.
    if (keepMaximized && old && IsWindow(old)) {
        RemoveButtons(s, client);
        ShowWindow(old, SW_SHOWNOACTIVATE);
    }
    // Set before the calls below, because they can send the child messages such as WM_SETFOCUS,
    // and DefMDIChildProc asks for activation whenever s.active is another window.
    s.active = child;
    s.maximized = false;
    if (child && IsWindow(child)) {
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (keepMaximized) {
            ShowWindow(child, SW_SHOWMAXIMIZED);
            s.maximized = true;
            AddButtons(s, client);
        }
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        SendActivation(child, old, child);
        HWND frame = FrameOf(client);
        // The focus moves only if the frame is the active window, so that activating a document in
        // the background takes it from no one. A control inside the document that already has it
        // keeps it.
        if (GetActiveWindow() == frame && s.active == child && IsWindow(child)) {
            HWND focus = GetFocus();
            if (!focus || (focus != child && !IsChild(child, focus)))
                SetFocus(child);
        }
    }
    // The handlers run above may have destroyed the client, in which case there is no list left to
    // refresh.
    if (StateOf(client))
        RefreshList(s, client);
}

void Maximize(HWND client, MdiState& s, HWND child)
{
    if (!child || !IsWindow(child))
        return;
    // If the previous document was maximised, Activate has already maximised this one, which is
    // why the flag is tested again afterwards.
    if (child != s.active)
        Activate(client, s, child);
    if (s.maximized)
        return;
    ShowWindow(child, SW_SHOWMAXIMIZED);
    s.maximized = true;
    AddButtons(s, client);
}

void Restore(HWND client, MdiState& s, HWND child)
{
    if (!child || !IsWindow(child))
        return;
    // Only the active document owns the flag and the buttons; any other window is simply restored.
    if (child == s.active && s.maximized) {
        s.maximized = false;
        RemoveButtons(s, client);
    }
    ShowWindow(child, SW_RESTORE);
}

// The document windows a cascade or tile arranges, bottom of the z-order first.
std::vector<HWND> Arrangeable(HWND client, MdiState& s, bool skipDisabled)
{
    // A maximised window would cover the arrangement, so it is restored first.
    if (s.maximized && s.active)
        Restore(client, s, s.active);
    std::vector<HWND> windows;
    for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LONG_PTR style = GetWindowLongPtr(c, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_MINIMIZE) || GetWindow(c, GW_OWNER))
            continue;
        if (skipDisabled && (style & WS_DISABLED))
            continue;
        if (std::find(s.children.begin(), s.children.end(), c) != s.children.end())
            windows.push_back(c);
    }
    // GetWindow walks from the top of the z-order down, so the list is turned round.
    std::reverse(windows.begin(), windows.end());
    return windows;
}

// Far enough to leave the title bar of each cascaded window uncovered by the next.
int CascadeStep()
{
    return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
}

// Height left for restored windows above the row of minimised ones.
RECT ArrangeArea(HWND client, const MdiState& s)
{
    RECT r;
    GetClientRect(client, &r);
    for (HWND c : s.children)
        if (GetWindowLongPtr(c, GWL_STYLE) & WS_MINIMIZE) {
            // One row is taken off however many windows are minimised.
            r.bottom -= GetSystemMetrics(SM_CYMINIMIZED);
            break;
        }
    return r;
}

LRESULT Cascade(HWND client, MdiState& s, WPARAM flags)
{
    std::vector<HWND> windows = Arrangeable(client, s, flags & MDITILE_SKIPDISABLED);
    RECT area = ArrangeArea(client, s);
    int step = CascadeStep();
    int n = int(windows.size());
    // The windows shrink so that the last one still fits, but not below three quarters of the
    // area. With a width of 800 and a step of 24, three windows get max(600, 752) = 752 and the
    // last, at 48, ends at 800; twenty windows get 600.
    int cx = std::max((area.right - area.left) * 3 / 4, (area.right - area.left) - step * (n - 1));
    int cy = std::max((area.bottom - area.top) * 3 / 4, (area.bottom - area.top) - step * (n - 1));
    // Each window is put on top of the one before, so working from the bottom up keeps their
    // z-order.
    for (int i = 0; i < n; ++i)
        SetWindowPos(
            windows[size_t(i)], HWND_TOP, area.left + i * step, area.top + i * step, cx, cy, SWP_NOACTIVATE);
    return n > 0;
}

LRESULT Tile(HWND client, MdiState& s, WPARAM flags)
{
    std::vector<HWND> windows = Arrangeable(client, s, flags & MDITILE_SKIPDISABLED);
    std::reverse(windows.begin(), windows.end()); // the top one first
    RECT area = ArrangeArea(client, s);
    int n = int(windows.size());
    if (n == 0)
        return FALSE;
    int width = area.right - area.left, height = area.bottom - area.top;
    // Horizontal tiling stacks full-width strips; vertical tiling makes columns, in a grid once
    // there are more windows than fit side by side.
    int columns = (flags & MDITILE_HORIZONTAL) ? 1 : int(std::ceil(std::sqrt(double(n))));
    // Up to three windows stand side by side instead of forming a grid.
    if (!(flags & MDITILE_HORIZONTAL) && n <= 3)
        columns = n;
    int rows = (n + columns - 1) / columns;
    int i = 0;
    for (int col = 0; col < columns; ++col) {
        // The remainder goes to the first columns. Five windows give 3 columns and 2 rows; 5 % 3
        // is 2, so the columns hold 2, 2 and 1. When the division is exact, each column is full.
        int inColumn = col < n % columns || n % columns == 0 ? rows : rows - 1;
        for (int row = 0; row < inColumn && i < n; ++row, ++i) {
            // Both edges come from the same formula, so neighbours meet without gaps despite
            // rounding: a width of 100 in three columns is cut at 0, 33, 66 and 100.
            int x = area.left + width * col / columns, x2 = area.left + width * (col + 1) / columns;
            int y = area.top + height * row / inColumn, y2 = area.top + height * (row + 1) / inColumn;
            SetWindowPos(windows[size_t(i)], nullptr, x, y, x2 - x, y2 - y, SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    return TRUE;
}

// Places minimised windows in creation order, from the bottom left to the right and then in rows
// upwards. With 160-pixel windows in an 800-pixel client, five fit: after the fifth x is 800,
// another would end at 960, and a new row begins.
LRESULT ArrangeIcons(HWND client, MdiState& s)
{
    RECT r;
    GetClientRect(client, &r);
    int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    int x = 0, y = r.bottom - cy;
    for (HWND c : s.children) {
        if (!(GetWindowLongPtr(c, GWL_STYLE) & WS_MINIMIZE))
            continue;
        SetWindowPos(c, nullptr, x, y, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
        x += cx;
        if (x + cx > r.right && x > 0) {
            x = 0;
            y -= cy;
        }
    }
    return 0;
}

// Steps through the visible, enabled documents in creation order and wraps at both ends. If from
// is the only one it comes back itself, so callers compare the result with it; if from is not
// among them, the first is returned.
HWND NextChild(MdiState& s, HWND from, bool previous)
{
    std::vector<HWND> candidates;
    for (HWND c : s.children)
        if (Visible(c) && !(GetWindowLongPtr(c, GWL_STYLE) & WS_DISABLED))
            candidates.push_back(c);
    if (candidates.empty())
        return nullptr;
    auto at = std::find(candidates.begin(), candidates.end(), from);
    if (at == candidates.end())
        return candidates.front();
    size_t i = size_t(at - candidates.begin());
    size_t n = candidates.size();
    // Adding n before subtracting 1 keeps the unsigned index from dropping below zero: with three
    // windows, the one before 0 is (0 + 3 - 1) % 3 = 2.
    return candidates[previous ? (i + n - 1) % n : (i + 1) % n];
}

HWND CreateChild(HWND client, MdiState& s, MDICREATESTRUCT& cs)
{
    Prune(s, client);
    DWORD clientStyle = DWORD(GetWindowLongPtr(client, GWL_STYLE));
    DWORD style = cs.style;
    // Unless the client has MDIS_ALLCHILDSTYLES, the caller may choose only these five bits and
    // the rest is the usual document frame.
    if (!(clientStyle & MDIS_ALLCHILDSTYLES))
        style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
            | (cs.style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL));
    bool visible = style & WS_VISIBLE;
    // A visible new document also takes over the maximised state of the current one.
    bool maximize = (style & WS_MAXIMIZE) || (s.maximized && visible);
    // The window is created hidden and unmaximised; both are applied later, once it is in children
    // and can be activated properly.
    style = (style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS;
    RECT area;
    GetClientRect(client, &area);
    int x = cs.x, y = cs.y, cx = cs.cx, cy = cs.cy;
    if (x == CW_USEDEFAULT || cx == CW_USEDEFAULT) {
        int step = CascadeStep();
        // The default position starts over after a quarter of the client height. A height of 600
        // with a step of 24 gives 6 places, at offsets 0 to 120.
        int places = std::max(1, (area.bottom - area.top) / 4 / std::max(step, 1));
        int n = s.cascade++ % places;
        // A default x replaces y as well, and a default width below replaces the height.
        if (x == CW_USEDEFAULT)
            x = y = n * step;
        if (cx == CW_USEDEFAULT) {
            cx = (area.right - area.left) * 3 / 4;
            cy = (area.bottom - area.top) * 3 / 4;
        }
    }
    // Provisional: RefreshList renumbers the visible windows.
    UINT id = s.idFirstChild + UINT(s.children.size());
    HWND child = CreateWindowEx(WS_EX_MDICHILD, cs.szClass, cs.szTitle, style, x, y, cx, cy, client,
        HMENU(UINT_PTR(id)), HINSTANCE(cs.hOwner), &cs);
    // The child's creation messages run application code, which may have destroyed the client, so
    // the earlier reference is not used from here on.
    MdiState* again = StateOf(client);
    if (!child || !again)
        return child;
    again->children.push_back(child);
    if (visible) {
        ShowWindow(child, SW_SHOW);
        Activate(client, *again, child);
        if (maximize)
            Maximize(client, *again, child);
    } else {
        RefreshList(*again, client);
    }
    return child;
}

// Takes a destroyed document out of the state and activates the topmost remaining visible one,
// maximised if the old one was. WM_MDIDESTROY can bring a second call for the same window after
// WM_PARENTNOTIFY; by then it is neither listed nor active, so only the list is refreshed.
void ChildGone(HWND client, MdiState& s, HWND child)
{
    bool wasActive = s.active == child;
    std::erase(s.children, child);
    if (wasActive) {
        if (s.maximized)
            RemoveButtons(s, client);
        // Saved because the flag is cleared below, before the next window needs it.
        bool maximized = s.maximized;
        SendActivation(child, child, nullptr);
        s.active = nullptr;
        s.maximized = false;
        HWND next = nullptr;
        for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (c != child && Visible(c)
                && std::find(s.children.begin(), s.children.end(), c) != s.children.end()) {
                next = c;
                break;
            }
        if (next) {
            s.maximized = false;
            Activate(client, s, next);
            if (maximized)
                Maximize(client, s, next);
        }
    }
    RefreshList(s, client);
}

LRESULT CALLBACK MdiClientProc(HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        MdiState state;
        if (auto* ccs = static_cast<CLIENTCREATESTRUCT*>(create->lpCreateParams)) {
            state.windowMenu = HMENU(ccs->hWindowMenu);
            state.idFirstChild = ccs->idFirstChild;
        }
        States()[client] = state;
        return 0;
    }
    MdiState* s = StateOf(client);
    // Covers the messages that arrive before WM_CREATE and after WM_NCDESTROY.
    if (!s)
        return DefWindowProc(client, message, wParam, lParam);
    switch (message) {
    case WM_MDICREATE:
        return lParam ? LRESULT(CreateChild(client, *s, *reinterpret_cast<MDICREATESTRUCT*>(lParam))) : 0;
    case WM_MDIDESTROY: {
        HWND child = HWND(wParam);
        if (ClientOf(child) != client)
            return 0;
        // Done while the window still exists, because its system menu is in the bar and would be
        // destroyed with it.
        if (child == s->active && s->maximized)
            RemoveButtons(*s, client);
        DestroyWindow(child);
        if (MdiState* again = StateOf(client))
            ChildGone(client, *again, child);
        return 0;
    }
    case WM_MDIACTIVATE:
        if (ClientOf(HWND(wParam)) == client) {
            // An activated document should be usable, so a minimised one is restored first.
            if (GetWindowLongPtr(HWND(wParam), GWL_STYLE) & WS_MINIMIZE)
                ShowWindow(HWND(wParam), SW_RESTORE);
            Activate(client, *s, HWND(wParam));
        }
        return 0;
    case WM_MDIGETACTIVE:
        // Keeps a destroyed window from being reported as active.
        Prune(*s, client);
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = s->maximized;
        return LRESULT(s->active);
    case WM_MDINEXT: {
        HWND from = wParam ? HWND(wParam) : s->active;
        HWND next = NextChild(*s, from, lParam != 0);
        if (next && next != from) {
            Activate(client, *s, next);
            // Going forward, the window left behind sinks to the bottom of the z-order; going back
            // leaves it where it is.
            if (from && !lParam && IsWindow(from))
                SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_MDIMAXIMIZE:
        Maximize(client, *s, HWND(wParam));
        return 0;
    case WM_MDIRESTORE:
        Restore(client, *s, HWND(wParam));
        return 0;
    case WM_MDICASCADE:
        return Cascade(client, *s, wParam);
    case WM_MDITILE:
        return Tile(client, *s, wParam);
    case WM_MDIICONARRANGE:
        return ArrangeIcons(client, *s);
    case WM_MDISETMENU: {
        HWND frame = FrameOf(client);
        HMENU old = GetMenu(frame);
        // Read before RemoveButtons clears it. Buttons and list must leave the old menus before
        // the exchange, and AddButtons must follow SetMenu because it asks the frame for its
        // current bar. A zero wParam or lParam keeps the present bar or window menu.
        bool hadButtons = s->buttonsIn != nullptr;
        RemoveButtons(*s, client);
        RemoveList(*s);
        if (lParam)
            s->windowMenu = HMENU(lParam);
        if (wParam && HMENU(wParam) != old)
            SetMenu(frame, HMENU(wParam));
        if (hadButtons || (s->maximized && s->active))
            AddButtons(*s, client);
        RefreshList(*s, client);
        return LRESULT(old);
    }
    case WM_MDIREFRESHMENU:
        RefreshList(*s, client);
        return LRESULT(GetMenu(FrameOf(client)));
    case WM_SIZE:
        // Keeps a maximised document filling the client as that changes size.
        if (s->maximized && s->active) {
            RECT r = MaximizedRect(client, s->active);
            SetWindowPos(s->active, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case WM_SETFOCUS:
        // The client keeps no focus for itself if an active document that is not minimised can
        // take it.
        if (s->active && IsWindow(s->active) && !(GetWindowLongPtr(s->active, GWL_STYLE) & WS_MINIMIZE))
            SetFocus(s->active);
        return 0;
    case WM_PARENTNOTIFY:
        // Catches documents destroyed directly rather than through WM_MDIDESTROY. The search in
        // children prevents handling one that was already removed.
        if (LOWORD(wParam) == WM_DESTROY && ClientOf(HWND(lParam)) == client
            && std::find(s->children.begin(), s->children.end(), HWND(lParam)) != s->children.end())
            ChildGone(client, *s, HWND(lParam));
        return 0;
    case WM_NCDESTROY:
        States().erase(client);
        break;
    default:
        break;
    }
    return DefWindowProc(client, message, wParam, lParam);
}

} // namespace

namespace platform {

void RegisterMdiClientClass()
{
    // A class background can be a system colour index plus one, cast to a brush handle.
    RegisterSystemClass(
        "MDIClient", MdiClientProc, 0, 0, LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_APPWORKSPACE + 1));
}

} // namespace platform

// Handles the messages that tie a frame to its client; after most of them the default processing
// still runs. With a null client, or one without state, it is just DefWindowProc.
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    MdiState* s = client ? StateOf(client) : nullptr;
    if (s) {
        switch (message) {
        case WM_COMMAND: {
            UINT id = LOWORD(wParam);
            Prune(*s, client);
            if (id >= s->idFirstChild && id < s->idFirstChild + UINT(ListedWindows)) {
                for (HWND c : s->children)
                    if (UINT(GetWindowLongPtr(c, GWL_ID)) == id && Visible(c)) {
                        SendMessage(client, WM_MDIACTIVATE, WPARAM(c), 0);
                        return 0;
                    }
            }
            // System command codes start at 0xF000, so these come from the buttons and system menu
            // in the bar and are meant for the maximised document, not the frame.
            if (id >= 0xF000 && s->active && s->maximized) {
                SendMessage(s->active, WM_SYSCOMMAND, id, lParam);
                return 0;
            }
            break;
        }
        case WM_SETFOCUS:
            if (IsWindow(client))
                SetFocus(client);
            return 0;
        case WM_SIZE:
            // The client fills the frame's whole client area. A frame that places its client
            // differently must not pass WM_SIZE on to here.
            if (IsWindow(client))
                MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            break;
        case WM_NCACTIVATE:
            // Makes the active document's title bar look active or inactive along with the
            // frame's.
            if (s->active && IsWindow(s->active))
                SendMessage(s->active, WM_NCACTIVATE, wParam, 0);
            break;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command itself, so they are masked off
            // before comparing.
            if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
                SendMessage(client, WM_MDINEXT, 0, (wParam & 0xFFF0) == SC_PREVWINDOW);
                return 0;
            }
            break;
        default:
            break;
        }
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND client = ClientOf(child);
    MdiState* s = client ? StateOf(client) : nullptr;
    if (!s)
        return DefWindowProc(child, message, wParam, lParam);
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
            SendMessage(client, WM_MDIMAXIMIZE, WPARAM(child), 0);
            return 0;
        case SC_RESTORE:
            // A window that is neither maximised nor minimised has nothing to restore and goes to
            // the default handling.
            if (GetWindowLongPtr(child, GWL_STYLE) & (WS_MAXIMIZE | WS_MINIMIZE)) {
                SendMessage(client, WM_MDIRESTORE, WPARAM(child), 0);
                return 0;
            }
            break;
        case SC_MINIMIZE:
            // The bar's buttons belong to a maximised window, so they go before it shrinks. The
            // document stays the active one.
            if (child == s->active && s->maximized) {
                s->maximized = false;
                RemoveButtons(*s, client);
            }
            ShowWindow(child, SW_SHOWMINNOACTIVE);
            return 0;
        case SC_CLOSE:
            // Sent to the document rather than destroying it at once, so its own procedure can
            // refuse to close, for instance over unsaved work.
            SendMessage(child, WM_CLOSE, 0, 0);
            return 0;
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
            SendMessage(client, WM_MDINEXT, WPARAM(child), (wParam & 0xFFF0) == SC_PREVWINDOW);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        SendMessage(client, WM_MDIDESTROY, WPARAM(child), 0);
        return 0;
    case WM_MOUSEACTIVATE:
        // A click anywhere in an inactive document activates it, and MA_ACTIVATE lets the click
        // itself through.
        if (s->active != child)
            SendMessage(client, WM_MDIACTIVATE, WPARAM(child), 0);
        return MA_ACTIVATE;
    case WM_CHILDACTIVATE:
    case WM_SETFOCUS:
        // The comparison with active ends the circle in which activation sets the focus and the
        // focus asks for activation.
        if (s->active != child && Visible(child))
            SendMessage(client, WM_MDIACTIVATE, WPARAM(child), 0);
        return 0;
    case WM_SETTEXT: {
        // The new title must be stored first, because RefreshList reads it back for the menu.
        LRESULT r = DefWindowProc(child, message, wParam, lParam);
        if (MdiState* again = StateOf(client))
            RefreshList(*again, client);
        return r;
    }
    case WM_SHOWWINDOW: {
        LRESULT r = DefWindowProc(child, message, wParam, lParam);
        if (MdiState* again = StateOf(client); again && !wParam && again->active == child) {
            // A hidden document window gives the activation to the next one.
            HWND next = NextChild(*again, child, false);
            // When the window being hidden is the only candidate, NextChild returns it, and null
            // then leaves no document active.
            Activate(client, *again, next != child ? next : nullptr);
        }
        return r;
    }
    default:
        break;
    }
    return DefWindowProc(child, message, wParam, lParam);
}

// Meant for the message loop before a key message is dispatched: TRUE means the key was used up.
// Ctrl+F4 closes the active document, Ctrl+F6 and Ctrl+Tab go to the next one, and with Shift to
// the previous one.
BOOL TranslateMDISysAccel(HWND client, LPMSG message)
{
    MdiState* s = client ? StateOf(client) : nullptr;
    if (!s || !message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    Prune(*s, client);
    // GetKeyState is negative while a key is down, so this requires Ctrl held and Alt not held.
    if (!s->active || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
        return FALSE;
    UINT command = 0;
    if (message->wParam == VK_F4)
        command = SC_CLOSE;
    else if (message->wParam == VK_F6 || message->wParam == VK_TAB)
        command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
    // A disabled document, such as one waiting for a dialog, gets no command and the key goes on
    // to normal handling.
    if (!command || (GetWindowLongPtr(s->active, GWL_STYLE) & WS_DISABLED))
        return FALSE;
    SendMessage(s->active, WM_SYSCOMMAND, command, MAKELPARAM(message->wParam, 0));
    return TRUE;
}
