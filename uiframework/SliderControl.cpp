/*
 * Implements a slider window with an optional number box, keeping one heap record per window in
 * the window's extra bytes from WM_CREATE to WM_DESTROY. Creation makes the box first and then
 * measures the geometry, which painting and hit testing read from the record. Keys and the mouse
 * change the value through one setter that clamps, updates the box and repaints; typed text is
 * stored by a separate path. Telling the parent is a separate step, a WM_COMMAND without the
 * value, which the parent can read with the getter at the end.
 */
#include "uiframework/SliderControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>

#include "platform/win32.h"
#include "uiframework/ControlHiding.h"
#include "uiframework/NumboxCompanion.h"
#include "uiframework/NumboxKeys.h"
#include "uiframework/SliderGeometry.h"
#include "utilities/config.h"
#include "utilities/ctl3d.h"
#include "utilities/libgdi.h"
#include "utilities/uiservices.h"

namespace {

constexpr char kClassName[] = "PLM60_Slider";

struct SliderRecord {
    SliderRange range;
    int value = 50;
    int tickStep = 10;
    HWND numbox = nullptr;
    // True from a press inside the slider's area until the button is released; it also makes the
    // thumb show its grip dots.
    bool dragging = false;
    SliderGeometry geometry;
};

// The paint pens, made at the start of a paint and deleted at its end (counted for nested paints).
struct SliderPens {
    HPEN face = nullptr, highlight = nullptr, shadow = nullptr, text = nullptr;
    int users = 0;
} g_pens;
// One edit procedure shared by the boxes of all sliders, handed to HookNumbox and used again by
// NumboxProc.
WNDPROC g_editProc = nullptr;

void TakePens()
{
    // Only the outermost paint makes the pens, so a changed system colour is picked up by the next
    // paint. A pen that could not be made stays null, and Line then draws with the pen already
    // selected.
    if (g_pens.users++ == 0) {
        g_pens.face = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        g_pens.highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        g_pens.shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        g_pens.text = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    }
}

void DropPens()
{
    // Runs after Paint has put the old pen back, because GDI does not delete a pen that is still
    // selected into a device context.
    if (--g_pens.users == 0) {
        for (HPEN* pen : { &g_pens.face, &g_pens.highlight, &g_pens.shadow, &g_pens.text })
            if (*pen) {
                DeleteObject(*pen);
                *pen = nullptr;
            }
    }
}

SliderRecord* RecordOf(HWND window)
{
    // Null before OnCreate has stored the record and again once WM_DESTROY has cleared it, so
    // callers that can run at those times must check.
    return reinterpret_cast<SliderRecord*>(GetWindowLongPtr(window, 0));
}

bool IsVertical(HWND window)
{
    return (GetWindowLong(window, GWL_STYLE) & SLDS_VERTICAL) != 0;
}

SIZE DialogUnits()
{
    SIZE units {};
    GetDialogUnits(&units);
    return units;
}

void Command(HWND window)
{
    // Sent, not posted: the parent runs before this returns and may destroy the slider. Callers
    // therefore do not touch the record after calling Command.
    SendMessage(GetParent(window), WM_COMMAND, WPARAM(GetDlgCtrlID(window)), LPARAM(window));
}

void ShowValue(HWND box, int value)
{
    // Room for the longest int, "-2147483648", which needs 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    SetWindowText(box, text);
}

RECT ThumbRect(HWND window, const SliderRecord& record)
{
    return SliderThumbRect(record.geometry, record.range, record.value, IsVertical(window));
}

// Stores the value (clamped), shows it in the box when asked and repaints the old and new thumb.
void SetValue(HWND window, SliderRecord& record, int value, bool showInBox)
{
    const bool vertical = IsVertical(window);
    // Taken before the value changes, or the thumb's old place could not be erased. It is widened
    // because the outline is drawn on the right and bottom coordinates themselves, which a RECT
    // leaves out, and most on the axis where the tip points.
    RECT old = ThumbRect(window, record);
    if (vertical)
        InflateRect(&old, 2, 1);
    else
        InflateRect(&old, 1, 2);
    // With a range of 0 to 100, a value of 150 is stored as 100 and -5 as 0. The parent is not
    // told here; that is left to the callers.
    record.value = value < record.range.minimum ? record.range.minimum
        : value > record.range.maximum          ? record.range.maximum
                                                : value;
    if (showInBox && record.numbox)
        ShowValue(record.numbox, record.value);
    RECT now = ThumbRect(window, record);
    InflateRect(&now, 1, 1);
    InvalidateRect(window, &old, TRUE);
    InvalidateRect(window, &now, TRUE);
    // Paints at once instead of waiting for the queue to empty, so the thumb keeps up with a drag.
    UpdateWindow(window);
}

int BoxWidth(const SliderRecord& record)
{
    // MakeNumbox gets here before the box exists and uses the width of the range's text; Measure
    // comes later and uses the real client width.
    if (record.numbox) {
        RECT box;
        GetClientRect(record.numbox, &box);
        return box.right;
    }
    return NumboxTextExtent(record.range.minimum, record.range.maximum).cx;
}

RECT BoxRect(HWND window, const SliderRecord& record)
{
    RECT client;
    GetClientRect(window, &client);
    const DWORD style = GetWindowLong(window, GWL_STYLE);
    const bool vertical = style & SLDS_VERTICAL;
    // Each orientation looks at its own style bit only: top for a vertical slider, right for a
    // horizontal one.
    const bool rightOrTop = vertical ? (style & SLDS_NUMBOX_TOP) != 0 : (style & SLDS_NUMBOX_RIGHT) != 0;
    return SliderNumboxRect(
        SIZE { client.right, client.bottom }, DialogUnits(), vertical, rightOrTop, BoxWidth(record));
}

void Measure(HWND window, SliderRecord& record)
{
    RECT client;
    GetClientRect(window, &client);
    const DWORD style = GetWindowLong(window, GWL_STYLE);
    // Stays empty for a slider without a box. With one, the box must already exist, since BoxRect
    // asks for its width.
    RECT box {};
    if (style & (SLDS_NUMBOX_RIGHT | SLDS_NUMBOX_TOP))
        box = BoxRect(window, record);
    record.geometry = SliderMeasure(SIZE { client.right, client.bottom }, DialogUnits(),
        (style & SLDS_VERTICAL) != 0, box, !(style & SLDS_NUMBOX_NO_ROOM));
}

// A typed number: partly typed numbers below a positive minimum wait; the rest are clamped and set.
void TakeTypedValue(HWND box)
{
    HWND window = GetParent(box);
    SliderRecord* record = RecordOf(window);
    if (!record)
        return;
    char text[16] = "";
    GetWindowText(box, text, 16);
    // An emptied box leaves the value alone, so the user can clear it and type a new number.
    if (!text[0])
        return;
    const SliderTyped typed = SliderReadTyped(record->range, text);
    if (typed.text[0])
        SetWindowText(box, typed.text);
    if (!typed.set)
        return;
    // Stored without SetValue, which would write the value back into the box while the user is
    // typing.
    record->value = typed.value;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    Command(window);
}

LRESULT CALLBACK NumboxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KILLFOCUS:
        // Setting the value again rewrites the box, so an empty or half-typed entry is replaced by
        // the value in force when the focus leaves.
        if (HWND window = GetParent(box))
            if (SliderRecord* record = RecordOf(window))
                SetValue(window, *record, record->value, true);
        break;
    case WM_KEYDOWN:
        // These keys go to the slider, and returning 0 keeps them from the edit control, so they
        // do not also act on its text.
        if (IsNumboxForwardedKey(wParam)) {
            SendMessage(GetParent(box), WM_KEYDOWN, wParam, lParam);
            return 0;
        }
        break;
    case WM_KEYUP:
        // A Tab that moves the focus into the box is released here, and that is not typing.
        if (wParam != VK_TAB)
            TakeTypedValue(box);
        break;
    }
    return CallNumboxEdit(g_editProc, box, message, wParam, lParam);
}

