/*
 * Implements a window class that draws a row of tabs over a framed page and switches groups of the
 * parent's controls as the selection moves. Messages arrive in TabCtlProc, which finds the record
 * kept in the window's extra bytes; clicks and arrow keys end in TabCtlSelectTab, which hides the
 * page being left, shows the new one and notifies the parent. Painting measures the tabs, sets the
 * row rectangle that erasing and hit testing rely on, and selects tab 0 when nothing is selected
 * yet. The class has to be registered before a control can be created.
 */
#include "uiframework/TabControl.h"

#include <cstring>
#include <new>

#include "platform/win32.h"
#include "utilities/libgdi.h"
#include "utilities/msgbox.h"

namespace {

constexpr char kClassName[] = "PLM60_TabCtl";
constexpr UINT kShowFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW; // 0x57
constexpr UINT kHideFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW; // 0x97

// Shared by the tab controls for their dark edges. RegisterTabCtlClass creates it,
// UnregisterTabCtlClass deletes it, and Paint accepts null.
HPEN g_shadowPen = nullptr;

// Limits the caption prefix to labels and buttons; in an edit field, for instance, the window text
// is content, not a caption. The comparison ignores case, so "Button" matches.
bool IsGuardedClass(HWND window)
{
    char name[32] = "";
    GetClassName(window, name, sizeof(name));
    return lstrcmpi(name, "static") == 0 || lstrcmpi(name, "button") == 0;
}

// A caption that already starts with the guard is left alone, so hiding a page twice adds one
// prefix only. Captions of 120 characters or more stay unguarded: the longest accepted one, 119,
// needs 4 + 119 + 1 = 124 of the 128 bytes.
void GuardMnemonic(HWND window)
{
    if (!IsGuardedClass(window))
        return;
    char text[128] = "";
    const int length = GetWindowText(window, text, sizeof(text));
    if (length >= 120 || std::strncmp(text, TabMnemonicGuard, 4) == 0)
        return;
    char guarded[128];
    std::memcpy(guarded, TabMnemonicGuard, 4);
    std::memcpy(guarded + 4, text, size_t(length) + 1);
    SetWindowText(window, guarded);
}

// Strips the four guard characters again. A guarded caption has at most 123 characters, so the
// buffer holds it whole, and a caption without the guard is not rewritten.
void RestoreMnemonic(HWND window)
{
    if (!IsGuardedClass(window))
        return;
    char text[128] = "";
    GetWindowText(window, text, sizeof(text));
    if (std::strncmp(text, TabMnemonicGuard, 4) == 0)
        SetWindowText(window, text + 4);
}

// The windows of a page.
std::vector<HWND> PageWindows(const TabCtlRecord& record, const TabItem& tab)
{
    // A window list is used as the host filled it. In id-range mode both end ids are included and
    // ids without a control are skipped; with neither mode set the page is empty.
    if (record.windowListMode)
        return tab.windows;
    std::vector<HWND> windows;
    if (record.idRangeMode)
        for (int id = tab.firstId; id <= tab.lastId; ++id)
            if (HWND control = GetDlgItem(record.parent, id))
                windows.push_back(control);
    return windows;
}

// Adds a window's show or hide to the batch, or does it at once without one; false when the batch
// failed.
bool Place(HDWP* batch, HWND window, UINT flags)
{
    if (!batch) {
        SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
        return true;
    }
    // DeferWindowPos can return a different handle, so it is stored back. Null means the batch
    // failed: the remaining windows are then skipped, and the caller finds the null handle at the
    // end.
    if (*batch)
        *batch = DeferWindowPos(*batch, window, nullptr, 0, 0, 0, 0, flags);
    return *batch != nullptr;
}

// In id-range mode the whole page is enabled and shown. In window-list mode each window gets its
// remembered states back, so a control that was hidden or disabled when the page was left stays
// that way; one without a remembered state counts as enabled and visible.
void ShowPage(TabCtlRecord& record, TabItem& tab, HDWP* batch)
{
    const std::vector<HWND> windows = PageWindows(record, tab);
    for (size_t i = 0; i < windows.size(); ++i) {
        BOOL enabled = TRUE, visible = TRUE;
        if (record.windowListMode) {
            enabled = i < tab.enabledStates.size() ? tab.enabledStates[i] : TRUE;
            visible = i < tab.visibleStates.size() ? tab.visibleStates[i] : TRUE;
        }
        EnableWindow(windows[i], enabled);
        RestoreMnemonic(windows[i]);
        Place(batch, windows[i], visible ? kShowFlags : kHideFlags);
    }
}

void RememberStates(TabItem& tab)
{
    tab.visibleStates.assign(tab.windows.size(), FALSE);
    tab.enabledStates.assign(tab.windows.size(), FALSE);
    for (size_t i = 0; i < tab.windows.size(); ++i) {
        // The style bit is read because IsWindowVisible also depends on the parents and would
        // report FALSE for the whole page while the dialog itself is hidden.
        tab.visibleStates[i] = (GetWindowLong(tab.windows[i], GWL_STYLE) & WS_VISIBLE) != 0;
        tab.enabledStates[i] = IsWindowEnabled(tab.windows[i]);
    }
}

// The states must be recorded before the loop disables and hides the windows. On a second pass
// over the same page remember has to be false, or the already disabled controls would be recorded
// as disabled for good.
void HidePage(TabCtlRecord& record, TabItem& tab, HDWP* batch, bool remember)
{
    if (record.windowListMode && remember)
        RememberStates(tab);
    for (HWND window : PageWindows(record, tab)) {
        if (record.windowListMode) {
            // With redrawing off, neither the disabled look nor the changed caption flashes up.
            // Switching it on again marks the window visible, so the hide through Place has to
            // come afterwards.
            SendMessage(window, WM_SETREDRAW, FALSE, 0);
            EnableWindow(window, FALSE);
            GuardMnemonic(window);
            SendMessage(window, WM_SETREDRAW, TRUE, 0);
        } else {
            EnableWindow(window, FALSE);
            GuardMnemonic(window);
        }
        Place(batch, window, kHideFlags);
    }
}

void InvalidateTabRow(TabCtlRecord& record)
{
    InvalidateRect(record.window, &record.tabRow, TRUE);
}

// The focus rectangle on the current tab, drawn by inversion.
void DrawTabFocus(TabCtlRecord& record, HDC dc)
{
    if (record.current < 0 || record.current >= int(record.tabs.size()) || record.tabWidth == 0)
        return;
    const TabItem& tab = record.tabs[size_t(record.current)];
    const int x0 = record.current * record.tabWidth, x1 = x0 + record.tabWidth;
    RECT focus = { x0 + 1, 1, x1, record.tabHeight - 1 };
    // A text tab gets a frame two pixels outside its caption instead of one around the whole tab.
    // With tab 1, width 80 and a caption 40 wide, x0 is 80, left is 80 + 20 - 2 = 98 and right is
    // 98 + 44 = 142.
    if (!tab.bitmapId) {
        SIZE extent {};
        GetTextExtentPoint32(dc, tab.text.c_str(), int(tab.text.size()), &extent);
        const int left = x0 + (record.tabWidth - extent.cx) / 2 - 2;
        const int top = 3 + (record.tabHeight - 3 - extent.cy) / 2 - 2;
        focus = { left, top, left + extent.cx + 4, top + extent.cy + 4 };
    }
    DrawFocusRect(dc, &focus);
}

HFONT FontOf(const TabCtlRecord& record)
{
    if (record.font)
        return record.font;
    return HFONT(SendMessage(record.parent, WM_GETFONT, 0, 0));
}

// Runs on both gaining and losing the focus: the first call draws the rectangle and the second
// erases it. That works only if both draw the same pixels, so the font used by Paint is selected
// before the caption is measured.
void ToggleFocusRect(TabCtlRecord& record)
{
    HDC dc = GetDC(record.window);
    HGDIOBJ previous = nullptr;
    if (HFONT font = FontOf(record))
        previous = SelectObject(dc, font);
    DrawTabFocus(record, dc);
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(record.window, dc);
}

// LineTo leaves out the end point, so a caller that needs the last pixel passes one more.
void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info {};
    if (bitmap)
        GetObject(bitmap, sizeof(info), &info);
    return SIZE { info.bmWidth, info.bmHeight };
}

