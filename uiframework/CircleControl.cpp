/*
 * Runs a dial window whose state is a heap record kept in the window's extra bytes from WM_CREATE
 * to WM_DESTROY. Mouse and keys go through SetAngle, which updates the number box, repaints and
 * sends WM_NOTIFY. A typed number goes through CommitNumbox, which changes the record itself and
 * sends WM_COMMAND. The drag flag, the edit procedure and the needle icon are shared by all the
 * controls.
 */
#include "uiframework/CircleControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/win32.h"
#include "uiframework/CircleAngles.h"
#include "uiframework/ControlHiding.h"
#include "uiframework/ControlIds.h"
#include "uiframework/NumboxCompanion.h"
#include "uiframework/NumboxKeys.h"
#include "utilities/bmpcache.h"
#include "utilities/btnbmp.h"
#include "utilities/config.h"
#include "utilities/ctl3d.h"
#include "utilities/uiservices.h"

namespace {

constexpr char kClassName[] = "PLM60_Circle";

// One per window, owned by it: OnCreate allocates it and FreeRecord deletes it together with the
// cache.
struct CircleRecord {
    CircleRange range;
    int angle = 0;
    HWND numbox = nullptr;
    HLIST cache = 0;
};

// Shared by all circle controls.
bool g_dragging = false;
WNDPROC g_editProc = nullptr;
// The needle loaded last and its id. Controls with different needle styles share the pair, so
// Paint compares the id before using it.
HICON g_needle = nullptr;
UINT g_needleId = 0;

// Null before OnCreate has stored the record and after FreeRecord, so callers test it.
CircleRecord* RecordOf(HWND window)
{
    return reinterpret_cast<CircleRecord*>(GetWindowLongPtr(window, 0));
}

void FormatAngle(int value, char* text, size_t size)
{
    std::snprintf(text, size, "%d", value);
}

// The number box's rectangle in the client area, at the side the style asks for.
RECT NumboxRect(HWND window, const CircleRecord& record)
{
    RECT client;
    GetClientRect(window, &client);
    const SIZE text = NumboxTextExtent(record.range.minimum, record.range.maximum);
    int width = text.cx;
    // Once the box exists its real client width counts; the measured text serves only to create
    // it.
    if (record.numbox) {
        RECT box;
        GetClientRect(record.numbox, &box);
        width = box.right;
    }
    // A quarter more than the text: 16 pixels give 20.
    const int height = text.cy + text.cy / 4;
    RECT box = client;
    if (GetWindowLong(window, GWL_STYLE) & CIRCLES_NUMBOX_RIGHT)
        box.left = client.right - width;
    else
        box.right = client.left + width;
    box.bottom = client.top + height;
    return box;
}

// Where a press starts a drag: the client area less the number box and a 1-pixel gap.
RECT DialArea(HWND window, const CircleRecord& record)
{
    RECT area;
    GetClientRect(window, &area);
    const DWORD style = GetWindowLong(window, GWL_STYLE);
    if (!(style & (CIRCLES_NUMBOX_RIGHT | CIRCLES_NUMBOX_LEFT)))
        return area;
    const RECT box = NumboxRect(window, record);
    if (style & CIRCLES_NUMBOX_RIGHT)
        area.right = box.left - 1;
    else
        area.left = box.right + 1;
    return area;
}

void NotifyCommand(HWND window)
{
    SendMessage(GetParent(window), WM_COMMAND, WPARAM(GetDlgCtrlID(window)), LPARAM(window));
}

// Sets the angle (360 is 0), shows it in the box and repaints; except at creation the parent hears
// of it through WM_NOTIFY.
void SetAngle(HWND window, CircleRecord& record, int angle, bool notify)
{
    if (angle == 360)
        angle = 0;
    record.angle = angle;
    if (record.numbox) {
        char text[16];
        FormatAngle(angle, text, sizeof(text));
        SetWindowText(record.numbox, text);
    }
    InvalidateRect(window, nullptr, TRUE);
    if (notify) {
        NMHDR header {};
        header.hwndFrom = window;
        header.idFrom = UINT_PTR(GetDlgCtrlID(window));
        header.code = UINT(angle); // the new angle stands where a notification code would
        // Sent while the record already holds the new angle, so a parent that calls CircleGetAngle
        // in its handler gets the new value. The forced repaint comes after the parent returns.
        SendMessage(GetParent(window), WM_NOTIFY, WPARAM(GetDlgCtrlID(window)), LPARAM(&header));
    }
    UpdateWindow(window);
}

void SetAngleFromPoint(HWND window, CircleRecord& record, POINT point)
{
    RECT client;
    GetClientRect(window, &client);
    // Client y grows downward and the angle's y upward, hence the swapped subtraction: in a 100 by
    // 100 client, (50, 20) gives (0, 30), which is 90 degrees.
    const int dx = point.x - client.right / 2, dy = client.bottom / 2 - point.y;
    int angle = CircleAngleOfPoint(dx, dy);
    // The range comes first because the grid search expects an angle within it.
    angle = CircleSnapToGrid(record.range, CircleSnapToRange(record.range, angle));
    // A drag that stays on one grid value sends nothing and does not repaint.
    if (angle != record.angle)
        SetAngle(window, record, angle, true);
}

// The box's text as the value, clamped; with snap the grid applies before the text is rewritten,
// without it only to the value (the box keeps the typed number until it commits again).
void CommitNumbox(HWND box, bool snap)
{
    HWND window = GetParent(box);
    CircleRecord* record = RecordOf(window);
    // The box can still get messages such as WM_KILLFOCUS while its parent is being destroyed,
    // when the record is already gone.
    if (!record)
        return;
    char text[16] = "";
    GetWindowText(box, text, 16);
    // An emptied box is left alone, so the user can clear it and type afresh; the angle stays and
    // no message goes out.
    if (!text[0])
        return;
    // Text that is not a number reads as 0 and is then clamped like any other value.
    const long parsed = std::strtol(text, nullptr, 10);
    int value = int(parsed < record->range.minimum ? record->range.minimum
            : parsed > record->range.maximum       ? record->range.maximum
                                                   : parsed);
    if (snap)
        value = CircleSnapToGrid(record->range, value);
    char shown[16];
    FormatAngle(value, shown, sizeof(shown));
    // The length test catches text with the right value in another form, such as "045". Matching
    // text is not rewritten, since that would move the caret.
    if (std::strlen(shown) != std::strlen(text) || parsed != value)
        SetWindowText(box, shown);
    // Typing 50 with step 45 sets the angle to 45 at once while the box still shows 50; the later
    // commit with snap rewrites it to 45.
    if (!snap)
        value = CircleSnapToGrid(record->range, value);
    // A typed 360 stays in the box, but the record holds 0.
    if (value == 360)
        value = 0;
    if (value != record->angle) {
        record->angle = value;
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    // Sent even when the angle did not change.
    NotifyCommand(window);
}

LRESULT CALLBACK NumboxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        // These keys belong to the dial, so the edit control never sees them go down.
        if (IsNumboxForwardedKey(wParam)) {
            SendMessage(GetParent(box), WM_KEYDOWN, wParam, lParam);
            return 0;
        }
        break;
    case WM_KEYUP:
        CommitNumbox(box, false);
        // Setting the same timer again restarts it, so the text is snapped only after a second
        // without a key release.
        SetTimer(box, CircleNumboxTimerId, 1000, nullptr);
        break;
    case WM_KILLFOCUS:
        CommitNumbox(box, true);
        KillTimer(box, CircleNumboxTimerId);
        break;
    case WM_TIMER:
        if (wParam == CircleNumboxTimerId) {
            CommitNumbox(box, true);
            KillTimer(box, CircleNumboxTimerId);
        }
        break;
    }
    return CallNumboxEdit(g_editProc, box, message, wParam, lParam);
}