bool MakeNumbox(HWND window, SliderRecord& record)
{
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    RECT r = BoxRect(window, record);
    // The measured width is the box's client area: its frame takes room toward the groove.
    RECT frame = { 0, 0, 0, 0 };
    // Adjusting an empty rectangle leaves just the frame, so right minus left is the width of both
    // side borders.
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CLIENTEDGE);
    if (!(GetWindowLong(window, GWL_STYLE) & SLDS_VERTICAL)) {
        // A box at the left edge grows to the right and any other grows to the left, so its outer
        // edge stays in place.
        if (r.left == 0)
            r.right += frame.right - frame.left;
        else
            r.left -= frame.right - frame.left;
    }
    HWND box = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "", style, r.left, r.top, r.right - r.left,
        r.bottom - r.top, window, nullptr, HINSTANCE(GetWindowLongPtr(window, GWLP_HINSTANCE)), nullptr);
    if (!box)
        return false;
    HookNumbox(box, window, &NumboxProc, g_editProc);
    record.numbox = box;
    ShowValue(box, record.value);
    return true;
}

LRESULT OnCreate(HWND window)
{
    SliderRecord* record = new (std::nothrow) SliderRecord;
    if (!record)
        return -1;
    // Stored before the box is made, because the box's procedure finds the record through its
    // parent.
    SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(record));
    if (GetWindowLong(window, GWL_STYLE) & (SLDS_NUMBOX_RIGHT | SLDS_NUMBOX_TOP))
        if (!MakeNumbox(window, *record)) {
            // Cleared before the delete: returning -1 makes Windows destroy the window, and
            // WM_DESTROY would otherwise delete the record a second time.
            SetWindowLongPtr(window, 0, 0);
            delete record;
            return -1;
        }
    Measure(window, *record);
    return 0;
}