// Sizes are computed only while they are 0, and need the tab font selected in dc. The digit "0"
// sets the margins: with a digit 6 wide and 13 high and a widest caption of 40, the width is 40 +
// 12 + 6 = 58 and the height 13 + 6 + 6 = 25. All tabs share one width, which lets a position be
// turned into an index by division.
void MeasureTabs(TabCtlRecord& record, HDC dc)
{
    SIZE zero {};
    GetTextExtentPoint32(dc, "0", 1, &zero);
    if (record.tabHeight == 0) {
        int tallest = zero.cy;
        for (const TabItem& tab : record.tabs)
            if (tab.bitmapId) {
                HBITMAP bitmap = LoadBitmap(record.instance, MAKEINTRESOURCE(tab.bitmapId));
                const SIZE size = BitmapSize(bitmap);
                if (size.cy > tallest)
                    tallest = size.cy;
                if (bitmap)
                    DeleteObject(bitmap);
            }
        record.tabHeight = tallest + zero.cy / 2 + 6;
    }
    if (record.tabWidth == 0) {
        int widest = 0;
        for (const TabItem& tab : record.tabs) {
            int width = 0;
            if (tab.bitmapId) {
                HBITMAP bitmap = LoadBitmap(record.instance, MAKEINTRESOURCE(tab.bitmapId));
                width = BitmapSize(bitmap).cx;
                if (bitmap)
                    DeleteObject(bitmap);
            } else {
                SIZE extent {};
                GetTextExtentPoint32(dc, tab.text.c_str(), int(tab.text.size()), &extent);
                width = extent.cx;
            }
            if (width > widest)
                widest = width;
        }
        record.tabWidth = widest + 2 * zero.cx + 6;
    }
}

