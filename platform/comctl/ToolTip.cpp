// The "tooltips_class32" control: tools, the mouse relay, the show, pop and leave timers on the
// window manager's clock, and the tip window itself.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/CommonControlClasses.h"
#include "platform/kernel/Resources.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // Shows a small text window when the pointer rests on a registered tool. Mouse messages arrive
    // through TTM_RELAYEVENT, sent by the application or by the procedure put on TTF_SUBCLASS
    // windows, and lead to Track, which compares the tool under the pointer with the remembered
    // one and arms the show timer. When that fires, the text is fetched, and the window is sized
    // and shown; the pop and leave timers then take it down. Tools are referred to by their index
    // in one vector, so removing one must also correct the remembered indexes. A list of tooltip
    // windows lets subclassed windows find their tooltips and their own procedure.
    constexpr UINT_PTR ShowTimer = 1;
    constexpr UINT_PTR PopTimer = 2;
    constexpr UINT_PTR LeaveTimer = 3;
    constexpr UINT LeaveCheckMs = 100;
    constexpr int MarginX = 3;
    constexpr int MarginY = 1;

    struct Tool {
        UINT flags;
        HWND hwnd;
        UINT_PTR id;
        RECT rect;
        HINSTANCE hinst;
        LPSTR text; // LPSTR_TEXTCALLBACK, a string id, or null; else `ownText` holds it
        std::string ownText;
        LPARAM lParam;
        // The window's procedure from before the subclassing; null when this tool did not subclass
        // its window.
        WNDPROC subclassed = nullptr;
    };

    struct ToolTipState {
        std::vector<Tool> tools;
        bool active = true;
        // Stays set after a tip times out or is popped, which keeps the tip from returning until
        // the pointer has left the tool.
        int hover = -1; // the tool under the pointer
        int shown = -1; // the tool whose tip shows
        UINT initial = 0;
        UINT autoPop = 0;
        UINT reshow = 0;
        HFONT font = nullptr;
        std::string text;
    };

    // Each live tooltip is in this list from WM_NCCREATE to WM_NCDESTROY. The subclass procedure
    // needs it because it receives just the tool's window, with no link to a tooltip.
    std::vector<HWND>& ToolTipWindows()
    {
        static std::vector<HWND> windows;
        return windows;
    }

    bool SameTool(const Tool& tool, HWND hwnd, UINT_PTR id)
    {
        return tool.hwnd == hwnd && tool.id == id;
    }

    int FindTool(const ToolTipState& s, const TOOLINFO* info)
    {
        // A null `info` counts as not found, so callers may read `info` once they have an index of
        // 0 or more.
        if (!info)
            return -1;
        for (size_t i = 0; i < s.tools.size(); ++i)
            if (SameTool(s.tools[i], info->hwnd, info->uId))
                return int(i);
        return -1;
    }

    // Real strings are copied, and `text` is set to null to mark that. The callback marker and
    // string ids are not pointers to characters, so they are kept as they are and resolved in
    // TextOf at each use.
    void SetText(Tool& tool, LPSTR text)
    {
        tool.ownText.clear();
        if (text && text != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(text)) {
            tool.ownText = text;
            tool.text = nullptr;
        } else {
            tool.text = text;
        }
    }

    // The tool's area on the screen.
    RECT ToolRect(const Tool& tool)
    {
        RECT r {};
        // With TTF_IDISHWND the id is itself a window handle, and the tool is that whole window;
        // its `rect` is ignored.
        if (tool.flags & TTF_IDISHWND) {
            GetWindowRect(HWND(tool.id), &r);
            return r;
        }
        r = tool.rect;
        // `rect` is in the client coordinates of the tool's window. It is mapped at each call, so
        // a tool follows its window when that moves.
        MapWindowPoints(tool.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    int ToolAt(const ToolTipState& s, POINT screen)
    {
        // Where tools overlap, the one added first wins. Tools of hidden or destroyed windows are
        // passed over, though they stay registered.
        for (size_t i = 0; i < s.tools.size(); ++i) {
            const Tool& tool = s.tools[i];
            HWND window = (tool.flags & TTF_IDISHWND) ? HWND(tool.id) : tool.hwnd;
            if (!IsWindow(window) || !IsWindowVisible(window))
                continue;
            RECT r = ToolRect(tool);
            if (PtInRect(&r, screen))
                return int(i);
        }
        return -1;
    }

    std::string TextOf(HWND tip, const Tool& tool)
    {
        if (!tool.text)
            return tool.ownText;
        auto fromString = [](HINSTANCE instance, LPSTR id) {
            char buffer[256] = "";
            LoadString(instance, UINT(ULONG_PTR(id)), buffer, sizeof buffer);
            return std::string(buffer);
        };
        if (tool.text != LPSTR_TEXTCALLBACK)
            return fromString(tool.hinst, tool.text);
        // The text is asked of the tool's window at each showing. The window may answer in
        // `szText`, or set `lpszText` to a string or to a string id in `hinst`.
        NMTTDISPINFO info {};
        info.hdr = NMHDR { tip, tool.id, TTN_NEEDTEXT };
        info.hinst = nullptr;
        info.uFlags = tool.flags;
        info.lParam = tool.lParam;
        SendMessage(tool.hwnd, WM_NOTIFY, WPARAM(tool.id), LPARAM(&info));
        // `szText` may be filled to its end without a terminator, so its length is bounded by the
        // array.
        if (!info.lpszText)
            return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
        if (IS_INTRESOURCE(info.lpszText))
            return fromString(info.hinst, info.lpszText);
        // An answer that is again the callback marker would have no text to read, so it counts as
        // empty and no tip appears.
        if (info.lpszText == LPSTR_TEXTCALLBACK)
            return std::string();
        return info.lpszText;
    }

    void Notify(HWND tip, const Tool& tool, UINT code)
    {
        NMHDR header { tip, tool.id, code };
        SendMessage(tool.hwnd, WM_NOTIFY, WPARAM(tool.id), LPARAM(&header));
    }

    void Hide(HWND tip, ToolTipState& s)
    {
        // The timers are stopped even if nothing is shown, so no late tick acts on an earlier tip.
        KillTimer(tip, PopTimer);
        KillTimer(tip, LeaveTimer);
        if (s.shown < 0)
            return;
        int shown = s.shown;
        // Cleared before the window is hidden and TTN_POP is sent, so a handler that pops the tip
        // again finds nothing to do and no second TTN_POP follows.
        s.shown = -1;
        SetWindowPos(tip, nullptr, 0, 0, 0, 0,
            SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (shown < int(s.tools.size()))
            Notify(tip, s.tools[size_t(shown)], TTN_POP);
    }

    void Show(HWND tip, ToolTipState& s, int index)
    {
        // A copy, because the notifications below run the application's code, which may add or
        // delete tools and so move the vector's elements.
        const Tool tool = s.tools[size_t(index)];
        s.text = TextOf(tip, tool);
        if (s.text.empty() || !IsWindow(tip))
            return;
        HDC dc = GetDC(tip);
        HGDIOBJ old = SelectObject(dc, s.font ? HGDIOBJ(s.font) : GetStockObject(DEFAULT_GUI_FONT));
        RECT text { 0, 0, 0, 0 };
        DrawText(dc, s.text.c_str(), int(s.text.size()), &text, DT_CALCRECT | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(tip, dc);
        // The extra 2 is the one-pixel frame on both sides. A text of 50 by 13 gives a window of
        // 58 by 17, and Paint's inset of 4 and 2 leaves exactly 50 by 13 again.
        int width = text.right + 2 * MarginX + 2, height = text.bottom + 2 * MarginY + 2;
        POINT at {};
        GetCursorPos(&at);
        // Puts the tip below the pointer's image instead of under it: a cursor height of 32 moves
        // it down by 24.
        at.y += GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
        if (tool.flags & TTF_CENTERTIP) {
            RECT r = ToolRect(tool);
            // Centred under the tool: for one from 100 to 200 and a tip 58 wide, the left edge is
            // (100 + 200 - 58) / 2 = 121.
            at.x = (r.left + r.right - width) / 2;
            at.y = r.bottom + 2;
        }
        // The upper limit is applied first and 0 last, so a tip wider than the screen starts at
        // the left edge and loses its right end.
        at.x = std::max(0, std::min<int>(at.x, GetSystemMetrics(SM_CXSCREEN) - width));
        at.y = std::max(0, std::min<int>(at.y, GetSystemMetrics(SM_CYSCREEN) - height));
        s.shown = index;
        Notify(tip, tool, TTN_SHOW);
        SetWindowPos(tip, HWND_TOPMOST, at.x, at.y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        InvalidateRect(tip, nullptr, TRUE);
        SetTimer(tip, PopTimer, s.autoPop, nullptr);
        // Polls the pointer while the tip shows, since a pointer that moves to a window that
        // relays nothing would otherwise go unnoticed.
        SetTimer(tip, LeaveTimer, LeaveCheckMs, nullptr);
    }

    // The pointer moved to `screen` (or a button went down) over the tools.
    void Track(HWND tip, ToolTipState& s, UINT message, POINT screen)
    {
        if (!s.active)
            return;
        if (message != WM_MOUSEMOVE) {
            KillTimer(tip, ShowTimer);
            Hide(tip, s);
            // Remembering the tool under the click makes further moves inside it look like no
            // change, so the tip stays away until the pointer leaves and comes back.
            s.hover = ToolAt(s, screen);
            return;
        }
        int now = ToolAt(s, screen);
        if (now == s.hover) {
            // Each move within the tool starts the pop time anew, so it counts from the last
            // movement. A tip that has already gone is not brought back.
            if (s.shown >= 0)
                SetTimer(tip, PopTimer, s.autoPop, nullptr);
            return;
        }
        // Must be read before Hide, which clears `shown`. Going straight from a showing tip to
        // another tool uses the shorter `reshow` delay.
        bool wasShowing = s.shown >= 0;
        s.hover = now;
        KillTimer(tip, ShowTimer);
        Hide(tip, s);
        if (now >= 0)
            SetTimer(tip, ShowTimer, wasShowing ? s.reshow : s.initial, nullptr);
    }

    void Relay(HWND tip, ToolTipState& s, const MSG* msg)
    {
        if (!msg)
            return;
        switch (msg->message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: {
            POINT screen { GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam) };
            // The position is relative to the window that received the message, while tools are
            // compared in screen coordinates.
            ClientToScreen(msg->hwnd, &screen);
            Track(tip, s, msg->message, screen);
            break;
        }
        }
    }

    void OnTimer(HWND tip, ToolTipState& s, UINT_PTR id)
    {
        POINT cursor {};
        GetCursorPos(&cursor);
        if (id == ShowTimer) {
            KillTimer(tip, ShowTimer);
            // The pointer may have left since the timer was armed without any relayed move, so its
            // present position decides. If it is elsewhere, forgetting `hover` lets a return to
            // the tool count as a new entry.
            if (s.hover >= 0 && ToolAt(s, cursor) == s.hover)
                Show(tip, s, s.hover);
            else
                s.hover = -1;
        } else if (id == PopTimer) {
            // `hover` is kept here, unlike in the leave case below, so a tip that timed out does
            // not reappear under a pointer still on its tool.
            Hide(tip, s);
        } else if (id == LeaveTimer && s.shown >= 0 && ToolAt(s, cursor) != s.shown) {
            s.hover = -1;
            Hide(tip, s);
        }
    }

    void SetDelays(ToolTipState& s, WPARAM which, LPARAM value)
    {
        // The low word is read as signed, so 32767 is the longest delay, and 40000 turns into
        // -25536 and selects the default.
        int ms = int(SHORT(LOWORD(value)));
        switch (which) {
        case TTDT_AUTOMATIC: {
            // The other two delays follow from the initial one: with a double-click time of 500 ms
            // they become 500 to show, 5000 to pop and 100 to show again.
            UINT initial = ms < 0 ? GetDoubleClickTime() : UINT(ms);
            s.initial = initial;
            s.autoPop = initial * 10;
            s.reshow = initial / 5;
            break;
        }
        case TTDT_INITIAL:
            s.initial = ms < 0 ? GetDoubleClickTime() : UINT(ms);
            break;
        case TTDT_AUTOPOP:
            s.autoPop = ms < 0 ? GetDoubleClickTime() * 10 : UINT(ms);
            break;
        case TTDT_RESHOW:
            s.reshow = ms < 0 ? GetDoubleClickTime() / 5 : UINT(ms);
            break;
        }
    }

    void Paint(HWND tip, ToolTipState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(tip, &ps);
        RECT client;
        GetClientRect(tip, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
        FrameRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
        HGDIOBJ old = SelectObject(dc, s.font ? HGDIOBJ(s.font) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT text = client;
        InflateRect(&text, -(MarginX + 1), -(MarginY + 1));
        DrawText(dc, s.text.c_str(), int(s.text.size()), &text, DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(tip, &ps);
    }

    // The procedure of a TTF_SUBCLASS tool window: its mouse messages go to every tooltip that
    // holds it, then to its own procedure.
    LRESULT CALLBACK SubclassedToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC OriginalProc(HWND window)
    {
        for (HWND tip : ToolTipWindows())
            if (auto* s = ControlState<ToolTipState>(tip))
                for (const Tool& tool : s->tools)
                    if (tool.subclassed
                        && ((tool.flags & TTF_IDISHWND) ? HWND(tool.id) : tool.hwnd) == window)
                        return tool.subclassed;
        return nullptr;
    }

    LRESULT CALLBACK SubclassedToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Looked up before the relay, because a handler reached through it may delete the tool
        // that holds the saved procedure.
        WNDPROC original = OriginalProc(window);
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
            MSG msg { window, message, wParam, lParam, DWORD(GetMessageTime()), {} };
            // A copy, as a handler may create or destroy tooltips during the loop; the IsWindow
            // check skips those destroyed on the way. Each live tooltip gets the message and
            // decides by its own tools' areas whether it matters.
            std::vector<HWND> tips = ToolTipWindows();
            for (HWND tip : tips)
                if (IsWindow(tip))
                    SendMessage(tip, TTM_RELAYEVENT, 0, LPARAM(&msg));
        }
        return original ? CallWindowProc(original, window, message, wParam, lParam)
                        : DefWindowProc(window, message, wParam, lParam);
    }

    void Subclass(Tool& tool)
    {
        HWND window = (tool.flags & TTF_IDISHWND) ? HWND(tool.id) : tool.hwnd;
        if (!IsWindow(window))
            return;
        WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC));
        // The window is already subclassed for another tool, so the saved procedure is taken from
        // there. Saving the current one would make SubclassedToolProc call itself without end.
        if (current == &SubclassedToolProc) {
            tool.subclassed = OriginalProc(window);
            return;
        }
        tool.subclassed = current;
        SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(&SubclassedToolProc));
    }

    // Gives the window its own procedure back when no other tool of any tooltip holds it.
    void Unsubclass(HWND tip, const Tool& removed)
    {
        if (!removed.subclassed)
            return;
        HWND window = (removed.flags & TTF_IDISHWND) ? HWND(removed.id) : removed.hwnd;
        // `removed` must be a reference to the element in the vector, not a copy, since its
        // address is what excludes it from this search.
        for (HWND other : ToolTipWindows())
            if (auto* s = ControlState<ToolTipState>(other))
                for (const Tool& tool : s->tools)
                    if ((other != tip || &tool != &removed) && tool.subclassed
                        && ((tool.flags & TTF_IDISHWND) ? HWND(tool.id) : tool.hwnd) == window)
                        return;
        // If something else has replaced the procedure since, it is left in place; writing the
        // saved one back would cut that other procedure off.
        if (IsWindow(window)
            && reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC)) == &SubclassedToolProc)
            SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(removed.subclassed));
    }

    LRESULT AddTool(HWND tip, ToolTipState& s, const TOOLINFO* info)
    {
        // A structure shorter by one LPARAM is accepted. Its `lParam` is then taken as 0 instead
        // of being read beyond the caller's data.
        if (!info || info->cbSize < sizeof(TOOLINFO) - sizeof(LPARAM))
            return FALSE;
        // The window and id together identify a tool, so a second one with the same pair is
        // refused.
        if (FindTool(s, info) >= 0)
            return FALSE;
        Tool tool { info->uFlags, info->hwnd, info->uId, info->rect, info->hinst, nullptr, {},
            info->cbSize >= sizeof(TOOLINFO) ? info->lParam : 0 };
        SetText(tool, info->lpszText);
        // Done before the tool joins the vector, so the search in OriginalProc finds other tools'
        // saved procedures and not this unfinished one.
        if (tool.flags & TTF_SUBCLASS)
            Subclass(tool);
        s.tools.push_back(std::move(tool));
        (void)tip;
        return TRUE;
    }

    void DeleteTool(HWND tip, ToolTipState& s, int index)
    {
        if (index < 0)
            return;
        // The tip goes down while the tool still exists, because TTN_POP is sent to the tool's
        // window with its id.
        if (s.shown == index)
            Hide(tip, s);
        Unsubclass(tip, s.tools[size_t(index)]);
        s.tools.erase(s.tools.begin() + index);
        // Later tools move down one place, and the remembered indexes go with them: with `hover`
        // at 3, deleting tool 1 makes it 2.
        if (s.hover == index)
            s.hover = -1;
        else if (s.hover > index)
            --s.hover;
        if (s.shown > index)
            --s.shown;
    }

    LRESULT CALLBACK ToolTipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* state = new ToolTipState;
            // A negative value selects the defaults derived from the double-click time.
            SetDelays(*state, TTDT_AUTOMATIC, -1);
            SetWindowLongPtr(tip, 0, LONG_PTR(state));
            ToolTipWindows().push_back(tip);
            return DefWindowProc(tip, message, wParam, lParam);
        }
        ToolTipState* state = ControlState<ToolTipState>(tip);
        if (!state)
            return DefWindowProc(tip, message, wParam, lParam);
        ToolTipState& s = *state;
        switch (message) {
        case WM_NCDESTROY: {
            // Tools go one by one through DeleteTool so that subclassed windows get their
            // procedures back. This needs the state and its slot intact, so both are released
            // afterwards.
            while (!s.tools.empty())
                DeleteTool(tip, s, int(s.tools.size()) - 1);
            auto& windows = ToolTipWindows();
            windows.erase(std::remove(windows.begin(), windows.end(), tip), windows.end());
            SetWindowLongPtr(tip, 0, 0);
            delete state;
            return DefWindowProc(tip, message, wParam, lParam);
        }
        case WM_PAINT:
            Paint(tip, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST:
            // Lets mouse input pass to the window below, so a tip lying over its own tool does not
            // cut off that tool's mouse messages.
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_SETFONT:
            s.font = HFONT(wParam);
            return 0;
        case WM_GETFONT:
            return LRESULT(s.font);
        case WM_TIMER:
            OnTimer(tip, s, UINT_PTR(wParam));
            return 0;
        case TTM_ACTIVATE:
            s.active = wParam != 0;
            if (!s.active) {
                // A pending show must be cancelled as well, since OnTimer does not check `active`.
                // With `hover` reset, the first move after reactivation counts as entering the
                // tool.
                KillTimer(tip, ShowTimer);
                Hide(tip, s);
                s.hover = -1;
            }
            return 0;
        case TTM_SETDELAYTIME:
            SetDelays(s, wParam, lParam);
            return 0;
        case TTM_GETDELAYTIME:
            switch (wParam) {
            case TTDT_INITIAL:
                return s.initial;
            case TTDT_AUTOPOP:
                return s.autoPop;
            case TTDT_RESHOW:
                return s.reshow;
            }
            return 0;
        case TTM_ADDTOOL:
            return AddTool(tip, s, reinterpret_cast<const TOOLINFO*>(lParam));
        case TTM_DELTOOL:
            // A tool that isn't found gives -1, which DeleteTool ignores.
            DeleteTool(tip, s, FindTool(s, reinterpret_cast<const TOOLINFO*>(lParam)));
            return 0;
        case TTM_NEWTOOLRECT: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            int index = FindTool(s, info);
            if (index >= 0)
                s.tools[size_t(index)].rect = info->rect;
            return 0;
        }
        case TTM_UPDATETIPTEXT: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            int index = FindTool(s, info);
            if (index < 0)
                return 0;
            Tool& tool = s.tools[size_t(index)];
            // Replaced together with the text, because a new string id is looked up in this
            // module.
            tool.hinst = info->hinst;
            SetText(tool, info->lpszText);
            if (s.shown == index) {
                s.text = TextOf(tip, tool);
                InvalidateRect(tip, nullptr, TRUE);
            }
            return 0;
        }
        case TTM_GETTOOLINFO: {
            auto* info = reinterpret_cast<TOOLINFO*>(lParam);
            int index = FindTool(s, info);
            if (index < 0)
                return FALSE;
            const Tool& tool = s.tools[size_t(index)];
            info->uFlags = tool.flags;
            info->rect = tool.rect;
            info->hinst = tool.hinst;
            // A string id or the callback marker is handed back as it was given, without being
            // resolved to text.
            if (tool.text)
                info->lpszText = tool.text;
            else if (info->lpszText)
                strcpy(info->lpszText, tool.ownText.c_str());
            if (info->cbSize >= sizeof(TOOLINFO))
                info->lParam = tool.lParam;
            return TRUE;
        }
        case TTM_GETTOOLCOUNT:
            return LRESULT(s.tools.size());
        case TTM_RELAYEVENT:
            Relay(tip, s, reinterpret_cast<const MSG*>(lParam));
            return 0;
        case TTM_POP:
            // `hover` is left alone, so the tip stays down until the pointer enters a tool anew.
            KillTimer(tip, ShowTimer);
            Hide(tip, s);
            return 0;
        }
        return DefWindowProc(tip, message, wParam, lParam);
    }

} // namespace

void RegisterToolTipClass()
{
    RegisterSystemClass(
        TOOLTIPS_CLASS, ToolTipProc, CS_SAVEBITS, ControlExtraBytes, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

} // namespace platform