void OnKeyDown(HWND window, SliderRecord& record, WPARAM key, LPARAM lParam)
{
    const SliderRange& range = record.range;
    // Copied first, because the record may be gone when PassFocusOnKey returns. On that path
    // neither the record nor the range reference may be used again.
    const int value = record.value;
    if (PassFocusOnKey(window, key, lParam)) {
        // The parent may have closed the control on the key.
        if (SliderRecord* live = RecordOf(window))
            SetValue(window, *live, value, true);
    } else if (std::optional<int> stepped
        = SteppedValue(key, value, range.step, range.minimum, range.maximum))
        SetValue(window, record, *stepped, true);
}

void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1)
{
    // A null pen means "keep the selected one", which the tick loops use. The current position
    // ends at the second point, so a following LineTo continues the outline. GDI leaves out the
    // end pixel of each line.
    if (pen)
        SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void Dot(HDC dc, int x, int y)
{
    SetPixel(dc, x, y, GetSysColor(COLOR_BTNHIGHLIGHT));
}

// The ticks along a groove `length` long, a step (SLDS_TICK_PER_STEP) or the tick step apart and at
// least 2 pixels apart; none for fewer than two.
struct Ticks {
    int count;
    float spacing;
};

std::optional<Ticks> TicksAlong(HWND window, const SliderRecord& record, int length)
{
    const int span = record.range.maximum - record.range.minimum;
    const int per
        = (GetWindowLong(window, GWL_STYLE) & SLDS_TICK_PER_STEP) ? record.range.step : record.tickStep;
    // Guards the division below; the check for fewer than two ticks does the same for the spacing,
    // which divides by n - 1.
    if (per == 0)
        return std::nullopt;
    int n = span / per + 1;
    if (n < 2)
        return std::nullopt;
    float spacing = float(length) / float(n - 1);
    // A span of 100 with a tick per 10 on 200 pixels gives 11 ticks 20 apart. With a tick per 1 on
    // 100 pixels the spacing would be 1, so it becomes 2 with 51 ticks, which no longer stand for
    // single steps.
    if (spacing < 2.0f) {
        spacing = 2.0f;
        n = length / 2 + 1;
    }
    return Ticks { n, spacing };
}

void PaintHorizontal(HWND window, HDC dc, const SliderRecord& record, const RECT& repaint)
{
    const SliderGeometry& g = record.geometry;
    const int L = g.groove.left, R = g.groove.right, T = g.groove.top, h = g.halfLength;
    HPEN black = HPEN(GetStockObject(BLACK_PEN));
    // The groove looks sunken: shadow and black on its top and left, highlight on its bottom and
    // right. The last line aims at T - 1 so that row T is still drawn.
    Line(dc, g_pens.shadow, L, T + 2, L, T);
    LineTo(dc, R, T);
    Line(dc, black, L + 1, T + 1, R, T + 1);
    Line(dc, g_pens.face, L + 1, T + 2, R - 1, T + 2);
    Line(dc, g_pens.highlight, L, T + 3, R, T + 3);
    LineTo(dc, R, T - 1);

    const RECT r = ThumbRect(window, record);
    RECT fill = { r.left + 1, r.top + 1, r.right - 1, r.bottom };
    FillRect(dc, &fill, GetButtonFaceBrush());
    if (record.dragging || (GetWindowLong(window, GWL_STYLE) & SLDS_GRIP)) {
        // Alternates between 3 and 2 from column to column, which together with the step of 2
        // gives a checkerboard.
        int first = 3;
        for (int x = r.left + 2; x < r.right - 1; ++x, first = 5 - first)
            for (int y = r.top + first; y < r.bottom - 1; y += 2)
                Dot(dc, x, y);
    }
    // The outline starts at the tip, which points down at the ticks, and goes round by the left,
    // top and right. Its last black line aims one pixel past the tip, because LineTo would
    // otherwise leave the tip out.
    Line(dc, g_pens.highlight, r.left + h, r.bottom, r.left, r.bottom - h);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    SelectObject(dc, black);
    LineTo(dc, r.right, r.bottom - h);
    LineTo(dc, r.left + h - 1, r.bottom + 1);
    Line(dc, g_pens.shadow, r.left + h, r.bottom - 1, r.right - 1, r.bottom - h);
    LineTo(dc, r.right - 1, r.top);

    const int y0 = r.bottom + 2;
    // Ticks are skipped when the area to repaint ends above them.
    if ((GetWindowLong(window, GWL_STYLE) & SLDS_NO_TICKS) || repaint.bottom < y0)
        return;
    const std::optional<Ticks> ticks = TicksAlong(window, record, R - L);
    if (!ticks)
        return;
    Line(dc, g_pens.text, L, y0, L, y0 + 4);
    for (int i = 1; i <= ticks->count - 2; ++i) {
        // Computed from the index, not added up, so rounding errors do not build up along the
        // groove. The last tick is drawn separately, exactly at the groove's end.
        const int x = L + int(float(i) * ticks->spacing);
        Line(dc, nullptr, x, y0, x, y0 + 3);
    }
    Line(dc, nullptr, R, y0, R, y0 + 4);
}

void PaintVertical(HWND window, HDC dc, const SliderRecord& record, const RECT& repaint)
{
    const SliderGeometry& g = record.geometry;
    const int L = g.groove.left, T = g.groove.top, B = g.groove.bottom, h = g.halfLength;
    HPEN black = HPEN(GetStockObject(BLACK_PEN));
    // The same picture as the horizontal one, turned so that the tip points right and the ticks
    // stand to the right of the thumb.
    Line(dc, g_pens.shadow, L + 3, B, L, B);
    LineTo(dc, L, T);
    Line(dc, black, L + 1, B - 1, L + 1, T + 1);
    Line(dc, g_pens.face, L + 2, B - 1, L + 2, T);
    Line(dc, g_pens.highlight, L + 3, B, L + 3, T);
    LineTo(dc, L - 1, T);

    const RECT r = ThumbRect(window, record);
    RECT fill = { r.left + 1, r.top + 1, r.right - 3, r.bottom - 1 };
    FillRect(dc, &fill, GetButtonFaceBrush());
    if (record.dragging || (GetWindowLong(window, GWL_STYLE) & SLDS_GRIP)) {
        int first = 3;
        // Rows are 2 apart here and the start column alternates, so the dots are sparser than on a
        // horizontal thumb.
        for (int y = r.top + 2; y < r.bottom - 1; y += 2, first = 5 - first)
            for (int x = r.left + first; x < r.right - 3; x += 2)
                Dot(dc, x, y);
    }
    Line(dc, g_pens.highlight, r.right, r.top + h, r.right - h, r.top);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.left, r.bottom);
    SelectObject(dc, black);
    LineTo(dc, r.right - h, r.bottom);
    LineTo(dc, r.right + 1, r.top + h - 1);
    Line(dc, g_pens.shadow, r.right - 1, r.top + h, r.right - h, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);

    const int x0 = r.right + 2;
    if ((GetWindowLong(window, GWL_STYLE) & SLDS_NO_TICKS) || repaint.right < x0)
        return;
    const std::optional<Ticks> ticks = TicksAlong(window, record, B - T);
    if (!ticks)
        return;
    Line(dc, g_pens.text, x0, T, x0 + 4, T);
    for (int i = 1; i <= ticks->count - 2; ++i) {
        const int y = T + int(float(i) * ticks->spacing);
        Line(dc, nullptr, x0, y, x0 + 3, y);
    }
    Line(dc, nullptr, x0, B, x0 + 4, B);
}