// The current tab starts at the top and the others two pixels lower, which makes it look raised. A
// bitmap is stretched to the space inside the tab's edges; one that fails to load leaves the face
// blank.
void DrawTabFace(TabCtlRecord& record, HDC dc, int i)
{
    const TabItem& tab = record.tabs[size_t(i)];
    const int x0 = i * record.tabWidth, x1 = x0 + record.tabWidth, top = i == record.current ? 0 : 2;
    const int h = record.tabHeight;
    if (tab.bitmapId) {
        HBITMAP bitmap = LoadBitmap(record.instance, MAKEINTRESOURCE(tab.bitmapId));
        if (bitmap) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ previous = SelectObject(memory, bitmap);
            const SIZE size = BitmapSize(bitmap);
            StretchBlt(
                dc, x0 + 2, top + 2, x1 - x0 - 4, h - 1 - top - 4, memory, 0, 0, size.cx, size.cy, SRCCOPY);
            // A bitmap cannot be deleted while it is selected into a device context, so the old
            // one goes back first.
            SelectObject(memory, previous);
            DeleteDC(memory);
            DeleteObject(bitmap);
        }
    } else {
        RECT area = { x0, top, x1, h - 1 };
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, tab.text.c_str(), int(tab.text.size()), &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

// Draws in three passes, black outline, white highlight, then shadow, and later passes overwrite
// pixels of earlier ones where they meet, so the order matters.
void Paint(TabCtlRecord& record)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(record.window, &paint);
    HGDIOBJ previousFont = nullptr;
    if (HFONT font = FontOf(record))
        previousFont = SelectObject(dc, font);
    MeasureTabs(record, dc);
    const int count = int(record.tabs.size()), w = record.tabWidth, h = record.tabHeight;
    // The extra pixel takes in the right edge of the last tab, which is drawn at x = count * w.
    record.tabRow = { 0, 0, count * w + 1, h + 1 };
    // The first paint selects the first tab. repaint is FALSE because this already runs inside a
    // paint, and the outline below then uses the new selection.
    if (record.current < 0 && count > 0) {
        TabCtlSelectTab(&record, 0, FALSE);
        if (IsWindowVisible(record.window))
            SetFocus(record.window);
    }
    RECT r;
    GetClientRect(record.window, &r);
    // The client rectangle excludes its right and bottom edges; the decrements turn them into the
    // last drawable pixels.
    --r.right;
    --r.bottom;
    const int y0 = r.top + h - 2;
    const bool selected = record.current >= 0 && record.current < count;
    // Leaves the frame's top line open under the current tab. With w = 60 and tab 1 selected it is
    // drawn up to 60 and again from 120. Without a selection both values are r.right, so the first
    // line spans the full width.
    const int cx0 = selected ? record.current * w : r.right, cx1 = selected ? cx0 + w : r.right;

    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, r.left, y0, cx0, y0);
    Line(dc, cx1, y0, r.right, y0);
    Line(dc, r.right, y0, r.right, r.bottom);
    Line(dc, r.left, y0, r.left, r.bottom);
    Line(dc, r.left, r.bottom, r.right + 1, r.bottom);
    for (int i = 0; i < count; ++i) {
        const int x0 = i * w, x1 = x0 + w, top = i == record.current ? 0 : 2;
        Line(dc, x0, h - 1, x0, top);
        Line(dc, x0, top, x1, top);
        Line(dc, x1, top, x1, h - 1);
        DrawTabFace(record, dc, i);
    }

    SelectObject(dc, GetStockObject(WHITE_PEN));
    // Runs two pixels into the current tab to meet its left highlight, which reaches one pixel
    // lower than on the other tabs, so that tab and page look like one surface.
    Line(dc, r.left + 1, y0 + 1, selected ? cx0 + 2 : r.right, y0 + 1);
    if (selected)
        Line(dc, cx1, y0 + 1, r.right, y0 + 1);
    Line(dc, r.left + 1, y0 + 1, r.left + 1, r.bottom);
    for (int i = 0; i < count; ++i) {
        const int x0 = i * w, x1 = x0 + w, top = i == record.current ? 0 : 2;
        Line(dc, x0 + 1, top + 1, x1, top + 1);
        Line(dc, x0 + 1, top + 1, x0 + 1, i == record.current ? h : h - 1);
    }

    if (g_shadowPen)
        SelectObject(dc, g_shadowPen);
    Line(dc, r.right - 1, y0 + 1, r.right - 1, r.bottom);
    Line(dc, r.left + 1, r.bottom - 1, r.right, r.bottom - 1);
    for (int i = 0; i < count; ++i) {
        const int x0 = i * w, x1 = x0 + w, top = i == record.current ? 0 : 2;
        (void)x0;
        Line(dc, x1 - 1, top + 1, x1 - 1, i == record.current ? h : h - 1);
    }
    SelectObject(dc, previousPen);

    // Drawn last, since the rectangle inverts what is already there.
    if (GetFocus() == record.window)
        DrawTabFocus(record, dc);
    if (previousFont)
        SelectObject(dc, previousFont);
    EndPaint(record.window, &paint);
}

