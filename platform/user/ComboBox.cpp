// The "ComboBox" control, a drop-down list: a field showing the selected string beside a button,
// and a list ("ComboLBox", a popup below the field) that a click or F4 drops. While the list is
// down the combo box holds the capture: the mouse highlights a row and a release on it takes it,
// a click elsewhere or Esc closes the list unchanged, Enter takes the highlighted row. The
// window's height as created or sized is the dropped height; the window itself keeps the field's.
// An owner-drawn combo box leaves the measuring, drawing and ordering of its items to its parent.
#include <algorithm>
#include <cstring>

#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursors.h"
#include "platform/user/Edges.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/ItemList.h"
#include "platform/user/Menus.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    const char DropListClass[] = "ComboLBox";
    constexpr int FieldMargin = 3; // the sunken edge and a pixel inside it, on each side

    // The state of one combo box. The selection lives in items, while highlighted is the row
    // marked in the dropped list, which becomes the selection only when CloseUp takes it.
    struct ComboState {
        explicit ComboState(DWORD style, int height)
            : items((style & CBS_SORT) != 0)
            , droppedHeight(height)
            , ownerDrawn((style & CBS_OWNERDRAWFIXED) != 0)
            , hasStrings(!ownerDrawn || (style & CBS_HASSTRINGS))
        {
        }
        ItemList items;
        int droppedHeight;
        // Must stay declared before hasStrings, whose initializer reads it; members are
        // initialized in order of declaration.
        bool ownerDrawn;
        // False only for an owner-drawn box without CBS_HASSTRINGS. Its items are then bare data
        // words, and the lParam of the item messages is the word itself instead of a string
        // pointer.
        bool hasStrings;
        // Zero here and in listItemHeight means not measured, and the font's row height is used
        // instead.
        int fieldItemHeight = 0; // measured by the parent when owner-drawn
        int listItemHeight = 0;
        HFONT font = nullptr;
        // Doubles as the "is dropped" flag throughout, so it must be null whenever no list window
        // exists.
        HWND list = nullptr; // the dropped list while it is down
        int highlighted = -1;
        // The first visible row; together with listRows it describes the visible part of the list.
        // Drop sets both, and Highlight scrolls by changing this one.
        int listTop = 0;
        int listRows = 1;
        bool pressed = false; // the button went down on the field or the list and is still held

        static ComboState* Create(HWND window, const CREATESTRUCT* cs);
        static void FontChanged(HWND window, ComboState& s, bool redraw);
        static LRESULT Handle(HWND window, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam);
    };

    int ItemHeight(const ComboState& s)
    {
        return s.listItemHeight > 0 ? s.listItemHeight : RowHeight(s.font);
    }

    int FieldHeight(const ComboState& s)
    {
        // With a row of 16 pixels the field is 16 + 2 * 3 = 22 pixels high.
        return (s.fieldItemHeight > 0 ? s.fieldItemHeight : RowHeight(s.font)) + 2 * FieldMargin;
    }

    // WM_MEASUREITEM to the parent for the field (item -1) and the list's rows (item 0).
    void MeasureItems(HWND window, ComboState& s)
    {
        HWND parent = GetParent(window);
        if (!s.ownerDrawn || !parent)
            return;
        RECT client;
        GetClientRect(window, &client);
        for (int item : { -1, 0 }) {
            // The height is filled in beforehand from the font, so a parent that does not answer
            // leaves a usable value. Item -1 stands for the field.
            MEASUREITEMSTRUCT measure { ODT_COMBOBOX, UINT(GetDlgCtrlID(window)), UINT(item),
                UINT(client.right), UINT(RowHeight(s.font)),
                item < 0 || !s.items.Valid(item) ? 0 : s.items.Data(item) };
            // The answer is raised to at least 1 when stored, because Drop and ListRowAt divide by
            // the row height.
            SendMessage(parent, WM_MEASUREITEM, WPARAM(measure.CtlID), LPARAM(&measure));
            (item < 0 ? s.fieldItemHeight : s.listItemHeight) = std::max(1, int(measure.itemHeight));
        }
    }

    void DrawItem(HWND window, const ComboState& s, HDC dc, int item, const RECT& box, UINT state)
    {
        HWND parent = GetParent(window);
        if (!parent)
            return;
        // An item of -1, meaning nothing is selected, goes to the parent with a data word of 0, so
        // that it can still draw the empty field.
        DRAWITEMSTRUCT draw { ODT_COMBOBOX, UINT(GetDlgCtrlID(window)), UINT(item), ODA_DRAWENTIRE, state,
            window, dc, box, s.items.Valid(item) ? s.items.Data(item) : 0 };
        SendMessage(parent, WM_DRAWITEM, WPARAM(draw.CtlID), LPARAM(&draw));
    }

    // Where a data word goes in a sorted owner-drawn list: before the first item the parent says
    // comes after it.
    int SortedPlace(HWND window, const ComboState& s, ULONG_PTR data)
    {
        HWND parent = GetParent(window);
        if (!parent)
            return -1;
        // With 10 and 30 in the list and 20 to place, the parent answers positive for 10 and
        // negative for 30, so the result is 1. Items that compare equal stay in order of arrival.
        // -1 means that no item has to come after the new one.
        for (int i = 0; i < s.items.Count(); ++i) {
            COMPAREITEMSTRUCT compare { ODT_COMBOBOX, UINT(GetDlgCtrlID(window)), window, UINT(-1), data,
                UINT(i), s.items.Data(i), 0 };
            if (int(SendMessage(parent, WM_COMPAREITEM, WPARAM(compare.CtlID), LPARAM(&compare))) < 0)
                return i;
        }
        return -1;
    }

    int FindData(const ComboState& s, int start, ULONG_PTR data)
    {
        int count = s.items.Count();
        if (!s.items.Valid(start))
            start = -1;
        // Searches from the item after start, wraps round and ends with start itself: among 3
        // items with start 1 the order is 2, 0, 1. An invalid start begins at item 0, and an empty
        // list never reaches the modulo.
        for (int n = 1; n <= count; ++n) {
            int i = (start + n) % count;
            if (s.items.Data(i) == data)
                return i;
        }
        return -1;
    }

    LRESULT Selection(const ComboState& s)
    {
        return s.items.Selected() < 0 ? CB_ERR : s.items.Selected();
    }

    void RedrawList(ComboState& s)
    {
        if (s.list) {
            InvalidateRect(s.list, nullptr, TRUE);
            // Paints at once instead of waiting for the message queue to run dry, so the highlight
            // keeps up with the mouse and keys.
            UpdateWindow(s.list);
        }
    }

    void Highlight(ComboState& s, int index)
    {
        // Callers may pass positions beyond either end. An empty list gives 0, which is no valid
        // item; CloseUp checks for that before selecting.
        index = std::max(0, std::min(index, s.items.Count() - 1));
        // Scrolls just far enough to show the row. With 5 rows visible from 0, row 7 moves the top
        // to 3, so rows 3 to 7 show.
        if (index < s.listTop)
            s.listTop = index;
        else if (index >= s.listTop + s.listRows)
            s.listTop = index - s.listRows + 1;
        if (index != s.highlighted) {
            s.highlighted = index;
            RedrawList(s);
        }
    }

    void Drop(HWND window, ComboState& s)
    {
        if (s.list)
            return;
        // Sent before anything is measured, so the parent can still fill the list. It may also
        // destroy the window or drop the list itself, hence the second check.
        NotifyParent(window, CBN_DROPDOWN);
        if (!IsLiveWindow(window) || s.list)
            return;
        RECT field;
        GetWindowRect(window, &field);
        int rowHeight = ItemHeight(s);
        int border = GetSystemMetrics(SM_CYBORDER);
        // The dropped height includes the field. With 150 in all, a field of 22, borders of 1 and
        // rows of 16, the room is 126 pixels, which makes 7 rows and a list 114 pixels high. Three
        // items would give 3 rows and 50 pixels.
        int room = std::max(rowHeight, s.droppedHeight - (field.bottom - field.top) - 2 * border);
        s.listRows = std::max(1, std::min(std::max(1, s.items.Count()), room / rowHeight));
        int height = s.listRows * rowHeight + 2 * border;
        int top = field.bottom;
        // Opens upwards only if the list would pass the bottom of the screen and fits whole above
        // the field; otherwise it stays below.
        if (top + height > GetSystemMetrics(SM_CYSCREEN) && field.top - height >= 0)
            top = field.top - height;
        s.highlighted = s.items.Selected();
        // Starts at the selected row unless that would leave blank rows at the end: 20 items, 7
        // rows and selection 15 give a top of 13. With no selection the top is 0.
        s.listTop = std::max(0, std::min(s.highlighted, s.items.Count() - s.listRows));
        s.list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, DropListClass, "", WS_POPUP | WS_BORDER,
            field.left, top, field.right - field.left, height, window, nullptr, nullptr, window);
        if (!s.list)
            return;
        // Shown without activation so that the focus stays on the combo box, because WM_KILLFOCUS
        // closes the list.
        SetWindowPos(
            s.list, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(s.list);
        // From here on mouse messages come to the combo box wherever the pointer is, including
        // over the list, which is why ListRowAt converts coordinates.
        SetCapture(window);
        InvalidateRect(window, nullptr, TRUE);
    }

    // Closes the list; taking the highlighted row selects it and tells the parent.
    void CloseUp(HWND window, ComboState& s, bool take)
    {
        if (!s.list)
            return;
        HWND list = s.list;
        // Cleared before the list is destroyed and the capture released. Both can send messages
        // that lead back here, such as WM_CAPTURECHANGED, and the nested call must find nothing to
        // close.
        s.list = nullptr;
        s.pressed = false;
        DestroyWindow(list);
        if (GetCapture() == window)
            ReleaseCapture();
        InvalidateRect(window, nullptr, TRUE);
        // Taking the row that is already selected counts as no change and sends no CBN_SELCHANGE.
        bool changed = take && s.items.Valid(s.highlighted) && s.highlighted != s.items.Selected();
        // Selected before either notification, so a parent that asks during CBN_CLOSEUP already
        // gets the new item.
        if (changed)
            s.items.Select(s.highlighted);
        NotifyParent(window, CBN_CLOSEUP);
        // The parent may have destroyed the window while handling CBN_CLOSEUP.
        if (changed && IsLiveWindow(window))
            NotifyParent(window, CBN_SELCHANGE);
    }

    // The row of the list under a point in the combo box's client coordinates, -1 outside it.
    int ListRowAt(HWND window, const ComboState& s, POINT point, bool& inList)
    {
        POINT screen = point;
        ClientToScreen(window, &screen);
        RECT area;
        GetClientRect(s.list, &area);
        POINT local = screen;
        ScreenToClient(s.list, &local);
        // Tells the blank space below the last item, where the result is also -1, from a point
        // outside the list. OnButtonDown closes the list only for the latter.
        inList = PtInRect(&area, local);
        if (!inList)
            return -1;
        // With the top at 3, rows of 16 pixels and y = 40, the row is 3 + 2 = 5.
        int row = s.listTop + local.y / ItemHeight(s);
        return s.items.Valid(row) ? row : -1;
    }

    void OnButtonDown(HWND window, ComboState& s, POINT point)
    {
        if (GetFocus() != window)
            SetFocus(window);
        // Moving the focus runs other windows' handlers, which may destroy this one.
        if (!IsLiveWindow(window))
            return;
        if (!s.list) {
            Drop(window, s);
            // The press that drops the list counts as held, so the user can drag straight into the
            // list and release on a row.
            s.pressed = s.list != nullptr;
            return;
        }
        bool inList = false;
        int row = ListRowAt(window, s, point, inList);
        if (!inList) {
            CloseUp(window, s, false);
            return;
        }
        s.pressed = true;
        if (row >= 0)
            Highlight(s, row);
    }

    void OnMouseMove(HWND window, ComboState& s, POINT point)
    {
        if (!s.list)
            return;
        bool inList = false;
        int row = ListRowAt(window, s, point, inList);
        // The highlight follows the mouse whether or not the button is down.
        if (row >= 0) {
            Highlight(s, row);
            return;
        }
        if (!s.pressed || inList)
            return;
        // Dragging above or below the list scrolls it a row at a time.
        RECT list;
        GetWindowRect(s.list, &list);
        POINT screen = point;
        ClientToScreen(window, &screen);
        if (screen.x >= list.left && screen.x < list.right) {
            // Asks for the row just past the visible ones, and Highlight scrolls by one to show
            // it, stopping at the last item. The step is made per mouse message, not by a timer.
            if (screen.y >= list.bottom)
                Highlight(s, s.listTop + s.listRows);
            else if (screen.y < list.top && screen.y >= 0 && s.listTop > 0)
                Highlight(s, s.listTop - 1);
        }
    }

    void OnButtonUp(HWND window, ComboState& s, POINT point)
    {
        if (!s.list || !s.pressed)
            return;
        // A release away from the rows ends the drag but leaves the list down. That is how a plain
        // click on the field keeps it open.
        s.pressed = false;
        bool inList = false;
        if (ListRowAt(window, s, point, inList) >= 0)
            CloseUp(window, s, true);
    }

    // Returns a position that may lie outside the list; both callers bring it into range. A page
    // is as many rows as the caller says.
    int KeyTarget(int current, int count, int page, UINT vk)
    {
        switch (vk) {
        case VK_UP:
        case VK_LEFT:
            return current < 0 ? 0 : current - 1;
        case VK_DOWN:
        case VK_RIGHT:
            return current + 1;
        case VK_PRIOR:
            return current - page;
        case VK_NEXT:
            return current + page;
        case VK_HOME:
            return 0;
        case VK_END:
            return count - 1;
        }
        return current;
    }

    void OnKey(HWND window, ComboState& s, UINT vk, bool alt)
    {
        // Closing this way takes the highlighted row, as Enter does.
        if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
            if (s.list)
                CloseUp(window, s, true);
            else
                Drop(window, s);
            return;
        }
        if (s.list) {
            if (vk == VK_RETURN)
                CloseUp(window, s, true);
            else if (vk == VK_ESCAPE)
                CloseUp(window, s, false);
            else if (s.items.Count() > 0)
                Highlight(s, KeyTarget(s.highlighted, s.items.Count(), std::max(1, s.listRows - 1), vk));
            return;
        }
        int count = s.items.Count();
        if (alt || count == 0)
            return;
        int current = s.items.Selected();
        // With the list up, the keys change the selection directly, and the page keys move by one
        // item.
        int next = std::max(0, std::min(KeyTarget(current, count, 1, vk), count - 1));
        // At either end the position stays the same, and the parent is not told of a change that
        // did not happen.
        if (next == current)
            return;
        s.items.Select(next);
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, CBN_SELCHANGE);
    }

    void DrawArrow(HDC dc, const RECT& button, bool enabled)
    {
        HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 2;
        for (int row = 0; row < 4; ++row) {
            RECT line { cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1 };
            FillRect(dc, &line, brush);
        }
    }

    void PaintField(HWND window, ComboState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        // The old font goes back into the device context before EndPaint on both ways out of this
        // function.
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
        bool enabled = IsWindowEnabled(window);
        RECT inside = client;
        // BF_ADJUST shrinks the rectangle to the space within the edge, from which the button and
        // field are then cut.
        DrawEdge(dc, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        RECT button = inside;
        button.left = std::max(inside.left, inside.right - GetSystemMetrics(SM_CXVSCROLL));
        RECT field { inside.left, inside.top, button.left, inside.bottom };
        FillRect(dc, &field, ControlBrush(window, window, dc, WM_CTLCOLORLISTBOX));
        RECT face = button;
        if (s.list) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_3DSHADOW));
            InflateRect(&face, -1, -1);
            FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
            // Moves the arrow, not the face already filled, one pixel right and down, so the
            // button looks pressed while the list is down.
            OffsetRect(&face, 1, 1);
        } else {
            DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        }
        DrawArrow(dc, face, enabled);
        RECT text { field.left + 1, field.top + 1, field.right - 1, field.bottom - 1 };
        // While the list is down the highlighted row shows there, so the field does not look
        // focused as well.
        bool focused = GetFocus() == window && !s.list;
        if (s.ownerDrawn) {
            // ODS_COMBOBOXEDIT lets the parent tell the field from a row of the list, as both
            // arrive in WM_DRAWITEM.
            UINT state
                = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
            DrawItem(window, s, dc, s.items.Selected(), text, state);
            SelectObject(dc, oldFont);
            EndPaint(window, &ps);
            return;
        }
        if (focused && enabled)
            FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        if (s.items.Valid(s.items.Selected()))
            DrawRow(dc, text, s.items.Text(s.items.Selected()), focused && enabled, enabled);
        if (focused)
            DrawFocusRect(dc, &text);
        SelectObject(dc, oldFont);
        EndPaint(window, &ps);
    }

    void PaintList(HWND list)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(list, &ps);
        HWND combo = HWND(GetWindowLongPtr(list, 0));
        // The list may be painted while its combo box is going away. BeginPaint and EndPaint still
        // run then, since without them the area would stay invalid and WM_PAINT would keep coming.
        ComboState* s = IsLiveWindow(combo) ? ControlState<ComboState>(combo) : nullptr;
        if (s) {
            RECT client;
            GetClientRect(list, &client);
            HGDIOBJ oldFont = SelectObject(dc, ControlFont(s->font));
            FillRect(dc, &client, ControlBrush(combo, list, dc, WM_CTLCOLORLISTBOX));
            int height = ItemHeight(*s);
            // Begins at the scroll position and stops at the window's bottom, so the cost depends
            // on the visible rows and not on the number of items.
            for (int i = s->listTop, y = 0; i < s->items.Count() && y < client.bottom; ++i, y += height) {
                RECT row { 0, y, client.right, y + height };
                if (s->ownerDrawn)
                    DrawItem(combo, *s, dc, i, row, i == s->highlighted ? ODS_SELECTED : 0);
                else
                    DrawRow(dc, row, s->items.Text(i), i == s->highlighted, true);
            }
            SelectObject(dc, oldFont);
        }
        EndPaint(list, &ps);
    }

    LRESULT CALLBACK DropListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_NCCREATE:
            // Keeps the combo box's handle, passed by Drop as the creation parameter, where
            // PaintList reads it. DefWindowProc must still run, as its answer lets creation go on.
            SetWindowLongPtr(list, 0, LONG_PTR(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
            break;
        case WM_PAINT:
            PaintList(list);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased, because PaintList fills the whole client area;
            // erasing first would flicker.
            return 1;
        case WM_MOUSEACTIVATE:
            // A click must not activate the list, or the combo box would lose the focus and close
            // it.
            return MA_NOACTIVATE;
        }
        return DefWindowProc(list, message, wParam, lParam);
    }

    void FitField(HWND window, const ComboState& s)
    {
        RECT r;
        GetWindowRect(window, &r);
        // Asks for exactly the field's height, which WM_WINDOWPOSCHANGING lets through without
        // taking it for a new dropped height.
        SetWindowPos(window, nullptr, 0, 0, r.right - r.left, FieldHeight(s),
            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The text messages of a drop-down list speak of the selected string.
    LRESULT TextMessage(ComboState& s, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Declared outside the choice below so that the reference to it stays valid for the whole
        // function.
        const std::string empty;
        const std::string& text
            = s.items.Valid(s.items.Selected()) ? s.items.Text(s.items.Selected()) : empty;
        if (message == WM_GETTEXTLENGTH)
            return LRESULT(text.size());
        if (message == WM_GETTEXT) {
            char* out = reinterpret_cast<char*>(lParam);
            if (!out || wParam == 0)
                return 0;
            // Leaves room for the zero: a buffer of 4 and the text "Hello" give "Hel", and the
            // result is 3.
            size_t n = std::min(text.size(), size_t(wParam) - 1);
            text.copy(out, n);
            out[n] = 0;
            return LRESULT(n);
        }
        // WM_SETTEXT selects the item with exactly this text and does not add one. A null pointer
        // or an unknown text gives CB_ERR and leaves the selection alone; the parent is not
        // notified.
        int found = lParam ? s.items.Find(-1, reinterpret_cast<const char*>(lParam), true) : -1;
        if (found < 0)
            return CB_ERR;
        s.items.Select(found);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }

    ComboState* ComboState::Create(HWND, const CREATESTRUCT* cs)
    {
        // The height asked for at creation is kept as the dropped height before WM_CREATE shrinks
        // the window to its field.
        return new ComboState(cs->style, cs->cy);
    }

    void ComboState::FontChanged(HWND window, ComboState& s, bool redraw)
    {
        // The field's height follows the font unless the parent has measured it.
        FitField(window, s);
        if (redraw)
            InvalidateRect(window, nullptr, TRUE);
    }

    LRESULT ComboState::Handle(HWND window, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        switch (message) {
        case WM_CREATE:
            // Measured first, since FitField depends on the field height the parent gives.
            MeasureItems(window, s);
            FitField(window, s);
            return 0;
        case WM_DESTROY:
            // Takes the list down without CloseUp, so the parent gets no notifications from a
            // window being destroyed.
            if (s.list) {
                HWND list = s.list;
                s.list = nullptr;
                DestroyWindow(list);
            }
            return 0;
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            // Any height other than the field's is taken as the new dropped height and replaced.
            // With a field of 22, sizing to 200 stores 200 and leaves the window at 22.
            if (pos && !(pos->flags & SWP_NOSIZE) && pos->cy != FieldHeight(s)) {
                s.droppedHeight = pos->cy;
                pos->cy = FieldHeight(s);
            }
            return 0;
        }
        case WM_PAINT:
            PaintField(window, s);
            return 0;
        case WM_ENABLE:
            if (!wParam)
                CloseUp(window, s, false);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_KILLFOCUS:
            CloseUp(window, s, false);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_CAPTURECHANGED:
            // The lParam is the window gaining the capture. If that is the combo box itself,
            // nothing was lost.
            if (HWND(lParam) != window)
                CloseUp(window, s, false);
            return 0;
        case WM_CANCELMODE:
            CloseUp(window, s, false);
            return 0;
        case WM_GETDLGCODE:
            // Without this a dialog would use the arrow keys to move between its controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second of two quick clicks arrives as this message and
        // must act as an ordinary press.
        case WM_LBUTTONDBLCLK:
            OnButtonDown(window, s, point);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(window, s, point);
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(window, s, point);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            OnKey(window, s, UINT(wParam), message == WM_SYSKEYDOWN);
            // System keys go on to DefWindowProc after OnKey, so Alt combinations keep their usual
            // effect.
            if (message == WM_SYSKEYDOWN)
                break;
            return 0;
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            return TextMessage(s, window, message, wParam, lParam);
        case CB_ADDSTRING: {
            int index = 0;
            if (!s.hasStrings) {
                ULONG_PTR data = ULONG_PTR(lParam);
                // For bare data words only the parent knows the order, so a sorted box asks it; an
                // unsorted one passes -1 as the place.
                index = s.items.Insert(s.items.Sorted() ? SortedPlace(window, s, data) : -1, {}, data);
            } else if (!lParam) {
                return CB_ERR;
            } else {
                index = s.items.Add(reinterpret_cast<const char*>(lParam));
            }
            RedrawList(s);
            return index;
        }
        case CB_INSERTSTRING: {
            int at = int(wParam);
            // -1 and the item count are both accepted besides the existing positions. A null
            // lParam is refused only where it should point to a string, since 0 is a valid data
            // word.
            if (at < -1 || at > s.items.Count() || (s.hasStrings && !lParam))
                return CB_ERR;
            std::string text = s.hasStrings ? reinterpret_cast<const char*>(lParam) : std::string();
            int index = s.items.Insert(at, text, s.hasStrings ? 0 : ULONG_PTR(lParam));
            RedrawList(s);
            return index;
        }
        case CB_DELETESTRING:
            if (!s.items.Valid(int(wParam)))
                return CB_ERR;
            // Closed before the removal, because highlighted and listTop refer to the old
            // numbering.
            CloseUp(window, s, false);
            s.items.Remove(int(wParam));
            InvalidateRect(window, nullptr, TRUE);
            return s.items.Count();
        case CB_GETLBTEXT:
            if (!s.items.Valid(int(wParam)) || !lParam)
                return CB_ERR;
            // Without strings the buffer receives the data word itself, and the result is its size
            // in bytes.
            if (!s.hasStrings) {
                ULONG_PTR data = s.items.Data(int(wParam));
                std::memcpy(reinterpret_cast<void*>(lParam), &data, sizeof data);
                return LRESULT(sizeof data);
            }
            // The message carries no buffer size, so the caller must provide CB_GETLBTEXTLEN bytes
            // and one more for the zero.
            std::memcpy(reinterpret_cast<char*>(lParam), s.items.Text(int(wParam)).c_str(),
                s.items.Text(int(wParam)).size() + 1);
            return LRESULT(s.items.Text(int(wParam)).size());
        case CB_GETLBTEXTLEN:
            if (!s.items.Valid(int(wParam)))
                return CB_ERR;
            return s.hasStrings ? LRESULT(s.items.Text(int(wParam)).size()) : LRESULT(sizeof(ULONG_PTR));
        case CB_SELECTSTRING: {
            // The search starts after the item in wParam. The false asks for the looser match that
            // CB_FINDSTRING uses, not the exact one. The parent gets no notification of the
            // selection.
            int found = !lParam ? -1
                : s.hasStrings  ? s.items.Find(int(wParam), reinterpret_cast<const char*>(lParam), false)
                                : FindData(s, int(wParam), ULONG_PTR(lParam));
            if (found < 0)
                return CB_ERR;
            s.items.Select(found);
            s.highlighted = found;
            InvalidateRect(window, nullptr, TRUE);
            RedrawList(s);
            return found;
        }
        case CB_SHOWDROPDOWN:
            if (wParam)
                Drop(window, s);
            else
                CloseUp(window, s, false);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return s.list != nullptr;
        case CB_GETDROPPEDCONTROLRECT: {
            // The field with the list's full height below it, on the screen.
            if (!lParam)
                return CB_ERR;
            RECT r;
            GetWindowRect(window, &r);
            // The dropped height already includes the field, so it is counted from the top: a top
            // of 100 and a height of 150 give a bottom of 250. It is never less than the field.
            r.bottom = r.top + std::max<LONG>(s.droppedHeight, r.bottom - r.top);
            *reinterpret_cast<RECT*>(lParam) = r;
            return TRUE;
        }
        case CB_GETCOUNT:
            return s.items.Count();
        case CB_GETITEMDATA:
            // A stored word equal to CB_ERR can't be told from the failure answer.
            return s.items.Valid(int(wParam)) ? LRESULT(s.items.Data(int(wParam))) : CB_ERR;
        case CB_SETITEMDATA:
            if (!s.items.Valid(int(wParam)))
                return CB_ERR;
            s.items.SetData(int(wParam), ULONG_PTR(lParam));
            return TRUE;
        case CB_RESETCONTENT:
            // As for a deletion, the list goes first because its rows are about to vanish.
            CloseUp(window, s, false);
            s.items.Clear();
            InvalidateRect(window, nullptr, TRUE);
            return CB_OKAY;
        case CB_SETCURSEL:
            s.items.Select(int(wParam));
            // Read back from the items, not taken from wParam, so the highlight matches what
            // Select really chose. If nothing is selected afterwards, the answer is CB_ERR.
            s.highlighted = s.items.Selected();
            InvalidateRect(window, nullptr, TRUE);
            RedrawList(s);
            return Selection(s);
        case CB_GETCURSEL:
            return Selection(s);
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT: {
            if (!s.hasStrings) {
                // Here a data word of 0 can be searched for; the null check below applies only to
                // strings.
                int found = FindData(s, int(wParam), ULONG_PTR(lParam));
                return found < 0 ? CB_ERR : found;
            }
            if (!lParam)
                return CB_ERR;
            int found = s.items.Find(
                int(wParam), reinterpret_cast<const char*>(lParam), message == CB_FINDSTRINGEXACT);
            return found < 0 ? CB_ERR : found;
        }
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace

void RegisterComboBoxClasses()
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    RegisterSystemClass("ComboBox", ControlProc<ComboState>, CS_DBLCLKS, ControlExtraBytes, arrow, nullptr);
    // The list class needs extra bytes as well, since the combo box's handle is stored at offset
    // 0. Neither class has a background brush, because both paint their whole area.
    RegisterSystemClass(DropListClass, DropListProc, CS_SAVEBITS, ControlExtraBytes, arrow, nullptr);
}

} // namespace platform
