/*
 * Computes the rectangles of menu items and paints the items inside them. One of the two layout
 * functions has to run first, because it stores each item's rect in the Menu record, and drawing
 * and hit testing only read that rect back. Bar rects use the coordinates of the row passed in,
 * while popup rects start at the popup's own corner, so a screen point must be shifted before a
 * hit test. Owner-drawn items leave both their size and their painting to the owner window.
 */
#include "platform/user/MenuLayout.h"

#include <algorithm>

#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Lines.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/user/Edges.h"
#include "platform/user/Menus.h"
#include "platform/user/Messages.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/UserText.h"

namespace platform {

namespace {

    constexpr int ItemHeight = 18;
    constexpr int SeparatorHeight = 9;
    constexpr int Border = 3;

    // Draws the same two-stroke tick three times, each one pixel lower, so thin lines add up to a
    // thick mark. For an item from 3 to 21, y is 12 and the first tick runs from 11 down to 13,
    // then up to 8. The old pen goes back first because a pen must not be deleted while a DC holds
    // it.
    void DrawCheck(HDC dc, const RECT& item, COLORREF color)
    {
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ old = SelectObject(dc, pen);
        int x = item.left + 4, y = (item.top + item.bottom) / 2;
        for (int i = 0; i < 3; ++i) {
            MoveToEx(dc, x, y - 1 + i, nullptr);
            LineTo(dc, x + 2, y + 1 + i);
            LineTo(dc, x + 7, y - 4 + i);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    void DrawSubmenuArrow(HDC dc, const RECT& item, COLORREF color)
    {
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ old = SelectObject(dc, pen);
        int x = item.right - 10, y = (item.top + item.bottom) / 2;
        // LineTo leaves out its end point, so the four columns are 7, 5, 3 and 1 pixels high and
        // form a triangle pointing right.
        for (int i = 0; i < 4; ++i) {
            MoveToEx(dc, x + i, y - 3 + i, nullptr);
            LineTo(dc, x + i, y + 4 - i);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }

} // namespace

void LayoutMenuBar(Menu& menu, const RECT& bar)
{
    int x = bar.left;
    for (auto& item : menu.items) {
        // A text 40 pixels wide in a bar starting at 4 gives an item from 4 to 60, and the next
        // one starts at 60.
        int width = MeasureUserText(nullptr, item.text).cx + 16;
        item.rect = RECT { x, bar.top, x + width, bar.bottom };
        x += width;
    }
}

SIZE LayoutPopupMenu(Menu& menu, HWND owner)
{
    int column = Border, y = Border, columnWidth = 0, height = 0;
    size_t columnStart = 0;
    // Left and right edges wait until the column ends, because every item in it gets the width of
    // the widest one.
    auto finishColumn = [&](size_t end) {
        for (size_t i = columnStart; i < end; ++i) {
            menu.items[i].rect.left = column;
            menu.items[i].rect.right = column + columnWidth;
        }
    };
    for (size_t i = 0; i < menu.items.size(); ++i) {
        MenuItem& item = menu.items[i];
        // A break on the very first item is ignored, since it would only put an empty column in
        // front.
        if ((item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) && i > 0) {
            finishColumn(i);
            column += columnWidth;
            columnWidth = 0;
            columnStart = i;
            y = Border;
        }
        int w, h;
        if (item.flags & MF_OWNERDRAW) {
            // The measured sizes start at zero and stay zero when there is no owner to ask.
            MEASUREITEMSTRUCT measure { ODT_MENU, 0, UINT(item.id), 0, 0, item.itemData };
            if (owner)
                SendMessage(owner, WM_MEASUREITEM, 0, LPARAM(&measure));
            w = int(measure.itemWidth) + GetSystemMetrics(SM_CXMENUCHECK) + 8;
            h = int(measure.itemHeight);
        } else if (item.flags & MF_SEPARATOR) {
            w = 0;
            h = SeparatorHeight;
        } else {
            w = MeasureUserText(nullptr, item.text).cx + 2 * GetSystemMetrics(SM_CXMENUCHECK) + 16;
            h = ItemHeight;
        }
        columnWidth = std::max(columnWidth, w);
        item.rect.top = y;
        item.rect.bottom = y + h;
        y += h;
        height = std::max(height, y);
    }
    finishColumn(menu.items.size());
    // height is the bottom of the tallest column: one text item and one separator reach 3 + 18 + 9
    // = 30, so the window is 33 high.
    return SIZE { column + columnWidth + Border, height + Border };
}

void DrawMenuItem(HDC dc, Menu& menu, size_t index, bool selected, bool bar, HWND owner, UINT action)
{
    MenuItem& item = menu.items[index];
    RECT r = item.rect;
    bool grayed = item.flags & (MF_GRAYED | MF_DISABLED);
    if (item.flags & MF_OWNERDRAW) {
        UINT state = (selected ? ODS_SELECTED : 0) | ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0)
            | ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0) | ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0);
        DRAWITEMSTRUCT draw { ODT_MENU, 0, UINT(item.id), action, state, HWND(menu.handle), dc, r,
            item.itemData };
        if (owner)
            SendMessage(owner, WM_DRAWITEM, 0, LPARAM(&draw));
        // Leaves before any background is filled, so the owner paints the whole rect, selection
        // included.
        return;
    }
    if (item.flags & MF_SEPARATOR) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
        RECT line { r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1 };
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    bool highlight = selected || (item.flags & MF_HILITE);
    FillRect(dc, &r, GetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_MENU));
    COLORREF text = grayed ? GetSysColor(COLOR_GRAYTEXT)
                           : GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    RECT textBox = r;
    if (bar) {
        DrawUserText(dc, item.text, textBox, text, true);
        return;
    }
    textBox.left += 2 * GetSystemMetrics(SM_CXMENUCHECK) / 2 + 8;
    if (item.flags & MF_CHECKED)
        DrawCheck(dc, r, text);
    DrawUserText(dc, item.text, textBox, text, false);
    if (item.flags & MF_POPUP)
        DrawSubmenuArrow(dc, r, text);
}

// PtInRect excludes the right and bottom edges, so a point on a shared edge belongs to the later
// item. Separators and grayed items are answered too, and the caller has to refuse them.
int MenuItemAt(const Menu& menu, POINT point)
{
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (PtInRect(&menu.items[i].rect, point))
            return int(i);
    return -1;
}

} // namespace platform
