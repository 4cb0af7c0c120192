// The list view's geometry and painting: the column header, then one row per item holding the
// state image, the small image and the label in the first column and the sub-items in the others.
#include <algorithm>

#include "platform/comctl/ListViewState.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // The text box is inset by this much on both sides, and the highlight is widened by twice as
    // much, so a change here keeps the two in step.
    constexpr int LabelPadding = 2;

    // Measures on a screen DC rather than a paint DC, so the geometry functions can also be used
    // outside painting. The previous font goes back into the DC before it is released.
    int FontHeight(const ListViewState& s)
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
        TEXTMETRICA metrics {};
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return metrics.tmHeight;
    }

    // A null list, or one whose size can't be read, counts as 0 by 0, so callers can add widths
    // and take maximums without testing for a list first.
    SIZE ImageSize(HIMAGELIST list)
    {
        int width = 0, height = 0;
        if (list && ImageList_GetIconSize(list, &width, &height))
            return SIZE { width, height };
        return SIZE { 0, 0 };
    }

    // Sums the widths of the columns before the given one. With widths 100, 60 and 40, column 2
    // starts at 160; passing the column count gives the total, 200, which ListItemRect uses as the
    // right edge of a row.
    int ColumnLeft(const ListViewState& s, size_t column)
    {
        int x = 0;
        for (size_t i = 0; i < column && i < s.columns.size(); ++i)
            x += s.columns[i].width;
        return x;
    }

    // With no columns, the label gets the whole client width.
    int FirstColumnWidth(HWND window, const ListViewState& s)
    {
        if (!s.columns.empty())
            return s.columns[0].width;
        RECT client;
        GetClientRect(window, &client);
        return client.right;
    }

    COLORREF Background(const ListViewState& s)
    {
        return s.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s.background;
    }

    // DT_NOPREFIX keeps an ampersand in the text as it is instead of underlining the next letter.
    // Left alignment needs no flag of its own.
    void Text(HDC dc, const std::string& text, RECT box, int format)
    {
        UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (format == LVCFMT_RIGHT)
            flags |= DT_RIGHT;
        else if (format == LVCFMT_CENTER)
            flags |= DT_CENTER;
        DrawText(dc, text.c_str(), int(text.size()), &box, flags);
    }

    void PaintHeader(HDC dc, HWND window, const ListViewState& s, int height)
    {
        RECT client;
        GetClientRect(window, &client);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        int x = 0;
        for (const ListViewState::Column& column : s.columns) {
            RECT r { x, 0, x + column.width, height };
            // BF_ADJUST shrinks r to the inside of the edge, so the next column's position is
            // taken from column.width and not from r.
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
            RECT box { r.left + 4, r.top, r.right - 4, r.bottom };
            Text(dc, column.text, box, column.format);
            x += column.width;
        }
        // Carries the raised header on to the right edge when the columns don't fill the window.
        if (x < client.right) {
            RECT rest { x, 0, client.right, height };
            DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        }
    }

} // namespace

// Zero means no header is shown; the row functions add this height to place the first row, so rows
// then start at the top of the window.
int ListHeaderHeight(HWND window, const ListViewState& s)
{
    LONG style = GetWindowLong(window, GWL_STYLE);
    if ((style & LVS_NOCOLUMNHEADER) || s.columns.empty())
        return 0;
    return FontHeight(s) + 6;
}

// The tallest of the text and both kinds of image decides. A font 13 high with small images 16
// high gives max(15, 16) = 16.
int ListRowHeight(const ListViewState& s)
{
    int height = FontHeight(s) + 2;
    height = std::max<int>(height, ImageSize(s.images[LVSIL_SMALL]).cy);
    height = std::max<int>(height, ImageSize(s.images[LVSIL_STATE]).cy);
    return height;
}

// Counts whole rows only, and at least one even in a tiny window. A client height of 200 with a
// header of 19 and rows of 16 gives 181 / 16 = 11.
int ListRowsPerPage(HWND window, const ListViewState& s)
{
    RECT client;
    GetClientRect(window, &client);
    return std::max(1, int((client.bottom - ListHeaderHeight(window, s)) / ListRowHeight(s)));
}

// The item is not checked against the list: one scrolled off above s.top gets a rectangle higher
// than the first visible row.
RECT ListStateIconRect(HWND window, const ListViewState& s, int item)
{
    SIZE size = ImageSize(s.images[LVSIL_STATE]);
    int top = ListHeaderHeight(window, s) + (item - s.top) * ListRowHeight(s);
    return RECT { 0, top, size.cx, top + ListRowHeight(s) };
}