// Creates the edit box as a child, hooks its procedure and records it last. On false the record is
// unchanged.
bool MakeNumbox(HWND window, CircleRecord& record)
{
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    RECT r = NumboxRect(window, record);
    // The measured width is the box's client area: its frame takes room toward the dial.
    RECT frame = { 0, 0, 0, 0 };
    // Adjusting an empty rectangle leaves just the border's thickness: one pixel on each side
    // makes the box two wider.
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    if (GetWindowLong(window, GWL_STYLE) & CIRCLES_NUMBOX_RIGHT)
        r.left -= frame.right - frame.left;
    else
        r.right += frame.right - frame.left;
    HWND box = CreateWindow("Edit", "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, window,
        nullptr, HINSTANCE(GetWindowLongPtr(window, GWLP_HINSTANCE)), nullptr);
    if (!box)
        return false;
    HookNumbox(box, window, &NumboxProc, g_editProc);
    record.numbox = box;
    return true;
}

void FreeRecord(HWND window)
{
    CircleRecord* record = RecordOf(window);
    if (!record)
        return;
    BitmapCacheDestroy(record->cache);
    // Cleared before the delete, so later messages find no record and a second call does nothing.
    SetWindowLongPtr(window, 0, 0);
    delete record;
}

LRESULT OnCreate(HWND window)
{
    CircleRecord* record = new (std::nothrow) CircleRecord;
    if (!record)
        return -1;
    record->cache = BitmapCacheCreate(LibGetResourceInstance());
    // Stored before the box is made, so FreeRecord can find it if that fails.
    SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(record));
    if (GetWindowLong(window, GWL_STYLE) & (CIRCLES_NUMBOX_RIGHT | CIRCLES_NUMBOX_LEFT))
        if (!MakeNumbox(window, *record)) {
            FreeRecord(window);
            return -1;
        }
    // No notification here: the parent's CreateWindow call has not yet returned the handle.
    SetAngle(window, *record, record->angle, false);
    return 0;
}

