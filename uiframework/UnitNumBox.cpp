/*
 * Implements a number box: a window holding an edit field and a pair of spin arrows, with a value
 * kept in a range and shown in a unit. UnitNumBoxProc passes mouse and timer messages to the spin
 * arrow functions, takes steps as WM_VSCROLL in OnScroll, and reports to the parent by WM_COMMAND
 * as an edit control would. Each window's record hangs on its extra bytes from WM_CREATE to
 * WM_DESTROY. The record's value and the typed text can differ; the modified flag says that the
 * text is newer.
 */
#include "uiframework/UnitNumBox.h"

#include <cstdio>
#include <new>

#include "platform/win32.h"
#include "uiframework/ControlHiding.h"
#include "utilities/config.h"
#include "utilities/ctl3d.h"
#include "utilities/libgdi.h"
#include "utilities/uiservices.h"
#include "utilities/winutils.h"

namespace {

constexpr char kClassName[] = "PLM60_UnitNumBox";

// The edit fields' own procedure, shared by every instance.
WNDPROC g_editProc = nullptr;

// Null before WM_CREATE has finished and after WM_DESTROY, so callers must test it.
UnitNumBoxRecord* RecordOf(HWND window)
{
    return reinterpret_cast<UnitNumBoxRecord*>(GetWindowLongPtr(window, 0));
}

void Notify(HWND window, WORD code)
{
    SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), LPARAM(window));
}

// The arrows: the rightmost 8 dialog units over the full height (one pixel more above and below
// with the 3D look); the edit field takes the rest.
void Parts(HWND window, RECT* edit, RECT* arrows)
{
    RECT client;
    GetClientRect(window, &client);
    SIZE units {};
    GetDialogUnits(&units);
    // A base unit is four dialog units wide, so 8 of them are twice cx: 16 pixels when cx is 8.
    const int width = 2 * int(units.cx);
    *arrows = { client.right - width, client.top, client.right, client.bottom };
    if (CfgGet3DLook())
        InflateRect(arrows, 0, 1);
    *edit = { client.left, client.top, client.right - width, client.bottom };
}

bool Tracking(const UnitNumBoxRecord& record)
{
    return record.spin.which >= 0 || record.spin.dragging;
}

// Stores the value clamped to the range, then rewrites the text from it. With range 0 to 100, a v
// of 130 is stored and shown as 100.
void SetValue(UnitNumBoxRecord& record, double v)
{
    record.value = v < record.minimum ? record.minimum : v > record.maximum ? record.maximum : v;
    char text[64];
    if (record.unit != 0) {
        LPCSTR formatted
            = UnitFormatValueArgs(record.value, record.unit, record.resolution, record.precision);
        std::snprintf(text, sizeof(text), "%s", formatted ? formatted : "");
    } else {
        // Without a unit the text is a whole number: 2.9 is shown as 2, while the record keeps
        // 2.9.
        std::snprintf(text, sizeof(text), "%ld", long(record.value));
    }
    // SetWindowText makes the edit field send EN_CHANGE before it returns. With the flag off, the
    // WM_COMMAND branch neither passes it on nor marks the text as typed.
    record.notifyChanges = FALSE;
    SetWindowText(record.edit, text);
    record.notifyChanges = TRUE;
}

// The typed value in internal units; false when it is unreadable or out of range, with the value to
// put back: the nearest bound, or for unreadable text the value the box holds.
bool ParseText(const UnitNumBoxRecord& record, double* value)
{
    char text[32] = "";
    GetWindowText(record.edit, text, sizeof(text));
    double parsed = 0.0;
    if (!UnitParse(text, record.unit, &parsed)) {
        *value = record.value;
        return false;
    }
    const double v = UnitToInternal(record.unit, record.resolution, parsed / record.scale);
    if (v < record.minimum / record.scale) {
        *value = record.minimum / record.scale;
        return false;
    }
    if (v > record.maximum / record.scale) {
        *value = record.maximum / record.scale;
        return false;
    }
    *value = v;
    return true;
}

