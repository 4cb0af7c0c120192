/*
 * Runs a menu as a modal loop, from a frame's menu bar or as a free popup, until an item is chosen
 * or the menu is cancelled. The two entry points keep a Tracker on their stack and hand it to Run,
 * whose loop passes input through Handle to the mouse, key and character handlers. These open,
 * select and close levels in the tracker's popup list, and the menu windows paint themselves from
 * that list through Current(). Choosing an item only records it, and the command is posted after
 * the loop has ended. Both entry points refuse to start while another tracker is current.
 */
#include "platform/user/MenuTracking.h"

#include <cctype>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/user/Edges.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MenuLayout.h"
#include "platform/user/Menus.h"
#include "platform/user/Messages.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/NonClient.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/UserErrors.h"
#include "platform/user/UserText.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"

namespace platform {

namespace {

    const char MenuClass[] = "#32768";

    // One open level. The tracker owns the window and destroys it in ClosePopupsFrom; selected is
    // an index into the menu's items, or -1 for none.
    struct OpenPopup {
        HMENU menu;
        HWND window;
        int selected = -1;
    };

    struct Tracker {
        HWND owner = nullptr;
        UINT flags = 0;
        bool system = false;
        // The menu bar being tracked, when the tracking started from a frame.
        HWND frame = nullptr;
        HMENU bar = nullptr;
        int barSelected = -1;
        // Outermost level first. The last entry is the one that takes the keys, and the list is
        // empty while only the bar is being walked.
        std::vector<OpenPopup> popups;
        // Ends the loop at its next check; if chosen is still 0 by then, the menu was cancelled.
        bool done = false;
        UINT_PTR chosen = 0;
        bool chosenSystem = false;
        // A popup opened while a button is held: the release that ends that press picks an item
        // only after the pointer moved.
        bool pressHeld = false;
        POINT pressPoint {};
    };

    // The window procedure and EndMenu get no tracker argument, so they find the running one here.
    // The pointer is returned by reference so that callers can set and restore it.
    Tracker*& Current()
    {
        static Tracker* tracker = nullptr;
        return tracker;
    }

    void Select(Tracker& t, size_t level, int index);

    LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            Tracker* t = Current();
            // The conditional yields a temporary copy of the list that lives as long as the loop,
            // so an owner that closes popups while drawing an item does not invalidate the entry
            // in use.
            for (auto& popup : t ? t->popups : std::vector<OpenPopup> {}) {
                if (popup.window != window)
                    continue;
                auto menu = LookupMenu(popup.menu);
                RECT all;
                GetClientRect(window, &all);
                FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
                DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
                for (size_t i = 0; menu && i < menu->items.size(); ++i)
                    DrawMenuItem(dc, *menu, i, int(i) == popup.selected, false, t->owner, ODA_DRAWENTIRE);
            }
            EndPaint(window, &ps);
            return 0;
        }
        // A click in a menu must not take the activation away from the owner's window.
        if (message == WM_MOUSEACTIVATE)
            return MA_NOACTIVATE;
        return DefWindowProc(window, message, wParam, lParam);
    }

    // Checks the owner on every call, because the handler of an earlier notice may have destroyed
    // it.
    void SendNotify(Tracker& t, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (!(t.flags & TPM_NONOTIFY) && IsLiveWindow(t.owner))
            SendMessage(t.owner, message, wParam, lParam);
    }

    // Closes the deepest level first and keeps the levels below the given one, so 0 closes
    // everything. The entry leaves the list before DestroyWindow, so messages sent during
    // destruction no longer find it.
    void ClosePopupsFrom(Tracker& t, size_t level)
    {
        while (t.popups.size() > level) {
            HWND w = t.popups.back().window;
            t.popups.pop_back();
            DestroyWindow(w);
        }
    }

    // A submenu gives its parent's left edge: one that does not fit on the right opens on the left.
    void Open(Tracker& t, HMENU menu, int x, int y, int index, int parentLeft = -1)
    {
        auto record = LookupMenu(menu);
        if (!record)
            return;
        SendNotify(t, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(index, t.system));
        // Looked up again because the WM_INITMENUPOPUP handler may have filled, changed or
        // destroyed the menu. A menu that is still empty opens nothing, so callers compare the
        // popup count to see whether a level was added.
        record = LookupMenu(menu);
        if (!record || record->items.empty())
            return;
        SIZE size = LayoutPopupMenu(*record, t.owner);
        int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        // The alignment flags apply to the first popup only; submenus are placed against their
        // parent.
        if (t.popups.empty()) {
            if (t.flags & TPM_RIGHTALIGN)
                x -= size.cx;
            else if (t.flags & TPM_CENTERALIGN)
                x -= size.cx / 2;
            if (t.flags & TPM_BOTTOMALIGN)
                y -= size.cy;
            else if (t.flags & TPM_VCENTERALIGN)
                y -= size.cy / 2;
        }
        // With a screen 800 wide and a parent from 600 to 750, a submenu 150 wide would start at
        // 744 and end at 894. It moves to 600 - 150 + 3 = 453, again overlapping the parent by
        // three pixels.
        if (parentLeft >= 0 && x + size.cx > screenW)
            x = parentLeft - size.cx + 3;
        // The outer max wins for a menu larger than the screen, so its top left corner stays
        // visible.
        x = std::max(0, std::min<int>(x, screenW - size.cx));
        y = std::max(0, std::min<int>(y, screenH - size.cy));
        HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MenuClass, "", WS_POPUP, x, y, size.cx,
            size.cy, nullptr, nullptr, nullptr, nullptr);
        if (!window)
            return;
        // The window is created hidden and listed before it is shown. Painted earlier, it would
        // match no level and stay blank.
        t.popups.push_back(OpenPopup { menu, window, -1 });
        SetWindowPos(
            window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(window);
    }

    void RedrawPopup(const OpenPopup& popup)
    {
        InvalidateRect(popup.window, nullptr, FALSE);
        UpdateWindow(popup.window);
    }

    // Writes the selection into the items as MF_HILITE, because the bar is painted with the
    // frame's non-client area and not by a menu window. With barSelected at -1 this clears every
    // highlight.
    void RedrawBar(Tracker& t)
    {
        if (!t.frame)
            return;
        auto menu = LookupMenu(t.bar);
        if (!menu)
            return;
        for (size_t i = 0; i < menu->items.size(); ++i) {
            if (int(i) == t.barSelected)
                menu->items[i].flags |= MF_HILITE;
            else
                menu->items[i].flags &= ~MF_HILITE;
        }
        RedrawWindow(t.frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
    }

    void MenuSelectNotice(Tracker& t, HMENU menu, int index)
    {
        auto record = LookupMenu(menu);
        if (!record || index < 0 || size_t(index) >= record->items.size())
            return;
        const MenuItem& item = record->items[size_t(index)];
        UINT flags
            = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR))
            | MF_HILITE | (t.system ? MF_SYSMENU : 0);
        // An item with a submenu is reported by its position and any other by its command id, so a
        // submenu in third place sends 2.
        UINT id = (item.flags & MF_POPUP) ? UINT(index) : UINT(item.id);
        SendNotify(t, WM_MENUSELECT, MAKEWPARAM(id, flags), LPARAM(menu));
    }

    // Opens the submenu of the selected item in a popup level.
    void OpenSubmenu(Tracker& t, size_t level)
    {
        OpenPopup& popup = t.popups[level];
        auto menu = LookupMenu(popup.menu);
        if (!menu || popup.selected < 0)
            return;
        MenuItem& item = menu->items[size_t(popup.selected)];
        if (!(item.flags & MF_POPUP) || (item.flags & (MF_GRAYED | MF_DISABLED)))
            return;
        // Anything deeper belongs to an earlier selection and has to go before the new level is
        // added at the end of the list.
        ClosePopupsFrom(t, level + 1);
        RECT r;
        GetWindowRect(popup.window, &r);
        Open(
            t, item.submenu, r.left + item.rect.right - 3, r.top + item.rect.top - 3, popup.selected, r.left);
    }

    // Selects a bar item and drops its menu. The highlight and the notice come even for a grayed
    // item or a plain command, but neither of those opens a popup, so the list may be empty
    // afterwards.
    void OpenBarItem(Tracker& t, int index)
    {
        auto bar = LookupMenu(t.bar);
        auto frame = FindWindowRecord(t.frame);
        if (!bar || !frame || index < 0 || size_t(index) >= bar->items.size())
            return;
        ClosePopupsFrom(t, 0);
        t.barSelected = index;
        RedrawBar(t);
        MenuSelectNotice(t, t.bar, index);
        MenuItem& item = bar->items[size_t(index)];
        if (!(item.flags & MF_POPUP) || (item.flags & (MF_GRAYED | MF_DISABLED)))
            return;
        // Bar rects are relative to the frame's window, so its screen origin is added; the popup
        // hangs from the item's bottom edge.
        RECT w = WindowRectOnScreen(*frame);
        Open(t, item.submenu, w.left + item.rect.left, w.top + item.rect.bottom, index);
    }

    void Select(Tracker& t, size_t level, int index)
    {
        if (level >= t.popups.size())
            return;
        OpenPopup& popup = t.popups[level];
        // Mouse moves within one item stop here, without a redraw or another WM_MENUSELECT.
        if (popup.selected == index)
            return;
        popup.selected = index;
        RedrawPopup(popup);
        MenuSelectNotice(t, popup.menu, index);
    }

    // Records the command and ends the loop without telling the owner. Grayed items, separators
    // and submenus are refused, which leaves the menu open.
    void Choose(Tracker& t, const MenuItem& item)
    {
        if (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP))
            return;
        t.chosen = item.id;
        t.chosenSystem = t.system;
        t.done = true;
    }

    // The popup level and item under a screen point.
    bool HitPopup(Tracker& t, POINT screen, size_t& level, int& index)
    {
        // Searches from the deepest level, because a submenu overlaps its parent and lies on top
        // of it.
        for (size_t i = t.popups.size(); i-- > 0;) {
            RECT r;
            GetWindowRect(t.popups[i].window, &r);
            if (!PtInRect(&r, screen))
                continue;
            auto menu = LookupMenu(t.popups[i].menu);
            level = i;
            // The border gives -1 but still counts as inside the popup, so a press there does not
            // cancel the menu.
            index = menu ? MenuItemAt(*menu, POINT { screen.x - r.left, screen.y - r.top }) : -1;
            return true;
        }
        return false;
    }

    int BarItemAt(Tracker& t, POINT screen)
    {
        auto frame = FindWindowRecord(t.frame);
        auto bar = LookupMenu(t.bar);
        if (!frame || !bar)
            return -1;
        RECT w = WindowRectOnScreen(*frame);
        return MenuItemAt(*bar, POINT { screen.x - w.left, screen.y - w.top });
    }

    void OnMouse(Tracker& t, const MSG& msg)
    {
        if (t.pressHeld && (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
            && (msg.pt.x != t.pressPoint.x || msg.pt.y != t.pressPoint.y))
            t.pressHeld = false;
        size_t level = 0;
        int index = -1;
        bool inPopup = HitPopup(t, msg.pt, level, index);
        bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN
            || msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN;
        bool up = msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_NCLBUTTONUP
            || msg.message == WM_NCRBUTTONUP;
        bool rightButton = msg.message == WM_RBUTTONUP || msg.message == WM_NCRBUTTONUP;
        if (!inPopup) {
            int barItem = t.frame ? BarItemAt(t, msg.pt) : -1;
            if (barItem >= 0) {
                // Moving onto another bar item opens it, and so does a press on an item whose
                // popup is closed. A press on the item whose popup is already open ends the
                // tracking instead.
                if ((down || t.barSelected != barItem)
                    && !(down && barItem == t.barSelected && !t.popups.empty()))
                    OpenBarItem(t, barItem);
                else if (down)
                    t.done = true;
                return;
            }
            // A press outside every menu cancels. A release there only ends the press that opened
            // the popup, so the menu stays up for a second click.
            if (down)
                t.done = true;
            if (up)
                t.pressHeld = false;
            return;
        }
        // Levels deeper than the one under the pointer close before the new item is selected.
        ClosePopupsFrom(t, level + 1);
        Select(t, level, index);
        auto menu = LookupMenu(t.popups[level].menu);
        if (!menu || index < 0)
            return;
        const MenuItem& item = menu->items[size_t(index)];
        if (item.flags & MF_POPUP) {
            OpenSubmenu(t, level);
            return;
        }
        // This is the release of the click that opened the menu. Without this check it would pick
        // whatever item appeared under the pointer.
        if (up && t.pressHeld) {
            t.pressHeld = false;
            return;
        }
        // The right button picks items only in a frame's menu or when TPM_RIGHTBUTTON was given.
        if (up && (!rightButton || (t.flags & TPM_RIGHTBUTTON) || t.frame))
            Choose(t, item);
    }

    // Finds the next item that is not a separator, wrapping around; grayed items can be landed on.
    // Of five items, 4 going down gives (4 + 1 + 10) % 5 = 0, and -1 going up starts from 0 and
    // gives 4. Adding count * 2 keeps the sum from going negative. An empty menu or one of
    // separators gives -1.
    int Step(const Menu& menu, int from, int direction)
    {
        int count = int(menu.items.size());
        for (int n = 1; n <= count; ++n) {
            int i = ((from < 0 ? (direction > 0 ? -1 : 0) : from) + direction * n + count * 2) % count;
            if (!(menu.items[size_t(i)].flags & MF_SEPARATOR))
                return i;
        }
        return -1;
    }

    void OnKey(Tracker& t, UINT vk)
    {
        // With no popup open the keys walk the bar: left and right only move the highlight, down
        // and Enter open the item.
        if (t.popups.empty()) {
            auto bar = LookupMenu(t.bar);
            if (!bar)
                return;
            switch (vk) {
            case VK_LEFT:
            case VK_RIGHT:
                t.barSelected = Step(*bar, t.barSelected, vk == VK_RIGHT ? 1 : -1);
                RedrawBar(t);
                MenuSelectNotice(t, t.bar, t.barSelected);
                return;
            case VK_DOWN:
            case VK_RETURN:
                if (t.barSelected >= 0) {
                    auto& item = bar->items[size_t(t.barSelected)];
                    if (item.flags & MF_POPUP)
                        OpenBarItem(t, t.barSelected);
                    else if (vk == VK_RETURN)
                        Choose(t, item);
                }
                return;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10:
                t.done = true;
                return;
            }
            return;
        }
        size_t level = t.popups.size() - 1;
        OpenPopup& popup = t.popups[level];
        auto menu = LookupMenu(popup.menu);
        if (!menu)
            return;
        switch (vk) {
        case VK_UP:
        case VK_DOWN:
            Select(t, level, Step(*menu, popup.selected, vk == VK_DOWN ? 1 : -1));
            return;
        case VK_RIGHT:
            if (popup.selected >= 0 && (menu->items[size_t(popup.selected)].flags & MF_POPUP)) {
                OpenSubmenu(t, level);
                // Opened by key, a submenu starts with its first item selected. The size check
                // covers a submenu that did not open, for example because it is grayed or empty.
                if (t.popups.size() > level + 1)
                    Select(t, level + 1, Step(*LookupMenu(t.popups.back().menu), -1, 1));
            } else if (t.frame) {
                auto bar = LookupMenu(t.bar);
                // Right on an item without a submenu goes to the next bar item. OpenBarItem closes
                // all levels, so popup must not be used after it.
                OpenBarItem(t, Step(*bar, t.barSelected, 1));
                if (!t.popups.empty())
                    Select(t, 0, Step(*LookupMenu(t.popups[0].menu), -1, 1));
            }
            return;
        case VK_LEFT:
            if (level > 0) {
                ClosePopupsFrom(t, level);
            } else if (t.frame) {
                auto bar = LookupMenu(t.bar);
                OpenBarItem(t, Step(*bar, t.barSelected, -1));
                if (!t.popups.empty())
                    Select(t, 0, Step(*LookupMenu(t.popups[0].menu), -1, 1));
            }
            return;
        case VK_RETURN:
            if (popup.selected < 0)
                return;
            if (menu->items[size_t(popup.selected)].flags & MF_POPUP) {
                OpenSubmenu(t, level);
                if (t.popups.size() > level + 1)
                    Select(t, level + 1, Step(*LookupMenu(t.popups.back().menu), -1, 1));
            } else {
                Choose(t, menu->items[size_t(popup.selected)]);
            }
            return;
        case VK_ESCAPE:
            // Escape goes back one step: a submenu closes to its parent and a bar's popup closes
            // to the bare bar, where the next Escape ends tracking. A free popup ends at once.
            if (level > 0 || t.frame)
                ClosePopupsFrom(t, level);
            else
                t.done = true;
            if (t.frame)
                RedrawBar(t);
            return;
        case VK_MENU:
        case VK_F10:
            t.done = true;
            return;
        }
    }

    void OnChar(Tracker& t, char c)
    {
        HMENU handle = t.popups.empty() ? t.bar : t.popups.back().menu;
        auto menu = LookupMenu(handle);
        if (!menu)
            return;
        // The cast matters for characters above 127, since toupper is undefined for negative
        // values other than EOF.
        char key = char(std::toupper(static_cast<unsigned char>(c)));
        for (size_t i = 0; i < menu->items.size(); ++i) {
            MenuItem& item = menu->items[i];
            if (MnemonicOf(item.text) != key || (item.flags & MF_SEPARATOR))
                continue;
            if (t.popups.empty()) {
                // A bar item that opened no popup is treated as a command, and Choose still
                // refuses it if it is grayed or has a submenu.
                OpenBarItem(t, int(i));
                if (!t.popups.empty())
                    Select(t, 0, Step(*LookupMenu(t.popups[0].menu), -1, 1));
                else
                    Choose(t, item);
                return;
            }
            size_t level = t.popups.size() - 1;
            Select(t, level, int(i));
            if (item.flags & MF_POPUP)
                OpenSubmenu(t, level);
            else
                Choose(t, item);
            return;
        }
        // No mnemonic matched, so the owner may answer: the high word says what to do and, for
        // MNC_EXECUTE, the low word is the item's position, checked against the item count.
        LRESULT answer = 0;
        if (IsLiveWindow(t.owner))
            answer = SendMessage(
                t.owner, WM_MENUCHAR, MAKEWPARAM(BYTE(c), t.popups.empty() ? 0 : MF_POPUP), LPARAM(handle));
        if (HIWORD(answer) == MNC_EXECUTE && LOWORD(answer) < menu->items.size())
            Choose(t, menu->items[LOWORD(answer)]);
        else if (HIWORD(answer) == MNC_CLOSE)
            t.done = true;
    }

    // Answers true for input the menu has consumed. Key releases are consumed without any action,
    // and the mouse wheel is left out.
    bool Handle(Tracker& t, const MSG& msg)
    {
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            OnKey(t, UINT(msg.wParam));
            return true;
        }
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
            return true;
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            OnChar(t, char(msg.wParam));
            return true;
        }
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL)
            || (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)) {
            OnMouse(t, msg);
            return true;
        }
        return false;
    }

    // Runs the tracker's loop and answers the chosen command (0 when cancelled).
    UINT_PTR Run(Tracker& t, bool popupMenu)
    {
        Tracker* outer = Current();
        Current() = &t;
        HWND previousCapture = GetCapture();
        SendNotify(t, WM_ENTERMENULOOP, popupMenu, 0);
        HWND capture = t.owner;
        // With the capture on the owner, clicks outside the menu windows also reach the loop and
        // can cancel it.
        SetCapture(capture);
        RunModal(
            [&](const MSG& msg) { return Handle(t, msg); }, [&] { return t.done || !IsLiveWindow(t.owner); });
        ClosePopupsFrom(t, 0);
        t.barSelected = -1;
        RedrawBar(t);
        // Releases the capture only if it is still the one set above, and gives it back to the
        // earlier window only if nobody has taken it since.
        if (GetCapture() == capture)
            ReleaseCapture();
        if (previousCapture && IsLiveWindow(previousCapture) && !GetCapture())
            SetCapture(previousCapture);
        // A high word of 0xFFFF with a null menu is the standard sign that the menu has closed.
        SendNotify(t, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendNotify(t, WM_EXITMENULOOP, popupMenu, 0);
        // Restored after the last notices, so a handler of WM_EXITMENULOOP that tries to open
        // another menu is refused.
        Current() = outer;
        return t.chosen;
    }

} // namespace