TabCtlRecord* RecordOf(HWND window)
{
    return reinterpret_cast<TabCtlRecord*>(GetWindowLongPtr(window, 0));
}

// Returning -1 makes the window creation fail. The record is attached to the window only when
// complete, so after a failure the extra bytes stay zero and messages go to DefWindowProc.
LRESULT OnCreate(HWND window, const CREATESTRUCT* create)
{
    TabCtlRecord* record = new (std::nothrow) TabCtlRecord;
    if (!record) {
        ErrorBox(1000, "tabctl", 263, "", TRUE);
        return -1;
    }
    try {
        record->tabs.reserve(1);
    } catch (const std::bad_alloc&) {
        delete record;
        ErrorBox(1000, "tabctl", 289, "", TRUE);
        return -1;
    }
    record->instance = create->hInstance;
    record->window = window;
    record->parent = GetParent(window);
    SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(record));
    return 0;
}

LRESULT CALLBACK TabCtlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return OnCreate(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
    // Null for messages that come before WM_CREATE and for those after WM_DESTROY.
    TabCtlRecord* record = RecordOf(window);
    if (!record)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        // Cleared before the delete so that messages still to come, such as WM_NCDESTROY, do not
        // reach a freed record.
        SetWindowLongPtr(window, 0, 0);
        delete record;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ToggleFocusRect(*record);
        return 0;
    case WM_PAINT:
        Paint(*record);
        return 1;
    case WM_ERASEBKGND:
        // Only the tab row is filled, and the result 1 says the erasing is done, which leaves the
        // page area to the controls lying there.
        FillRect(HDC(wParam), &record->tabRow, GetButtonFaceBrush());
        return 1;
    case WM_SETFONT:
        record->font = HFONT(wParam);
        if (LOWORD(lParam))
            InvalidateTabRow(*record);
        return 0;
    case WM_GETFONT:
        return LRESULT(record->font);
    case WM_NCHITTEST: {
        POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        ScreenToClient(window, &point);
        // HTTRANSPARENT hands the mouse on to the window below. Until the first paint tabRow is
        // empty, so the whole control is transparent to the mouse.
        return PtInRect(&record->tabRow, point) ? HTCLIENT : HTTRANSPARENT;
    }
    case WM_GETDLGCODE:
        // Without DLGC_WANTARROWS the dialog manager would use the arrow keys to move between
        // controls and they would not arrive below.
        return DLGC_WANTARROWS | DLGC_BUTTON;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
        case VK_ESCAPE:
            SetFocus(record->parent);
            SendMessage(record->parent, WM_KEYDOWN, wParam, lParam);
            return 0;
        case VK_LEFT:
        case VK_UP:
            if (record->current > 0)
                TabCtlSelectTab(record, record->current - 1, TRUE);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            if (record->current >= 0 && record->current + 1 < int(record->tabs.size()))
                TabCtlSelectTab(record, record->current + 1, TRUE);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Before the first paint the tabs have no width yet, so no tab lies under the point.
        if (record->tabWidth > 0 && !record->tabs.empty()) {
            // The row is one pixel wider than its tabs: with three tabs of 60, x = 180 gives index
            // 3, which is brought back to 2.
            int index = GET_X_LPARAM(lParam) / record->tabWidth;
            if (index >= int(record->tabs.size()))
                index = int(record->tabs.size()) - 1;
            TabCtlSelectTab(record, index, TRUE);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

BOOL RegisterTabCtlClass(HINSTANCE instance)
{
    WNDCLASS wc {};
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = TabCtlProc;
    // Room for the record pointer that RecordOf reads; Windows sets these bytes to zero for a new
    // window.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!RegisterClass(&wc))
        return 0;
    if (!g_shadowPen)
        g_shadowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    return 1;
}

BOOL UnregisterTabCtlClass(HINSTANCE instance)
{
    if (g_shadowPen) {
        DeleteObject(g_shadowPen);
        g_shadowPen = nullptr;
    }
    return UnregisterClass(kClassName, instance);
}

// The class name is checked first because the extra bytes of another class hold something else, or
// do not exist.
TabCtlRecord* TabCtlGetRecord(HWND window)
{
    char name[32] = "";
    GetClassName(window, name, sizeof(name));
    return lstrcmpi(name, kClassName) == 0 ? RecordOf(window) : nullptr;
}

// An index out of range is ignored, and choosing the current tab only sets the focus. The first
// selection sends no notification; later ones send it after current has changed, so the parent's
// handler already sees the new index.
void TabCtlSelectTab(TabCtlRecord* record, int index, BOOL repaint)
{
    if (!record || index < 0 || index >= int(record->tabs.size()))
        return;
    if (index == record->current) {
        SetFocus(record->window);
        return;
    }
    TabItem& tab = record->tabs[size_t(index)];
    // Nothing is hidden on the first selection: controls that are already invisible are just
    // disabled and guarded, so the host has to create the other pages' controls hidden.
    if (record->current < 0) {
        for (const TabItem& each : record->tabs)
            for (HWND window : PageWindows(*record, each))
                if (!(GetWindowLong(window, GWL_STYLE) & WS_VISIBLE)) {
                    EnableWindow(window, FALSE);
                    GuardMnemonic(window);
                }
        if (record->windowListMode)
            RememberStates(tab);
        ShowPage(*record, tab, nullptr);
        record->current = index;
    } else {
        TabItem& old = record->tabs[size_t(record->current)];
        // 30 is just the initial capacity. Batching lets the old page vanish and the new one
        // appear in one screen update.
        HDWP batch = BeginDeferWindowPos(30);
        HidePage(*record, old, &batch, true);
        ShowPage(*record, tab, &batch);
        // If the batch failed, both pages are switched again window by window. The old page's
        // states are not recorded this time, since its controls are disabled by now.
        if (!batch || !EndDeferWindowPos(batch)) {
            HidePage(*record, old, nullptr, false);
            ShowPage(*record, tab, nullptr);
        }
        record->current = index;
        SendMessage(record->parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(record->window), TCN_TABCHANGED),
            LPARAM(record->window));
    }
    if (repaint) {
        // The row is painted before the focus moves. If the control already has the focus, Paint
        // draws the rectangle on the new tab; otherwise WM_SETFOCUS adds it afterwards.
        InvalidateTabRow(*record);
        UpdateWindow(record->window);
        SetFocus(record->window);
    }
}