void OnScroll(HWND window, UnitNumBoxRecord& record, int code, int count)
{
    switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN: {
        double v = record.value;
        // Text typed since the last step is newer than record.value, so the step starts from it.
        // If it cannot be used, ParseText still supplies a value to start from.
        if (record.modified) {
            ParseText(record, &v);
            record.modified = FALSE;
        }
        const bool up = code == SB_LINEUP;
        if (record.unit != 0) {
            UnitStepValue(record.unit, &v, record.step, count + 1, up, record.resolution, record.scale);
        } else {
            // A count of 0 means one step. With step 0.5, scale 1 and count 2 the value moves by
            // 1.5.
            const double amount = record.step * double(count + 1) * record.scale;
            v += up ? amount : -amount;
        }
        SetValue(record, v);
        if (record.notifyEachStep & 1)
            Notify(window, EN_CHANGE);
        // Each step restarts these 500 ms, so a quick series of steps gives one EN_CHANGE after
        // the last, or at SB_ENDSCROLL if that comes first. Bit 0 of notifyEachStep adds one for
        // each step.
        SetTimer(window, UnitNumBoxChangeTimer, 500, nullptr);
        break;
    }
    case SB_ENDSCROLL:
        KillTimer(window, UnitNumBoxChangeTimer);
        Notify(window, EN_CHANGE);
        break;
    default:
        KillTimer(window, UnitNumBoxChangeTimer);
        break;
    }
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Filters typed characters only. Ctrl combinations pass, so pasted text can still hold
    // anything, and ParseText has to cope with it when the field loses the focus.
    if (message == WM_CHAR && GetKeyState(VK_CONTROL) >= 0 && wParam != VK_BACK
        && !(wParam >= '0' && wParam <= '9')) {
        const UnitNumBoxRecord* record = RecordOf(GetParent(edit));
        const bool allowed = record
            && ((wParam == '.' && record->unit != 0) || (wParam == ',' && record->unit == 3)
                || (wParam == '-' && record->minimum < 0));
        if (!allowed) {
            MessageBeep(0);
            return 0;
        }
    }
    if (!IsWindow(edit) || !g_editProc)
        return 0;
    return CallWindowProc(g_editProc, edit, message, wParam, lParam);
}

LRESULT OnCreate(HWND window)
{
    UnitNumBoxRecord* record = new (std::nothrow) UnitNumBoxRecord;
    if (!record)
        return -1;
    RECT edit, arrows;
    Parts(window, &edit, &arrows);
    record->edit = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, edit.right - edit.left,
        edit.bottom - edit.top, window, HMENU(INT_PTR(UnitNumBoxEditId)),
        HINSTANCE(GetWindowLongPtr(window, GWLP_HINSTANCE)), nullptr);
    if (!record->edit) {
        // The record is not yet attached to the window, so it must be freed here; WM_DESTROY will
        // not find it.
        delete record;
        return -1;
    }
    if (CfgGet3DLook())
        SubclassControl3D(record->edit);
    if (HWND parent = GetParent(window))
        if (HFONT font = HFONT(SendMessage(parent, WM_GETFONT, 0, 0)))
            if (GetObjectType(font) == OBJ_FONT)
                SendMessage(record->edit, WM_SETFONT, WPARAM(font), 0);
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(record->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    // Keeping EditProc itself as the previous procedure would make it call itself without end.
    if (previous != &EditProc)
        g_editProc = previous;
    // Attached last: notifications the edit field sends while it is being set up find no record
    // and go to DefWindowProc.
    SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(record));
    return 0;
}

// Has the parent erase and redraw the control's area and one pixel around it. The area is looked
// up by control id, so the id should be unique in the parent.
void InvalidateInParent(HWND window)
{
    HWND parent = GetParent(window);
    if (!parent)
        return;
    RECT r;
    GetDlgItemRectInDialog(parent, GetDlgCtrlID(window), &r);
    InflateRect(&r, 1, 1);
    InvalidateRect(parent, &r, TRUE);
}