// Has to run before the first popup opens, because Open creates its windows from this class.
void RegisterMenuClass()
{
    RegisterSystemClass(MenuClass, MenuWindowProc, CS_SAVEBITS | CS_DBLCLKS, 0, nullptr, nullptr);
}

void TrackBar(Window& frame, std::optional<POINT> mouse, char mnemonic)
{
    if (!frame.menu || Current())
        return;
    Tracker t;
    t.owner = frame.handle;
    t.frame = frame.handle;
    t.bar = frame.menu;
    // The WM_INITMENU handler may destroy the frame, so the handle is kept apart and tested before
    // frame is used again.
    HWND handle = frame.handle;
    SendMessage(handle, WM_INITMENU, WPARAM(t.bar), 0);
    if (!IsLiveWindow(handle) || !LookupMenu(t.bar))
        return;
    auto bar = LookupMenu(t.bar);
    RECT row = MenuBarRect(frame);
    row.bottom -= 1;
    LayoutMenuBar(*bar, row);
    if (mouse) {
        int index = BarItemAt(t, *mouse);
        if (index < 0)
            return;
        // The popup paints while it is being opened, so the tracker must already be current. It is
        // cleared again because Run installs it itself.
        Current() = &t;
        OpenBarItem(t, index);
        Current() = nullptr;
    } else if (mnemonic) {
        Current() = &t;
        OnChar(t, mnemonic);
        Current() = nullptr;
        if (t.done && !t.chosen)
            return;
    } else {
        t.barSelected = Step(*bar, -1, 1);
        Current() = &t;
        RedrawBar(t);
        Current() = nullptr;
    }
    // A mnemonic for a plain command on the bar has already chosen it, so no loop is needed. The
    // command is posted, so its handler runs after tracking has unwound.
    UINT_PTR chosen = t.done ? t.chosen : Run(t, false);
    if (chosen && IsLiveWindow(handle))
        PostMessage(handle, WM_COMMAND, chosen, 0);
}

} // namespace platform