void Paint(HWND window, const SliderRecord& record)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    TakePens();
    // Selecting a stock pen yields the context's own pen, which must be back in place before
    // DropPens deletes ours.
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (IsVertical(window))
        PaintVertical(window, dc, record, paint.rcPaint);
    else
        PaintHorizontal(window, dc, record, paint.rcPaint);
    SelectObject(dc, previous);
    DropPens();
    EndPaint(window, &paint);
}

void OnPress(HWND window, SliderRecord& record, POINT point)
{
    if (!PtInRect(&record.geometry.area, point))
        return;
    record.dragging = true;
    // With the capture, moves and the release still arrive when the pointer leaves the window.
    SetCapture(window);
    SetFocus(window);
    const RECT thumb = ThumbRect(window, record);
    // Pressing the thumb itself changes nothing yet; the parent hears of it with the first move or
    // the release.
    if (PtInRect(&thumb, point)) {
        InvalidateRect(window, &thumb, TRUE); // the grip shows while dragging
        return;
    }
    const int value
        = SliderValueBesideThumb(record.geometry, record.range, point, IsVertical(window), record.value);
    if (value != record.value)
        SetValue(window, record, value, true);
    Command(window);
}

LRESULT CALLBACK SliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled ahead of the record lookup, since no record exists yet.
    if (message == WM_CREATE)
        return OnCreate(window);
    if (IsHidingMessage(message, wParam, lParam))
        RepaintParentUnder(window, 0);
    // Makes the dialog manager deliver the arrow keys here instead of moving the focus with them.
    if (message == WM_GETDLGCODE)
        return DLGC_WANTARROWS;
    SliderRecord* record = RecordOf(window);
    if (!record)
        return DefWindowProc(window, message, wParam, lParam);
    // The macros keep the sign, so a captured drag beyond the left or top edge gives negative
    // coordinates. The point has meaning for mouse messages only.
    const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_DESTROY:
        // Cleared before the delete, so messages that still follow, such as those of the box being
        // destroyed, find no record.
        SetWindowLongPtr(window, 0, 0);
        delete record;
        return 0;
    }
    // The box handling sees each remaining message first, and an answer from it ends the
    // processing.
    if (auto answer = NumboxOwnerMessage(window, record->numbox, message, wParam))
        return *answer;
    switch (message) {
    case WM_PAINT:
        Paint(window, *record);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(window, *record, wParam, lParam);
        return 0;
    case WM_KEYUP:
        // Key presses only move the thumb; the parent is told on release, so holding a key down
        // sends it no stream of commands.
        Command(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnPress(window, *record, point);
        return 0;
    case WM_MOUSEMOVE:
        if (record->dragging) {
            const int value = SliderValueAtPoint(
                record->geometry, record->range, point, IsVertical(window), record->value);
            // Repaints only for a new value, while the parent gets a command for each move of the
            // drag.
            if (value != record->value)
                SetValue(window, *record, value, true);
            Command(window);
        }
        return 0;
    case WM_LBUTTONUP: {
        // Cleared before the repaint, so the thumb is drawn without the drag's dots unless
        // SLDS_GRIP asks for them.
        record->dragging = false;
        RECT thumb = ThumbRect(window, *record);
        InflateRect(&thumb, 1, 1);
        InvalidateRect(window, &thumb, TRUE);
        UpdateWindow(window);
        Command(window);
        // The parent may have taken the capture during the command, so it is released only if it
        // is still ours.
        if (GetCapture() == window)
            ReleaseCapture();
        return 0;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

ATOM RegisterSliderClass(HINSTANCE)
{
    WNDCLASS wc {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_PARENTDC;
    wc.lpfnWndProc = SliderProc;
    // Room for the record pointer that RecordOf reads at offset 0.
    wc.cbWndExtra = sizeof(LONG_PTR);
    // The argument is ignored in favour of the library's resource instance; unregistering must
    // name the same one.
    wc.hInstance = LibGetResourceInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(INT_PTR(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc);
}

BOOL UnregisterSliderClass(HINSTANCE)
{
    return UnregisterClass(kClassName, LibGetResourceInstance());
}

int SliderGetValue(HWND slider)
{
    char name[32] = "";
    GetClassName(slider, name, sizeof(name));
    // Another class's extra bytes must not be read as a record pointer. A null window leaves the
    // name empty and also gives -1, which a range with negative values cannot tell from a real
    // value.
    if (lstrcmpi(name, kClassName) != 0)
        return -1;
    const SliderRecord* record = RecordOf(slider);
    return record ? record->value : -1;
}