LRESULT CALLBACK UnitNumBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return OnCreate(window);
    // Messages also arrive before WM_CREATE and after WM_DESTROY; they get default handling, as
    // everything below uses the record.
    UnitNumBoxRecord* record = RecordOf(window);
    if (!record)
        return DefWindowProc(window, message, wParam, lParam);
    RECT edit, arrows;
    Parts(window, &edit, &arrows);
    const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    if (IsHidingMessage(message, wParam, lParam))
        InvalidateInParent(window);
    switch (message) {
    case WM_DESTROY:
        SetWindowLongPtr(window, 0, 0); // later messages find no record
        delete record;
        return 0;
    case WM_SETFOCUS:
        // The outer window does not keep the focus: it hands it to the edit field and selects the
        // text, so typing replaces the value.
        SetFocus(record->edit);
        SendMessage(record->edit, EM_SETSEL, 0, -1);
        return 0;
    case WM_ENABLE:
        EnableWindow(record->edit, BOOL(wParam));
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        SpinArrowsPaint(window, &arrows);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SpinArrowsMouseDown(window, point, &arrows, &record->spin);
        return 0;
    case WM_MOUSEMOVE:
        SpinArrowsMouseMove(window, window, point, &record->spin);
        return 0;
    case WM_LBUTTONUP:
    // Losing the mouse to a cancelled mode ends the arrows' tracking just as releasing the button
    // does.
    case WM_CANCELMODE:
        SpinArrowsMouseUp(window, window, &record->spin);
        return 0;
    case WM_TIMER:
        // Two kinds of timer arrive here. The change timer is killed on its first tick to make it
        // fire once; other ids belong to the arrows.
        if (wParam == UnitNumBoxChangeTimer) {
            KillTimer(window, UnitNumBoxChangeTimer);
            Notify(window, EN_CHANGE);
        } else {
            SpinArrowsTimer(window, window, wParam, &record->spin);
        }
        return 0;
    case WM_VSCROLL:
        OnScroll(window, *record, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SETFONT:
        return SendMessage(record->edit, WM_SETFONT, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_COMMAND:
        if (LOWORD(wParam) == UnitNumBoxEditId && HWND(lParam) == record->edit) {
            switch (HIWORD(wParam)) {
            case EN_SETFOCUS:
                if (record->notifyFocus)
                    Notify(window, EN_SETFOCUS);
                return 0;
            case EN_KILLFOCUS: {
                double v;
                // Unusable text is replaced before the parent hears of the lost focus, so the
                // parent finds a valid text. Usable text is left alone, and record.value catches
                // up at the next arrow step.
                if (!ParseText(*record, &v))
                    SetValue(*record, v);
                if (record->notifyFocus)
                    Notify(window, EN_KILLFOCUS);
                return 0;
            }
            case EN_CHANGE:
                // Changes during arrow tracking are not passed on here, because OnScroll sends its
                // own notifications.
                if (!Tracking(*record) && record->notifyChanges) {
                    Notify(window, EN_CHANGE);
                    record->modified = TRUE;
                }
                return 0;
            }
        }
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

// The argument is ignored: the class belongs to the library's resource instance, and
// UnregisterUnitNumBoxClass must name the same one to find it.
ATOM RegisterUnitNumBoxClass(HINSTANCE)
{
    WNDCLASS wc {};
    wc.style = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = UnitNumBoxProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = LibGetResourceInstance();
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc);
}

BOOL UnregisterUnitNumBoxClass(HINSTANCE)
{
    return UnregisterClass(kClassName, LibGetResourceInstance());
}

UnitNumBoxRecord* UnitNumBoxGetRecord(HWND window)
{
    char name[32] = "";
    GetClassName(window, name, sizeof(name));
    // The class is checked first, because the extra bytes of another kind of window would not hold
    // a record. Case is ignored, as Windows does for class names.
    return lstrcmpi(name, kClassName) == 0 ? RecordOf(window) : nullptr;
}
