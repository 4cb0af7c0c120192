// The "ListBox" control: rows of strings in the control's font, one of them selected by the
// mouse, the arrow keys or LB_SETCURSEL (or, with LBS_MULTIPLESEL or LBS_EXTENDEDSEL, any number
// of them), scrolled with the window's vertical scroll bar.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/Rect.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FindFiles.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Rects.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursors.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/ItemList.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    // Holds everything one list keeps between messages. The rule to keep is that marks has exactly
    // one entry per row of items, in the same order and in single-selection lists too, so any code
    // that adds, inserts, removes or clears rows must do the same to marks.
    struct ListBoxState {
        ListBoxState(bool sorted, bool withScrollBar, DWORD style)
            : items(sorted)
            , scrollBar(withScrollBar)
            , multiple((style & LBS_MULTIPLESEL) != 0)
            , extended((style & LBS_EXTENDEDSEL) != 0)
        {
        }
        bool Multi() const { return multiple || extended; }
        // i must be a valid row, since marks is indexed without a range check. A single-selection
        // list ignores marks and compares with the selection kept in items.
        bool Marked(int i) const { return Multi() ? marks[size_t(i)] : i == items.Selected(); }
        ItemList items;
        bool scrollBar; // created with WS_VSCROLL: the bar shows while there is something to scroll
        bool multiple; // a click toggles a row
        bool extended; // a click selects a row, Shift a range, Ctrl toggles
        std::vector<bool> marks; // the rows selected, with several allowed
        // The row the keyboard acts on when several may be selected; a single-selection list uses
        // its selected row instead.
        int caret = 0;
        // The fixed end of a Shift range. A plain or toggling click moves it, a Shift click leaves
        // it where it is.
        int anchor = 0;
        std::vector<int> tabStops;
        int horizontalExtent = 0;
        HFONT font = nullptr;
        // Index of the first row shown. Row i is painted at (i - top) times the row height.
        int top = 0;
        // True from the button press until the drag ends, in single-selection lists only.
        bool tracking = false;
        // The selection when the button went down, so that EndTracking can tell whether the drag
        // changed anything.
        int selectionBeforeClick = -1;

        static ListBoxState* Create(HWND window, const CREATESTRUCT* cs);
        static void FontChanged(HWND window, ListBoxState& s, bool redraw);
        static LRESULT Handle(HWND window, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam);
    };

    // Counts whole rows only: a client height of 50 with rows of 16 gives 3. The minimum of 1
    // keeps paging and scrolling moving in a window lower than one row.
    int VisibleRows(HWND window, const ListBoxState& s)
    {
        RECT client;
        GetClientRect(window, &client);
        return std::max(1, int(client.bottom / RowHeight(s.font)));
    }

    // Must run after any change to the number of rows, the window's size or the font, because the
    // range of valid top rows depends on all three. The result replaces s.top.
    void UpdateScrollBar(HWND window, ListBoxState& s)
    {
        s.top = KeepListTop(window, s.top, s.items.Count(), VisibleRows(window, s), s.scrollBar);
    }

    void Changed(HWND window, ListBoxState& s)
    {
        UpdateScrollBar(window, s);
        InvalidateRect(window, nullptr, TRUE);
    }

    // Stops early when nothing moves, which saves a repaint. Otherwise Changed passes the new top
    // through KeepListTop, so s.top may end up different from the value asked for.
    void ScrollTo(HWND window, ListBoxState& s, int top)
    {
        if (top == s.top)
            return;
        s.top = top;
        Changed(window, s);
    }

    // Scrolls by the least that brings the row into view. With top 5 and 4 rows visible, rows 5 to
    // 8 show: asking for row 10 makes the top 7, asking for row 3 makes it 3, and row 6 changes
    // nothing.
    void MakeVisible(HWND window, ListBoxState& s, int index)
    {
        int rows = VisibleRows(window, s);
        if (index < s.top)
            ScrollTo(window, s, index);
        else if (index >= s.top + rows)
            ScrollTo(window, s, index - rows + 1);
    }

    // Changes the selection without telling the parent. Callers that act for the user send the
    // notification themselves, while LB_SETCURSEL stays silent. An index of -1 is how LB_SETCURSEL
    // asks for no selection.
    void Select(HWND window, ListBoxState& s, int index)
    {
        if (index == s.items.Selected())
            return;
        s.items.Select(index);
        InvalidateRect(window, nullptr, TRUE);
    }

    void NotifySelection(HWND window)
    {
        if (GetWindowLong(window, GWL_STYLE) & LBS_NOTIFY)
            NotifyParent(window, LBN_SELCHANGE);
    }

    // Turns a client y into a row, clamped to the list. A y above the window counts as one row
    // before the top, so a drag with top 5 and y -3 gives row 4, which MakeVisible then scrolls
    // to. An empty list gives 0, which is no valid row, so callers must check the count or the
    // index.
    int RowAt(const ListBoxState& s, int y)
    {
        int row = y < 0 ? -1 : y / RowHeight(s.font);
        return std::max(0, std::min(s.top + row, s.items.Count() - 1));
    }

    void Paint(HWND window, ListBoxState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
        FillRect(dc, &client, ControlBrush(window, window, dc, WM_CTLCOLORLISTBOX));
        bool enabled = IsWindowEnabled(window);
        int height = RowHeight(s.font);
        bool tabbed = GetWindowLong(window, GWL_STYLE) & LBS_USETABSTOPS;
        // The loop runs while the row's upper edge is inside the client area, so a partly visible
        // last row is drawn although VisibleRows does not count it.
        for (int i = s.top, y = 0; i < s.items.Count() && y < client.bottom; ++i, y += height) {
            RECT row { 0, y, client.right, y + height };
            if (tabbed)
                DrawTabbedRow(dc, row, s.items.Text(i), s.Marked(i), enabled, s.tabStops);
            else
                DrawRow(dc, row, s.items.Text(i), s.Marked(i), enabled);
        }
        // Drawn after the rows so that their backgrounds do not cover it. A single-selection list
        // with nothing selected shows the focus on row 0.
        if (GetFocus() == window) {
            int focused = s.Multi() ? s.caret : std::max(0, s.items.Selected());
            RECT row { 0, (focused - s.top) * height, client.right, (focused - s.top + 1) * height };
            DrawFocusRect(dc, &row);
        }
        SelectObject(dc, oldFont);
        EndPaint(window, &ps);
    }

    // A click on a row of a list with several selected rows.
    void ClickMulti(HWND window, ListBoxState& s, int row, bool shift, bool control)
    {
        if (!s.items.Valid(row))
            return;
        // LBS_MULTIPLESEL is tested first, so it wins when both styles are set, and Shift and Ctrl
        // then make no difference. Ctrl without Shift toggles in the same way in an extended list.
        if (s.multiple || (s.extended && control && !shift)) {
            s.marks[size_t(row)] = !s.marks[size_t(row)];
            s.anchor = row;
        } else if (shift) {
            // Shift alone replaces the selection with the range, Ctrl and Shift together add the
            // range to it. The anchor stays, so with anchor 2 a Shift click on row 5 marks 2 to 5,
            // and a following one on row 0 marks 0 to 2.
            if (!control)
                std::fill(s.marks.begin(), s.marks.end(), false);
            for (int i = std::min(s.anchor, row); i <= std::max(s.anchor, row); ++i)
                s.marks[size_t(i)] = true;
        } else {
            std::fill(s.marks.begin(), s.marks.end(), false);
            s.marks[size_t(row)] = true;
            s.anchor = row;
        }
        s.caret = row;
        InvalidateRect(window, nullptr, TRUE);
        NotifySelection(window);
    }

    void OnKey(HWND window, ListBoxState& s, UINT vk)
    {
        int count = s.items.Count();
        if (count == 0)
            return;
        // Passing control as true and shift as false makes ClickMulti take its toggling branch in
        // both kinds of multiple selection.
        if (s.Multi() && vk == VK_SPACE) {
            ClickMulti(window, s, s.caret, false, true);
            return;
        }
        // Can be -1 in a single-selection list. Up and Down then both go to row 0, and the clamp
        // below catches Page Up.
        int current = s.Multi() ? s.caret : s.items.Selected();
        // One row less than a full page, so that a row of the old page stays in view; at least 1,
        // or the page keys would not move in a tiny window.
        int page = std::max(1, VisibleRows(window, s) - 1);
        int next = current;
        switch (vk) {
        case VK_UP:
        case VK_LEFT:
            next = current < 0 ? 0 : current - 1;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            next = current + 1;
            break;
        case VK_PRIOR:
            next = current - page;
            break;
        case VK_NEXT:
            next = current + page;
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = count - 1;
            break;
        default:
            return;
        }
        next = std::max(0, std::min(next, count - 1));
        // Done before the test for a change, so a key pressed at either end of the list still
        // scrolls the current row back into view.
        MakeVisible(window, s, next);
        if (next == current)
            return;
        if (s.Multi()) {
            s.caret = next;
            // In an extended list the arrow keys select as a click would, and Shift extends from
            // the anchor. In an LBS_MULTIPLESEL list they move the caret alone, without changing a
            // mark or notifying the parent.
            if (s.extended)
                ClickMulti(window, s, next, GetKeyState(VK_SHIFT) < 0, false);
            InvalidateRect(window, nullptr, TRUE);
            return;
        }
        Select(window, s, next);
        NotifySelection(window);
    }

    // Ends a drag, whether by button release, loss of capture or loss of focus. The parent hears
    // of it once, and only if the selection differs from the one before the press: dragging from
    // row 2 to 5 and back to 2 sends nothing.
    void EndTracking(HWND window, ListBoxState& s)
    {
        if (!s.tracking)
            return;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so leads back into this
        // function; the flag makes that inner call return at once. The capture is released only if
        // this window still holds it, since another window may have taken it.
        s.tracking = false;
        if (GetCapture() == window)
            ReleaseCapture();
        if (s.items.Selected() != s.selectionBeforeClick)
            NotifySelection(window);
    }

    void OnVScroll(HWND window, ListBoxState& s, WPARAM wParam)
    {
        int rows = VisibleRows(window, s);
        int top = s.top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= rows;
            break;
        case SB_PAGEDOWN:
            top += rows;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The position travels in the high word as a signed 16-bit number, so thumb messages
            // reach no further than row 32767.
            top = SHORT(HIWORD(wParam));
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            top = s.items.Count();
            break;
        default:
            return;
        }
        // The last page stays full: 10 rows with 4 visible allow a top of 6 at most, which is also
        // where SB_BOTTOM ends up. With fewer rows than fit, the difference is negative and the
        // top becomes 0.
        ScrollTo(window, s, std::max(0, std::min(top, s.items.Count() - rows)));
    }

    // Rejects a file that has one of the four special attributes without the caller having asked
    // for it. A hidden read-only file is left out when only read-only is wanted. Files with none
    // of the four pass whatever is asked.
    bool Listed(DWORD attributes, UINT wanted)
    {
        DWORD special = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
            | FILE_ATTRIBUTE_DIRECTORY;
        return (attributes & special & ~wanted) == 0;
    }

    // The file names matching the path, added as strings (directories, when asked for, in
    // brackets); the last one's index, LB_ERR when none was added.
    LRESULT ListDirectory(HWND window, ListBoxState& s, UINT attributes, const char* path)
    {
        if (!path)
            return LB_ERR;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(path, &found);
        if (search == INVALID_HANDLE_VALUE)
            return LB_ERR;
        LRESULT last = LB_ERR;
        // A continue in this loop jumps to the FindNextFileA test, so skipped entries still
        // advance the search.
        do {
            if (!Listed(found.dwFileAttributes, attributes))
                continue;
            bool directory = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            if (directory && std::strcmp(found.cFileName, ".") == 0)
                continue;
            std::string name
                = directory ? std::string("[").append(found.cFileName).append("]") : found.cFileName;
            // A sorted list may place the name anywhere, so the new mark goes in at the index Add
            // returns, not at the end.
            last = s.items.Add(name);
            s.marks.insert(s.marks.begin() + last, false);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        // One update after the loop serves all the added names.
        Changed(window, s);
        return last;
    }

    // The buffer must have room for the text and its terminating zero, one more than LB_GETTEXTLEN
    // reports. The returned length leaves the zero out.
    LRESULT CopyItem(const ListBoxState& s, WPARAM index, LPARAM buffer)
    {
        if (!s.items.Valid(int(index)) || !buffer)
            return LB_ERR;
        const std::string& text = s.items.Text(int(index));
        std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
        return LRESULT(text.size());
    }

    // The sort, scroll bar and selection styles are read here once, so changing those style bits
    // later has no effect on the list. LBS_NOTIFY and LBS_USETABSTOPS are read from the window
    // each time they are needed.
    ListBoxState* ListBoxState::Create(HWND, const CREATESTRUCT* cs)
    {
        return new ListBoxState((cs->style & LBS_SORT) != 0, (cs->style & WS_VSCROLL) != 0, DWORD(cs->style));
    }

    // Row height follows s.font, so the number of rows that fit can change with it.
    void ListBoxState::FontChanged(HWND window, ListBoxState& s, bool redraw)
    {
        UpdateScrollBar(window, s);
        if (redraw)
            InvalidateRect(window, nullptr, TRUE);
    }

    LRESULT ListBoxState::Handle(HWND window, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_CREATE:
            UpdateScrollBar(window, s);
            return 0;
        case WM_SIZE:
            UpdateScrollBar(window, s);
            return 0;
        case WM_PAINT:
            Paint(window, s);
            return 0;
        case WM_ENABLE:
        case WM_SETFOCUS:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_KILLFOCUS:
            // A drag cannot go on without the focus, so it ends here and its result is reported.
            EndTracking(window, s);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // Keeps a dialog from using the arrow keys to move between controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDBLCLK:
            // The first press chose the row and told it; the second one tells the double click.
            if (GetFocus() != window)
                SetFocus(window);
            // SetFocus runs other windows' handlers, which may destroy this one, hence the check
            // before the window is used again.
            if (IsLiveWindow(window) && (GetWindowLong(window, GWL_STYLE) & LBS_NOTIFY))
                NotifyParent(window, LBN_DBLCLK);
            return 0;
        case WM_LBUTTONDOWN:
            if (GetFocus() != window)
                SetFocus(window);
            if (!IsLiveWindow(window) || s.items.Count() == 0)
                return 0;
            if (s.Multi()) {
                ClickMulti(window, s, RowAt(s, GET_Y_LPARAM(lParam)), wParam & MK_SHIFT, wParam & MK_CONTROL);
                return 0;
            }
            // Must be read before Select changes it. The parent is not told here but when the drag
            // ends.
            s.selectionBeforeClick = s.items.Selected();
            s.tracking = true;
            SetCapture(window);
            Select(window, s, RowAt(s, GET_Y_LPARAM(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            if (s.tracking) {
                int index = RowAt(s, GET_Y_LPARAM(lParam));
                // Scrolling comes with the mouse messages themselves: each move above or below the
                // window brings one more row into view, and a still mouse scrolls nothing.
                MakeVisible(window, s, index);
                Select(window, s, index);
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            EndTracking(window, s);
            return 0;
        case WM_KEYDOWN:
            OnKey(window, s, UINT(wParam));
            return 0;
        case WM_VSCROLL:
            OnVScroll(window, s, wParam);
            return 0;
        case LB_ADDSTRING: {
            if (!lParam)
                return LB_ERR;
            int index = s.items.Add(reinterpret_cast<const char*>(lParam));
            s.marks.insert(s.marks.begin() + index, false);
            Changed(window, s);
            return index;
        }
        case LB_INSERTSTRING: {
            int at = int(wParam);
            if (!lParam || at < -1 || at > s.items.Count())
                return LB_ERR;
            // The mark follows the index returned rather than the one passed, because at may be
            // -1.
            int index = s.items.Insert(at, reinterpret_cast<const char*>(lParam), 0);
            s.marks.insert(s.marks.begin() + index, false);
            Changed(window, s);
            return index;
        }
        case LB_DELETESTRING:
            if (!s.items.Valid(int(wParam)))
                return LB_ERR;
            s.items.Remove(int(wParam));
            s.marks.erase(s.marks.begin() + int(wParam));
            // Keeps the caret on a row: deleting the last of three rows with the caret on it moves
            // it from 2 to 1, and an emptied list gets 0.
            s.caret = std::max(0, std::min(s.caret, s.items.Count() - 1));
            Changed(window, s);
            return s.items.Count();
        case LB_GETCOUNT:
            return s.items.Count();
        case LB_GETTEXTLEN:
            return s.items.Valid(int(wParam)) ? LRESULT(s.items.Text(int(wParam)).size()) : LB_ERR;
        case LB_GETITEMDATA:
            return s.items.Valid(int(wParam)) ? LRESULT(s.items.Data(int(wParam))) : LB_ERR;
        case LB_SETITEMDATA:
            if (!s.items.Valid(int(wParam)))
                return LB_ERR;
            s.items.SetData(int(wParam), ULONG_PTR(lParam));
            return TRUE;
        case LB_GETTOPINDEX:
            return s.top;
        case LB_SETTOPINDEX:
            if (!s.items.Valid(int(wParam)))
                return LB_ERR;
            ScrollTo(window, s, std::max(0, std::min(int(wParam), s.items.Count() - VisibleRows(window, s))));
            return LB_OKAY;
        case LB_SETSEL: {
            if (!s.Multi())
                return LB_ERR;
            int row = int(lParam);
            // Row -1 stands for all rows.
            if (row == -1)
                std::fill(s.marks.begin(), s.marks.end(), wParam != 0);
            else if (s.items.Valid(row))
                s.marks[size_t(row)] = wParam != 0;
            else
                return LB_ERR;
            InvalidateRect(window, nullptr, TRUE);
            return LB_OKAY;
        }
        case LB_GETSEL:
            return s.items.Valid(int(wParam)) ? LRESULT(s.Marked(int(wParam))) : LB_ERR;
        case LB_GETSELCOUNT:
            return s.Multi() ? LRESULT(std::count(s.marks.begin(), s.marks.end(), true)) : LB_ERR;
        case LB_GETSELITEMS: {
            if (!s.Multi() || !lParam)
                return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            // wParam is the number of ints the caller's buffer can hold. Further selected rows are
            // left out and the count written is returned.
            for (int i = 0; i < s.items.Count() && n < int(wParam); ++i)
                if (s.marks[size_t(i)])
                    out[n++] = i;
            return n;
        }
        case LB_SETCARETINDEX:
            if (!s.items.Valid(int(wParam)))
                return LB_ERR;
            s.caret = int(wParam);
            if (!LOWORD(lParam))
                MakeVisible(window, s, s.caret);
            InvalidateRect(window, nullptr, TRUE);
            return LB_OKAY;
        case LB_GETCARETINDEX:
            return s.Multi() ? s.caret : std::max(0, s.items.Selected());
        case LB_SETTABSTOPS:
            // A null array gives an empty range whatever the count says, which clears the stops.
            s.tabStops.assign(reinterpret_cast<const int*>(lParam),
                reinterpret_cast<const int*>(lParam) + (lParam ? int(wParam) : 0));
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        case LB_SETHORIZONTALEXTENT:
            s.horizontalExtent = int(wParam);
            return 0;
        case LB_GETHORIZONTALEXTENT:
            return s.horizontalExtent;
        case LB_RESETCONTENT:
            s.marks.clear();
            s.caret = 0;
            s.anchor = 0;
            s.items.Clear();
            s.top = 0;
            Changed(window, s);
            return LB_OKAY;
        case LB_SETCURSEL:
            if (int(wParam) != -1 && !s.items.Valid(int(wParam)))
                return LB_ERR;
            Select(window, s, int(wParam));
            if (s.items.Selected() >= 0)
                MakeVisible(window, s, s.items.Selected());
            // Clearing the selection with -1 also returns LB_ERR, though it succeeded.
            return s.items.Selected() < 0 ? LB_ERR : s.items.Selected();
        case LB_GETCURSEL:
            // With several rows selectable the answer is the caret row, whether or not it is
            // marked.
            if (s.Multi())
                return s.items.Count() ? s.caret : LB_ERR;
            return s.items.Selected() < 0 ? LB_ERR : s.items.Selected();
        case LB_GETTEXT:
            return CopyItem(s, wParam, lParam);
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT: {
            if (!lParam)
                return LB_ERR;
            int found = s.items.Find(
                int(wParam), reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
            return found < 0 ? LB_ERR : found;
        }
        case LB_DIR:
            return ListDirectory(window, s, UINT(wParam), reinterpret_cast<const char*>(lParam));
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace

void RegisterListBoxClass()
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; without it the second press would be an
    // ordinary one.
    RegisterSystemClass("ListBox", ControlProc<ListBoxState>, CS_DBLCLKS, ControlExtraBytes,
        LoadCursor(nullptr, IDC_ARROW), nullptr);
}

} // namespace platform
