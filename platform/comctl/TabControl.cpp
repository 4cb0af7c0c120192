// The "SysTabControl32" control: one row of tabs over a raised display area.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/CommonControlClasses.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // Keeps a list of labelled tabs with one selected, lays them out left to right in a single
    // row, paints them over a raised body and answers the TCM_ messages. The window procedure
    // creates the state at WM_NCCREATE, finds it through the window's extra bytes for later
    // messages and frees it at WM_NCDESTROY. Painting, hit testing and TCM_GETITEMRECT share one
    // layout function that measures the text afresh, so no cached rectangles can go stale. Clicks
    // and arrow keys ask the parent before the selection moves, while selection messages change it
    // directly without notifying.
    constexpr int TabPaddingX = 6;
    constexpr int TabPaddingY = 3;
    constexpr int Lift = 2; // how far the selected tab stands out
    constexpr int Border = 2;

    struct TabItem {
        std::string text;
        LPARAM lParam = 0;
    };

    struct TabState {
        std::vector<TabItem> items;
        // An index into `items`, or -1 when there is none. Inserting and deleting adjust it so
        // that it stays on the same tab.
        int selected = -1;
        // Borrowed from whoever sent WM_SETFONT and not deleted here; null selects the stock GUI
        // font.
        HFONT font = nullptr;
    };

    HFONT FontOf(const TabState& s)
    {
        return s.font ? s.font : HFONT(GetStockObject(DEFAULT_GUI_FONT));
    }

    // The height from the client's top to the body's edge, which includes the Lift strip above
    // unselected tabs. A font 13 pixels high gives 13 + 2 * 3 + 2 = 21.
    int RowHeight(const TabState& s)
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontOf(s));
        TEXTMETRICA metrics {};
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return metrics.tmHeight + 2 * TabPaddingY + Lift;
    }

    // The tabs' rectangles in client coordinates, unselected (the selected one grows by Lift).
    std::vector<RECT> TabRects(const TabState& s)
    {
        std::vector<RECT> rects;
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontOf(s));
        int height = RowHeight(s);
        // The row starts Lift pixels in, so the first tab still fits in the client area when it is
        // selected and grows to the left. With a text 30 wide the first tab spans 2 to 44 and the
        // second starts at 44.
        int x = Lift;
        for (const TabItem& item : s.items) {
            SIZE extent {};
            GetTextExtentPoint32(dc, item.text.c_str(), int(item.text.size()), &extent);
            int width = extent.cx + 2 * TabPaddingX;
            rects.push_back(RECT { x, Lift, x + width, height });
            x += width;
        }
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return rects;
    }

    // Tests the tabs from left to right and returns the first hit, or -1. The selected tab is
    // tested at its grown size, so that a click on its raised rim counts as a click on it.
    int TabAt(const TabState& s, POINT point)
    {
        std::vector<RECT> rects = TabRects(s);
        for (size_t i = 0; i < rects.size(); ++i) {
            RECT r = rects[i];
            if (int(i) == s.selected)
                InflateRect(&r, Lift, 0), r.top -= Lift;
            if (PtInRect(&r, point))
                return int(i);
        }
        return -1;
    }

    // Display area from window area (larger false) or back.
    void AdjustRect(const TabState& s, BOOL larger, RECT* r)
    {
        // Both directions use the same amounts, so one undoes the other. With a row height of 21,
        // a window of (0, 0, 200, 100) gives a display area of (2, 23, 198, 98), and `larger`
        // turns that back.
        int top = RowHeight(s);
        if (larger) {
            r->left -= Border;
            r->right += Border;
            r->top -= top + Border;
            r->bottom += Border;
        } else {
            r->left += Border;
            r->right -= Border;
            r->top += top + Border;
            r->bottom -= Border;
        }
    }

    LRESULT Notify(HWND tab, UINT code)
    {
        NMHDR header { tab, UINT_PTR(GetDlgCtrlID(tab)), code };
        // SendMessage returns after the parent has handled the notification, so the header can
        // live on the stack and the parent's answer comes back as the result.
        return SendMessage(GetParent(tab), WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
    }

    // The user chose a tab: the parent may refuse.
    void Choose(HWND tab, TabState& s, int index)
    {
        // Callers pass unchecked indexes: -1 from a click beside the tabs, or one step past either
        // end from the arrow keys. Choosing the current tab again sends no notification.
        if (index < 0 || index >= int(s.items.size()) || index == s.selected)
            return;
        // A nonzero answer to TCN_SELCHANGING is the parent's refusal, and the selection stays as
        // it was.
        if (Notify(tab, TCN_SELCHANGING))
            return;
        // The parent may have destroyed the control while handling the notification. The state is
        // then already deleted, and `s` must not be touched.
        if (!IsWindow(tab))
            return;
        s.selected = index;
        InvalidateRect(tab, nullptr, TRUE);
        // Sent after `selected` is updated, so a parent that asks for TCM_GETCURSEL in its handler
        // gets the new tab.
        Notify(tab, TCN_SELCHANGE);
    }

    void DrawTab(HDC dc, RECT r, const std::string& text, bool selected, bool focused)
    {
        if (selected) {
            InflateRect(&r, Lift, 0);
            r.top -= Lift;
            // One row further down, the selected tab's sides reach into the body's top edge and
            // join it.
            r.bottom += 1;
        }
        HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ old = SelectObject(dc, light);
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.left, r.top + 2);
        LineTo(dc, r.left + 2, r.top);
        LineTo(dc, r.right - 2, r.top);
        SelectObject(dc, dark);
        MoveToEx(dc, r.right - 2, r.top + 1, nullptr);
        LineTo(dc, r.right - 1, r.top + 2);
        LineTo(dc, r.right - 1, r.bottom);
        // The pens must be out of the device context before they are deleted, as GDI does not
        // delete a selected pen.
        SelectObject(dc, old);
        DeleteObject(light);
        DeleteObject(dark);
        RECT label = r;
        if (selected)
            OffsetRect(&label, 0, -1);
        DrawText(dc, text.c_str(), int(text.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (focused) {
            RECT focus = label;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
    }

    void Paint(HWND tab, TabState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(tab, &ps);
        RECT client;
        GetClientRect(tab, &client);
        HBRUSH background = ControlBrush(tab, tab, dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &client, background);
        RECT body = client;
        // The body begins exactly where the unselected tabs end, as both take the row height as
        // their boundary.
        body.top = RowHeight(s);
        DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
        HGDIOBJ oldFont = SelectObject(dc, FontOf(s));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(tab) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        std::vector<RECT> rects = TabRects(s);
        // The selected tab is left for last, because it overlaps its neighbours by Lift on both
        // sides and has to cover their edges.
        for (size_t i = 0; i < rects.size(); ++i)
            if (int(i) != s.selected)
                DrawTab(dc, rects[i], s.items[i].text, false, false);
        if (s.selected >= 0 && s.selected < int(rects.size())) {
            RECT r = rects[size_t(s.selected)];
            // Wipes the body's top edge beneath the selected tab so the two look joined. The gap
            // starts and ends one pixel inside the grown tab's sides, which leaves its outline
            // meeting the edge.
            RECT gap { r.left - Lift + 1, r.bottom - 1, r.right + Lift - 1, r.bottom + 2 };
            FillRect(dc, &gap, background);
            DrawTab(dc, r, s.items[size_t(s.selected)].text, true, GetFocus() == tab);
        }
        SelectObject(dc, oldFont);
        EndPaint(tab, &ps);
    }

    LRESULT GetItem(const TabState& s, WPARAM index, TCITEM* item)
    {
        // The index is unsigned, so a caller's -1 becomes a huge value and is refused here too.
        if (!item || index >= s.items.size())
            return FALSE;
        const TabItem& tab = s.items[index];
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            // One character is kept for the terminator: a buffer of 4 receives "General" as "Gen".
            size_t n = std::min(tab.text.size(), size_t(item->cchTextMax - 1));
            std::memcpy(item->pszText, tab.text.data(), n);
            item->pszText[n] = 0;
        }
        if (item->mask & TCIF_PARAM)
            item->lParam = tab.lParam;
        return TRUE;
    }

    // Changes just the fields named in the mask, so a caller can replace the text and keep the
    // parameter, or the reverse.
    void SetItem(TabItem& tab, const TCITEM& item)
    {
        if ((item.mask & TCIF_TEXT) && item.pszText)
            tab.text = item.pszText;
        if (item.mask & TCIF_PARAM)
            tab.lParam = item.lParam;
    }

    LRESULT CALLBACK TabControlProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            SetWindowLongPtr(tab, 0, LONG_PTR(new TabState));
            return DefWindowProc(tab, message, wParam, lParam);
        }
        // Null before WM_NCCREATE and again after WM_NCDESTROY; messages at those times get
        // default handling.
        TabState* state = ControlState<TabState>(tab);
        if (!state)
            return DefWindowProc(tab, message, wParam, lParam);
        TabState& s = *state;
        switch (message) {
        case WM_NCDESTROY:
            // The slot is cleared before the state goes, so a later message can't reach freed
            // memory.
            SetWindowLongPtr(tab, 0, 0);
            delete state;
            return DefWindowProc(tab, message, wParam, lParam);
        case WM_PAINT:
            Paint(tab, s);
            return 0;
        case WM_ERASEBKGND:
            // Paint fills the whole client area itself, so a separate erase would only add
            // flicker.
            return 1;
        case WM_SETFONT:
            s.font = HFONT(wParam);
            if (LOWORD(lParam))
                InvalidateRect(tab, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return LRESULT(s.font);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            InvalidateRect(tab, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // Without this a dialog would take the arrow keys to move between its controls, and
            // WM_KEYDOWN would not see them.
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN: {
            POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            int index = TabAt(s, point);
            if (index >= 0 && (GetWindowLong(tab, GWL_STYLE) & WS_TABSTOP) && GetFocus() != tab)
                SetFocus(tab);
            // SetFocus runs other windows' handlers, which may destroy this control and its state
            // with it.
            if (IsWindow(tab))
                Choose(tab, s, index);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_LEFT)
                Choose(tab, s, s.selected - 1);
            else if (wParam == VK_RIGHT)
                Choose(tab, s, s.selected + 1);
            return 0;
        case TCM_GETITEMCOUNT:
            return LRESULT(s.items.size());
        case TCM_GETITEM:
            return GetItem(s, wParam, reinterpret_cast<TCITEM*>(lParam));
        case TCM_SETITEM:
            if (wParam >= s.items.size() || !lParam)
                return FALSE;
            SetItem(s.items[wParam], *reinterpret_cast<const TCITEM*>(lParam));
            InvalidateRect(tab, nullptr, TRUE);
            return TRUE;
        case TCM_INSERTITEM: {
            if (!lParam)
                return -1;
            // An index past the end appends, and so does -1 because it is converted to an unsigned
            // value.
            size_t index = std::min(size_t(wParam), s.items.size());
            TabItem item;
            SetItem(item, *reinterpret_cast<const TCITEM*>(lParam));
            s.items.insert(s.items.begin() + std::ptrdiff_t(index), item);
            // The first tab becomes selected by itself. Otherwise, inserting at or before the
            // selected tab pushes it one place right: with tab 1 selected, an insert at 1 makes it
            // tab 2.
            if (s.selected < 0)
                s.selected = 0;
            else if (int(index) <= s.selected)
                ++s.selected;
            InvalidateRect(tab, nullptr, TRUE);
            return LRESULT(index);
        }
        case TCM_DELETEITEM:
            if (wParam >= s.items.size())
                return FALSE;
            s.items.erase(s.items.begin() + std::ptrdiff_t(wParam));
            // Deleting the selected tab selects the one that slides into its place, or the new
            // last one: deleting tab 2 of three selects tab 1. The parent gets no notification of
            // this.
            if (s.selected == int(wParam))
                s.selected = s.items.empty() ? -1 : std::min<int>(int(wParam), int(s.items.size()) - 1);
            else if (s.selected > int(wParam))
                --s.selected;
            InvalidateRect(tab, nullptr, TRUE);
            return TRUE;
        case TCM_DELETEALLITEMS:
            s.items.clear();
            s.selected = -1;
            InvalidateRect(tab, nullptr, TRUE);
            return TRUE;
        case TCM_GETITEMRECT: {
            std::vector<RECT> rects = TabRects(s);
            if (wParam >= rects.size() || !lParam)
                return FALSE;
            *reinterpret_cast<RECT*>(lParam) = rects[wParam];
            return TRUE;
        }
        case TCM_GETCURSEL:
            return s.selected;
        // Selection by message returns the previous index and skips TCN_SELCHANGING and
        // TCN_SELCHANGE, so the parent can't refuse it and must switch its own page.
        case TCM_SETCURSEL:
        case TCM_SETCURFOCUS: {
            if (wParam >= s.items.size())
                return -1;
            int previous = s.selected;
            s.selected = int(wParam);
            InvalidateRect(tab, nullptr, TRUE);
            return previous;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            int index = TabAt(s, info->pt);
            info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
            return index;
        }
        case TCM_ADJUSTRECT:
            if (lParam)
                AdjustRect(s, BOOL(wParam), reinterpret_cast<RECT*>(lParam));
            return 0;
        case TCM_GETROWCOUNT:
            return 1;
        }
        return DefWindowProc(tab, message, wParam, lParam);
    }

} // namespace

void RegisterTabControlClass()
{
    // The redraw styles repaint the whole control on resizing, which the body needs because its
    // edge follows the client's right and bottom sides.
    RegisterSystemClass(WC_TABCONTROL, TabControlProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
        ControlExtraBytes, LoadCursor(nullptr, IDC_ARROW), nullptr);
}

} // namespace platform
