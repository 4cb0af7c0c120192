/*
 * Implements a small push button window class that shows an arrow, with or without text, and
 * reports to its parent by WM_COMMAND. The window's extra bytes hold its kind, which selects the
 * arrow, the text and whether the command goes out on press or on release. Mouse capture together
 * with g_pressed tracks a press, and painting derives the pressed look from both.
 */
#include "uiframework/MoreButton.h"

#include "platform/win32.h"
#include "utilities/draw3d.h"
#include "utilities/uiservices.h"

namespace {

constexpr char kClassName[] = "PLM60_MoreBtn";

// Shared by all more buttons: only one can hold the capture.
bool g_pressed = false;

void SendCommand(HWND button)
{
    SendMessage(GetParent(button), WM_COMMAND, WPARAM(GetDlgCtrlID(button)), LPARAM(button));
}

void RepaintNow(HWND button)
{
    InvalidateRect(button, nullptr, TRUE);
    UpdateWindow(button);
}

UINT ArrowLook(LONG kind)
{
    // Only the low three bits select the arrow; a value that matches no direction yields no arrow
    // bits.
    switch (kind & 7) {
    case MOREBTN_UP:
        return Look3DArrowUp;
    case MOREBTN_DOWN:
        return Look3DArrowDown;
    case MOREBTN_LEFT:
        return Look3DArrowLeft;
    case MOREBTN_RIGHT:
        return Look3DArrowRight;
    }
    return 0;
}

void Paint(HWND button)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    RECT client;
    GetClientRect(button, &client);
    const LONG kind = GetWindowLong(button, 0);
    UINT look = ArrowLook(kind) | Look3DMono;
    // The flag is shared, so the capture test is what ties the pressed look to this one button.
    if (GetCapture() == button && g_pressed)
        look |= Look3DPressed;
    else if (!IsWindowEnabled(button))
        look |= Look3DDisabled;
    if (kind & MOREBTN_TEXT) {
        // Holds 78 characters and the terminator; longer window text is cut.
        char text[79] = "";
        GetWindowText(button, text, sizeof(text));
        Draw3DTextButton(dc, &client, look, text);
    } else {
        Draw3DButton(dc, &client, look);
    }
    if (GetFocus() == button && !(look & (Look3DPressed | Look3DDisabled))) {
        // A client area 20 wide and 16 high gives the focus rectangle (2, 2, 17, 13), inside the
        // button's border.
        RECT focus = { 2, 2, client.right - 3, client.bottom - 3 };
        DrawFocusRect(dc, &focus);
    }
    EndPaint(button, &paint);
}

// The end of a press: capture released, the pressed look gone, and the command when asked.
void EndPress(HWND button, LPARAM lParam, bool command)
{
    // A button that sent its command on press has already released the capture, so the button-up
    // that follows stops here and sends no second command.
    if (GetCapture() != button)
        return;
    ReleaseCapture();
    const bool wasPressed = g_pressed;
    g_pressed = false;
    // If the pointer had been dragged outside, the button was already drawn raised and needs no
    // repaint.
    if (wasPressed)
        RepaintNow(button);
    if (command) {
        RECT client;
        GetClientRect(button, &client);
        const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        if (PtInRect(&client, point))
            SendCommand(button);
    }
}

LRESULT CALLBACK MoreBtnProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLong(button, 0, MOREBTN_UP);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(button, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(button);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            SendCommand(button);
            RepaintNow(button);
        }
        return 0;
    case WM_LBUTTONDOWN:
        g_pressed = true;
        SetFocus(button);
        SetCapture(button);
        if (GetWindowLong(button, 0) & MOREBTN_ON_PRESS) {
            RepaintNow(button);
            SendCommand(button);
            // Once the capture is gone the repaint below draws the button raised, even though
            // g_pressed is still true; for other kinds that same repaint shows it pressed.
            ReleaseCapture();
        }
        RepaintNow(button);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == button) {
            RECT client;
            GetClientRect(button, &client);
            const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            // While captured, the pointer can be left of or above the button, so the coordinates
            // must be read as signed values.
            const bool inside = PtInRect(&client, point) != 0;
            if (inside != g_pressed) {
                g_pressed = inside;
                RepaintNow(button);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        EndPress(button, lParam, true);
        return 0;
    case WM_CANCELMODE:
        EndPress(button, lParam, false);
        return 0;
    }
    return DefWindowProc(button, message, wParam, lParam);
}

} // namespace

ATOM RegisterMoreBtnClass(HINSTANCE)
{
    WNDCLASS wc {};
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = MoreBtnProc;
    // Room for the LONG kind that is read and written at offset 0.
    wc.cbWndExtra = 4;
    wc.hInstance = LibGetResourceInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(INT_PTR(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc);
}

BOOL UnregisterMoreBtnClass(HINSTANCE)
{
    // The instance must be the one used at registration, which also ignored its parameter.
    return UnregisterClass(kClassName, LibGetResourceInstance());
}

void MoreBtnSetKind(HWND button, LONG kind)
{
    // The whole kind is replaced, so the caller has to pass the direction and the option bits
    // together.
    SetWindowLong(button, 0, kind);
    RepaintNow(button);
}