using namespace platform;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    auto record = LookupMenu(menu);
    if (!record) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!LookupWindow(owner) || Current())
        return FALSE;
    Tracker t;
    t.owner = owner;
    t.flags = flags;
    t.system = record->system;
    // The high bit of a key state means the button is down now, as when the menu is opened from a
    // button-down handler.
    t.pressHeld = ((GetKeyState(VK_LBUTTON) | GetKeyState(VK_RBUTTON)) & 0x8000) != 0;
    // Where the press was, not where the pointer is by now.
    const DWORD pressPos = GetMessagePos();
    t.pressPoint = { GET_X_LPARAM(pressPos), GET_Y_LPARAM(pressPos) };
    SendNotify(t, WM_INITMENU, WPARAM(menu), 0);
    Current() = &t;
    Open(t, menu, x, y, 0);
    Current() = nullptr;
    // Nothing opened, because the menu was empty or its window could not be created, so the loop
    // must not start.
    if (t.popups.empty())
        return FALSE;
    UINT_PTR chosen = Run(t, true);
    // The caller gets the command id as the result, or 0 when cancelled, and nothing is posted.
    if (flags & TPM_RETURNCMD)
        return BOOL(chosen);
    if (chosen && !(flags & TPM_NONOTIFY) && IsLiveWindow(owner))
        PostMessage(owner, t.system ? WM_SYSCOMMAND : WM_COMMAND, chosen, 0);
    return TRUE;
}

// Only marks the tracker; the popups close when the loop next tests done. Without a running menu
// it does nothing and still answers TRUE.
BOOL EndMenu()
{
    if (Tracker* t = Current())
        t->done = true;
    return TRUE;
}
