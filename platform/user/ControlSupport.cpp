/*
 * Helpers through which list-like controls measure rows, talk to their parent and paint. A control
 * gets its row height from the font, keeps its top row in range with KeepListTop, takes a brush
 * from ControlBrush and then draws row by row. The drawing functions use the font already selected
 * in the DC and put back the text colour and background mode they change.
 */
#include "platform/user/ControlSupport.h"

#include <algorithm>

#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/SystemColors.h"
#include "platform/text/DrawText.h"
#include "platform/text/TabbedText.h"
#include "platform/text/TextMetrics.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/WindowTree.h"

namespace platform {

HFONT ControlFont(HFONT chosen)
{
    return chosen ? chosen : HFONT(GetStockObject(SYSTEM_FONT));
}

int RowHeight(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(font));
    // Zeroed first, so a failed GetTextMetrics gives a height of 0, which the return raises to 1.
    TEXTMETRICA metrics {};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return std::max(1, int(metrics.tmHeight));
}

void NotifyParent(HWND control, int code)
{
    // GetParent can answer the owner of a popup, so WS_CHILD is tested first and an owner gets no
    // notification.
    HWND parent = (GetWindowLong(control, GWL_STYLE) & WS_CHILD) ? GetParent(control) : nullptr;
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), LPARAM(control));
}

HBRUSH ControlBrush(HWND control, HWND reported, HDC dc, UINT ctlColorMessage)
{
    HWND parent = (GetWindowLong(control, GWL_STYLE) & WS_CHILD) ? GetParent(control) : nullptr;
    LRESULT brush = parent ? SendMessage(parent, ctlColorMessage, WPARAM(dc), LPARAM(reported))
                           : DefWindowProc(control, ctlColorMessage, WPARAM(dc), LPARAM(reported));
    // A parent that answers 0 has chosen no brush, so the default one is used.
    if (!brush)
        brush = DefWindowProc(control, ctlColorMessage, WPARAM(dc), LPARAM(reported));
    return HBRUSH(brush);
}

int KeepListTop(HWND control, int top, int count, int page, bool onBar)
{
    // With 10 rows and a page of 4, a top of 8 becomes 6. With 3 rows the limit is -1, and the
    // outer max turns it into 0.
    top = std::max(0, std::min(top, count - page));
    if (onBar) {
        SCROLLINFO info { sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, count - 1, UINT(page), top, 0 };
        SetScrollInfo(control, SB_VERT, &info, TRUE);
    }
    return top;
}

void DrawRow(HDC dc, const RECT& row, const std::string& text, bool selected, bool enabled)
{
    COLORREF oldText = GetTextColor(dc);
    // Selection is tested first, so a selected row in a disabled list keeps the highlight colours.
    if (selected) {
        FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT box { row.left + 2, row.top, row.right, row.bottom };
    DrawText(dc, text.c_str(), int(text.size()), &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
}

void DrawTabbedRow(HDC dc, const RECT& row, const std::string& text, bool selected, bool enabled,
    const std::vector<int>& stops)
{
    COLORREF oldText = GetTextColor(dc);
    if (selected) {
        FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    TEXTMETRIC metrics {};
    GetTextMetrics(dc, &metrics);
    std::vector<INT> pixels;
    // A stop of 32 with an average width of 6 gives 48 pixels; the product is taken before the
    // division to lose less to rounding.
    for (int stop : stops)
        pixels.push_back(stop * metrics.tmAveCharWidth / 4);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // TabbedTextOut does not centre vertically: a 16-pixel font in a 20-pixel row starts 2 pixels
    // down.
    int y = row.top + (row.bottom - row.top - metrics.tmHeight) / 2;
    // The last argument measures the tab stops from the start of the text, not from the DC's
    // origin.
    TabbedTextOut(
        dc, row.left + 2, y, text.c_str(), int(text.size()), int(pixels.size()), pixels.data(), row.left + 2);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
}

} // namespace platform