RECT ListItemRect(HWND window, const ListViewState& s, int item, int part)
{
    int top = ListHeaderHeight(window, s) + (item - s.top) * ListRowHeight(s);
    int bottom = top + ListRowHeight(s);
    int stateWidth = ImageSize(s.images[LVSIL_STATE]).cx;
    int iconWidth = ImageSize(s.images[LVSIL_SMALL]).cx;
    int first = FirstColumnWidth(window, s);
    switch (part) {
    case LVIR_ICON:
        return RECT { stateWidth, top, stateWidth + iconWidth, bottom };
    case LVIR_LABEL:
    case LVIR_SELECTBOUNDS:
        // With state and small images 16 wide and a first column of 100, the label runs from 32 to
        // 100. In a column of 20 the maximum makes it empty at 32 instead of reversed.
        return RECT { stateWidth + iconWidth, top, std::max(stateWidth + iconWidth, first), bottom };
    default: {
        int right = s.columns.empty() ? first : ColumnLeft(s, s.columns.size());
        return RECT { 0, top, right, bottom };
    }
    }
}

int ListTextWidth(const ListViewState& s, const std::string& text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
    SIZE extent {};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return extent.cx;
}

void PaintListView(HWND window, const ListViewState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH background = CreateSolidBrush(Background(s));
    FillRect(dc, &client, background);
    DeleteObject(background);
    // Selected before the header is painted, because PaintHeader and the rows both draw with
    // whatever font the DC holds.
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    const LONG style = GetWindowLong(window, GWL_STYLE);
    const bool focused = GetFocus() == window;
    const bool enabled = IsWindowEnabled(window);

    int header = ListHeaderHeight(window, s);
    if (header)
        PaintHeader(dc, window, s, header);
    // Set after the header is drawn, so that no row can paint over it.
    IntersectClipRect(dc, 0, header, client.right, client.bottom);
    // One more than the whole rows, for the row cut off at the bottom edge.
    const int rows = ListRowsPerPage(window, s) + 1;
    for (int i = s.top; i < int(s.items.size()) && i < s.top + rows; ++i) {
        const ListViewState::Item& item = s.items[size_t(i)];
        // The state image index counts from one, and zero means no image: state 0x2000 gives index
        // 2, which draws image 1 of the list.
        if (UINT index = (item.state & LVIS_STATEIMAGEMASK) >> 12; index && s.images[LVSIL_STATE]) {
            RECT r = ListStateIconRect(window, s, i);
            int height = ImageSize(s.images[LVSIL_STATE]).cy;
            ImageList_Draw(s.images[LVSIL_STATE], int(index) - 1, dc, r.left,
                r.top + (r.bottom - r.top - height) / 2, ILD_NORMAL);
        }
        if (s.images[LVSIL_SMALL]) {
            RECT r = ListItemRect(window, s, i, LVIR_ICON);
            int height = ImageSize(s.images[LVSIL_SMALL]).cy;
            ImageList_Draw(s.images[LVSIL_SMALL], item.image, dc, r.left,
                r.top + (r.bottom - r.top - height) / 2, ILD_TRANSPARENT);
        }
        RECT label = ListItemRect(window, s, i, LVIR_LABEL);
        if (i == s.editItem && s.edit)
            continue;
        // The highlight covers the text, not the whole column.
        RECT text = label;
        // A label from 32 to 100 with text 30 wide is highlighted up to 32 + 30 + 4 = 66; longer
        // text stops at the label's edge.
        text.right = std::min<LONG>(label.right, label.left + ListTextWidth(s, item.text) + 2 * LabelPadding);
        const bool selected = item.state & LVIS_SELECTED;
        COLORREF colour = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        // A selection is shown in full only while the control has the focus. Without it,
        // LVS_SHOWSELALWAYS gives a plain face colour under the normal text colour, and otherwise
        // nothing is drawn.
        if (selected && focused) {
            FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
            colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (selected && (style & LVS_SHOWSELALWAYS)) {
            FillRect(dc, &text, GetSysColorBrush(COLOR_3DFACE));
        }
        SetTextColor(dc, colour);
        RECT box { label.left + LabelPadding, label.top, label.right - LabelPadding, label.bottom };
        Text(dc, item.text, box, s.columns.empty() ? LVCFMT_LEFT : s.columns[0].format);
        // The sub-items lie outside the highlight, so they must not inherit its text colour.
        SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        for (size_t c = 1; c < s.columns.size(); ++c) {
            int left = ColumnLeft(s, c);
            RECT sub { left + 6, label.top, left + s.columns[c].width - 6, label.bottom };
            // Column 0 is the item's own text, so column c takes subItems[c - 1]. An item may hold
            // fewer sub-items than there are columns; the rest are drawn empty.
            Text(dc, c - 1 < item.subItems.size() ? item.subItems[c - 1] : std::string(), sub,
                s.columns[c].format);
        }
        // Drawn after the highlight and around the same rectangle, or the fill would cover it.
        if (focused && (item.state & LVIS_FOCUSED))
            DrawFocusRect(dc, &text);
    }
    SelectObject(dc, oldFont);
    EndPaint(window, &ps);
}

} // namespace platform