void OnKeyDown(HWND window, CircleRecord& record, WPARAM key, LPARAM lParam)
{
    if (PassFocusOnKey(window, key, lParam))
        return;
    const CircleRange& range = record.range;
    const std::optional<int> stepped
        = SteppedValue(key, record.angle, range.step, range.minimum, range.maximum);
    if (!stepped)
        return;
    // Steps stop at the ends of the range. A result of 360 passes the clamp, and SetAngle makes it
    // 0.
    const int angle = std::min(std::max(*stepped, range.minimum), range.maximum);
    if (angle != record.angle)
        SetAngle(window, record, angle, true);
}

void Paint(HWND window, const CircleRecord& record)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const UINT dial = record.range.maximum == 90 ? IDB_CIRCLE_DIAL_QUARTER
        : record.range.maximum == 180            ? IDB_CIRCLE_DIAL_HALF
                                                 : IDB_CIRCLE_DIAL;
    DrawButtonBitmap(record.cache, dc, &client, dial, 0, 0, 0, 0, 2);
    const int cx = client.right / 2, cy = client.bottom / 2;
    auto at = [&](int angle, int radius) {
        const POINT p = CirclePoint(angle, radius);
        return POINT { cx + p.x, cy - p.y };
    };
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Radii are fixed in pixels whatever the client size. With the centre at (40, 40) and angle 0
    // the line runs from (69, 40) to (53, 40), and the two short strokes end at (56, 38) and (56,
    // 42).
    const POINT tip = at(record.angle, 29), inner = at(record.angle, 13);
    const POINT left = at(record.angle + 7, 17), right = at(record.angle - 7, 17);
    MoveToEx(dc, tip.x, tip.y, nullptr);
    LineTo(dc, inner.x, inner.y);
    LineTo(dc, left.x, left.y);
    MoveToEx(dc, inner.x, inner.y, nullptr);
    LineTo(dc, right.x, right.y);
    SelectObject(dc, previous);
    const UINT needle
        = (GetWindowLong(window, GWL_STYLE) & CIRCLES_ALT_NEEDLE) ? IDI_CIRCLE_NEEDLE_ALT : IDI_CIRCLE_NEEDLE;
    if (!g_needle || g_needleId != needle) {
        g_needle = LoadIcon(LibGetResourceInstance(), MAKEINTRESOURCE(needle));
        // A failed load leaves the id at 0, so the next paint tries again.
        g_needleId = g_needle ? needle : 0;
    }
    // Puts the icon's pixel (6, 6) on the tip.
    if (g_needle)
        DrawIcon(dc, tip.x - 6, tip.y - 6, g_needle);
    EndPaint(window, &paint);
}

// WM_CREATE and WM_DESTROY come before the null test because they make and free the record. Then
// the number box's owner messages get their turn, and the dial's own input comes last.
LRESULT CALLBACK CircleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return OnCreate(window);
    CircleRecord* record = RecordOf(window);
    if (IsHidingMessage(message, wParam, lParam))
        RepaintParentUnder(window, 1);
    switch (message) {
    case WM_DESTROY:
        FreeRecord(window);
        // Only the shared handle is forgotten, as LoadIcon's icons are not destroyed by their
        // users; another circle loads it again when it paints.
        g_needle = nullptr;
        g_needleId = 0;
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus.
        return DLGC_WANTARROWS;
    }
    // Reached by messages that arrive before WM_CREATE or after the record is freed.
    if (!record)
        return DefWindowProc(window, message, wParam, lParam);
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
        NotifyCommand(window);
        return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS a quick second press arrives as a double click and has to start a drag too.
    case WM_LBUTTONDBLCLK: {
        const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        const RECT area = DialArea(window, *record);
        if (PtInRect(&area, point)) {
            g_dragging = true;
            SetCapture(window);
            // Taking the focus from the box commits its typed number first, so the pressed point
            // has the last word.
            SetFocus(window);
            SetAngleFromPoint(window, *record, point);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // The flag is shared by all circles, so the capture test tells whether this one is being
        // dragged.
        if (g_dragging && GetCapture() == window)
            SetAngleFromPoint(window, *record, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_LBUTTONUP:
        g_dragging = false;
        NotifyCommand(window);
        if (GetCapture() == window)
            ReleaseCapture();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

BOOL RegisterCircleClass(HINSTANCE instance)
{
    WNDCLASS wc {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = CircleProc;
    // Room for the record pointer that RecordOf reads at offset 0.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(INT_PTR(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) ? 1 : 0;
}

BOOL UnregisterCircleClass(HINSTANCE instance)
{
    return UnregisterClass(kClassName, instance);
}

int CircleGetAngle(HWND circle)
{
    char name[32] = "";
    GetClassName(circle, name, sizeof(name));
    // Tested before the extra bytes are read, because another class may keep something else there
    // or nothing. If GetClassName fails, the name stays empty and the answer is -1.
    if (lstrcmpi(name, kClassName) != 0)
        return -1;
    const CircleRecord* record = RecordOf(circle);
    return record ? record->angle : -1;
}
