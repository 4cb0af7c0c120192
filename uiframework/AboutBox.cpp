/*
 * Shows a modal dialog filled from the host's record and, once it has closed, carries out what a
 * double-click chose. The dialog procedure allocates its state on WM_INITDIALOG, keeps it in
 * DWLP_USER and frees it on WM_DESTROY, so messages outside that span find null there. Layout
 * fills the controls and shifts whatever lies below one whose height changes, so each step reads
 * positions afresh. The code passed to EndDialog brings the choice back to ShowAboutBox, which
 * acts on it when the window is gone.
 */
#include "uiframework/AboutBox.h"

#include <string>

#include "uiframework/CreditsList.h"
#include "uiframework/CreditsScreen.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/SystemInfoDialog.h"
#include "utilities/config.h"
#include "utilities/ctl3d.h"
#include "utilities/ioutils.h"
#include "utilities/libgdi.h"
#include "utilities/uiservices.h"
#include "utilities/winutils.h"

namespace {

constexpr int TextBytes = 1024;
// Total extra width of the centred line's control; half of it goes on each side of the text.
constexpr int CentredLinePadding = 10;

// What a box keeps for its life: the host's record and the 3D-look setting.
struct AboutState {
    // Borrowed from the caller of ShowAboutBox, whose record must stay valid until the modal call
    // returns.
    const AboutBoxInfo* info;
    BOOL use3D;
};

AboutState* StateOf(HWND box)
{
    return reinterpret_cast<AboutState*>(GetWindowLongPtr(box, DWLP_USER));
}

std::string LoadText(HINSTANCE instance, UINT id)
{
    // LoadString cuts longer texts to 255 characters. An id of 0 and a missing string both give an
    // empty text, which callers treat as absent.
    char buffer[256] = "";
    if (id == 0 || LoadString(instance, id, buffer, sizeof buffer) == 0)
        return {};
    return buffer;
}

// The strings first, first + 1, ... joined with the separator, none after a text that ends with a
// line break; at most the text buffer's size.
std::string JoinRun(HINSTANCE instance, UINT first, UINT count, const char* separator)
{
    std::string text;
    for (UINT i = 0; i < count; ++i) {
        std::string part = LoadText(instance, first + i);
        // With a blank as separator, "A", "B\n" and "C" become "A B\nC". An empty part still gets
        // its separator unless a line break stands before it.
        if (i > 0 && !text.empty() && text.back() != '\n')
            text += separator;
        text += part;
    }
    // Leaves room for the terminator: at most 1023 characters in 1024 bytes.
    if (text.size() >= size_t(TextBytes))
        text.resize(TextBytes - 1);
    return text;
}

RECT ControlRect(HWND box, int id)
{
    RECT rect {};
    GetDlgItemRectInDialog(box, id, &rect);
    return rect;
}

// Moves every child whose top lies below the line by dy, and makes the box dy taller.
void MoveBelow(HWND box, LONG line, int dy)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect = ControlRect(box, GetDlgCtrlID(child));
        if (rect.top > line)
            SetWindowPos(
                child, nullptr, rect.left, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window;
    GetWindowRect(box, &window);
    SetWindowPos(box, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + dy,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets the text and gives the control the height of the text wrapped at its width.
void FitText(HWND box, HDC dc, int id, const std::string& text)
{
    SetDlgItemText(box, id, text.c_str());
    RECT rect = ControlRect(box, id);
    // DT_CALCRECT draws nothing: it keeps this width and extends the bottom to fit the wrapped
    // text. The DC must hold the controls' font, or the height comes out wrong.
    RECT measure { 0, 0, rect.right - rect.left, 0 };
    DrawText(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK);
    // Negative when the text needs less room than the template gave. A control 16 high with text
    // 39 high gives 23, and everything below moves down by that.
    int d = (measure.bottom - measure.top) - (rect.bottom - rect.top);
    if (d == 0)
        return;
    SetWindowPos(GetDlgItem(box, id), nullptr, 0, 0, rect.right - rect.left, measure.bottom - measure.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveBelow(box, rect.top, d);
}

// Hides the control and takes up the room to the next one.
void HideAndClose(HWND box, int id, int nextId)
{
    RECT rect = ControlRect(box, id);
    RECT next = ControlRect(box, nextId);
    ShowWindow(GetDlgItem(box, id), SW_HIDE);
    // With tops at 80 and 104, everything below 80 moves up by 24, so the next control lands where
    // the hidden one stood.
    MoveBelow(box, rect.top, -(next.top - rect.top));
}

// Sent synchronously, so the owner has handled it before the box goes on. The value is the host's
// own, except for the 0 sent on destruction.
void Notify(const AboutBoxInfo& info, HWND box, LPARAM value)
{
    if (info.owner)
        SendMessage(info.owner, WM_ABOUTBOX_NOTIFY, WPARAM(box), value);
}

void Layout(HWND box, const AboutBoxInfo& info)
{
    HDC dc = GetDC(box);
    // FitText and the centred line measure with this DC, so it needs the dialog font, which a
    // fresh DC does not have.
    HGDIOBJ oldFont
        = SelectObject(dc, GetDialogFont() ? HGDIOBJ(GetDialogFont()) : GetStockObject(DEFAULT_GUI_FONT));
    Notify(info, box, info.userValue);

    char format[256] = "", caption[512] = "";
    // The template's caption is itself the format, so it has to be read before the finished
    // caption replaces it.
    GetWindowText(box, format, sizeof format);
    std::string argument = LoadText(info.stringInstance, info.captionArgumentId);
    wsprintf(caption, format, argument.c_str());
    SetWindowText(box, caption);

    if (HICON icon = LoadIcon(info.iconInstance, MAKEINTRESOURCE(LOWORD(info.iconId))))
        SendDlgItemMessage(box, IDC_ABOUT_ICON, STM_SETICON, WPARAM(icon), 0);
    SetDlgItemText(box, IDC_ABOUT_PRODUCT, LoadText(info.stringInstance, info.productId).c_str());
    std::string version = LoadText(info.stringInstance, info.alternateVersionId);
    if (version.empty())
        version = LoadText(info.stringInstance, info.versionId);
    SetDlgItemText(box, IDC_ABOUT_VERSION, version.c_str());

    if (info.lineCount != 0)
        FitText(
            box, dc, IDC_ABOUT_LINES, JoinRun(info.stringInstance, info.firstLineId, info.lineCount, "\n"));
    if (info.noteCount != 0)
        FitText(
            box, dc, IDC_ABOUT_NOTES, JoinRun(info.stringInstance, info.firstNoteId, info.noteCount, " "));
    else
        HideAndClose(box, IDC_ABOUT_NOTES, IDC_ABOUT_USER);

    char user[TextBytes] = "";
    CfgFormatAboutUserLine(user, TextBytes);
    SetDlgItemText(box, IDC_ABOUT_USER, user);

    std::string centred = LoadText(info.stringInstance, info.centredLineId);
    if (!centred.empty()) {
        SetDlgItemText(box, IDC_ABOUT_CENTRED, centred.c_str());
        SIZE extent {};
        GetTextExtentPoint32(dc, centred.c_str(), int(centred.size()), &extent);
        RECT rect = ControlRect(box, IDC_ABOUT_CENTRED);
        // For a control from 20 to 220 and a text 90 wide, left is 240 - 90 halved, less 5, or 70.
        // The width of 100 then ends at 170, keeping the middle at 120.
        int left = (rect.left + rect.right - extent.cx) / 2 - CentredLinePadding / 2;
        SetWindowPos(GetDlgItem(box, IDC_ABOUT_CENTRED), nullptr, left, rect.top,
            extent.cx + CentredLinePadding, rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // Only hidden: unlike the notes and the extra text, this line keeps its room.
        ShowWindow(GetDlgItem(box, IDC_ABOUT_CENTRED), SW_HIDE);
    }

    if (info.extraText && *info.extraText)
        FitText(box, dc, IDC_ABOUT_EXTRA, info.extraText);
    else
        HideAndClose(box, IDC_ABOUT_EXTRA, IDC_ABOUT_FREE_SPACE);

    char freeFormat[256] = "", freeText[512] = "";
    GetDlgItemText(box, IDC_ABOUT_FREE_SPACE, freeFormat, sizeof freeFormat);
    char drive = 0;
    ULONGLONG freeBytes = GetDiskFreeBytes(info.freeSpacePath, &drive);
    // Kilobytes as a 32-bit count, enough for drives up to 4 terabytes.
    wsprintf(freeText, freeFormat, UINT(freeBytes / 1024), drive);
    SetDlgItemText(box, IDC_ABOUT_FREE_SPACE, freeText);

    // The DC gets its own font back before it is released.
    SelectObject(dc, oldFont);
    ReleaseDC(box, dc);
}

// The first child, in z-order, with one of the two ids whose rectangle holds the screen point.
HWND ChildAt(HWND box, POINT screenPoint)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        RECT rect;
        GetWindowRect(child, &rect);
        if ((id == IDC_ABOUT_ICON || id == IDC_ABOUT_CREDITS) && PtInRect(&rect, screenPoint))
            return child;
    }
    return nullptr;
}

INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = new AboutState { reinterpret_cast<const AboutBoxInfo*>(lParam), CfgGet3DLook() };
        // Stored before the font and layout calls, because these can send messages back to this
        // procedure that look up the state.
        SetWindowLongPtr(box, DWLP_USER, LONG_PTR(state));
        SetDialogFontOnChildren(box, state->use3D);
        Layout(box, *state->info);
        // Centred last, since Layout changes the height of the box.
        CenterWindowOnParent(box);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(box, 0);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_ABOUT_SYSTEM_INFO) {
            if (AboutState* state = StateOf(box)) {
                // The owner hears from the box both before and after the nested dialog.
                Notify(*state->info, box, state->info->userValue);
                ShowSystemInfo(box, state->use3D, state->info->userValue);
                Notify(*state->info, box, state->info->userValue);
            }
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDBLCLK: {
        AboutState* state = StateOf(box);
        // The casts to short keep the sign of the packed coordinates, so 0xFFFB is read as -5.
        POINT point { short(LOWORD(lParam)), short(HIWORD(lParam)) };
        ClientToScreen(box, &point);
        HWND child = state ? ChildAt(box, point) : nullptr;
        if (!child)
            return TRUE;
        // An icon without a callback falls through to the credits. If their list can't be
        // prepared, the box stays open.
        if (GetDlgCtrlID(child) == IDC_ABOUT_ICON && state->info->callback)
            EndDialog(box, IDC_ABOUT_ICON);
        else if (PrepareCreditsList())
            EndDialog(box, IDC_ABOUT_CREDITS);
        return TRUE;
    }
    case WM_DESTROY: {
        if (HICON icon = HICON(SendDlgItemMessage(box, IDC_ABOUT_ICON, STM_SETICON, 0, 0)))
            DestroyIcon(icon);
        AboutState* state = StateOf(box);
        // Cleared before the owner is notified, so a message arriving from here on finds no state
        // instead of one about to be deleted.
        SetWindowLongPtr(box, DWLP_USER, 0);
        if (state)
            Notify(*state->info, box, 0);
        delete state;
        return FALSE;
    }
    default:
        // The control colour messages are numbered consecutively, and a dialog procedure returns
        // their brush directly as its result.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            AboutState* state = StateOf(box);
            return INT_PTR(CtlColor3D(message, wParam, lParam, state ? state->use3D : FALSE));
        }
        return FALSE;
    }
}

} // namespace

int ShowAboutBox(const AboutBoxInfo* info)
{
    if (!info)
        return 1;
    INT_PTR result = DialogBoxParam(
        LibGetResourceInstance(), MAKEINTRESOURCE(IDD_ABOUT_BOX), info->owner, &AboutProc, LPARAM(info));
    // A plain close gives 0 and a failed creation -1; neither matches, so nothing more runs.
    if (result == IDC_ABOUT_ICON && info->callback)
        info->callback();
    else if (result == IDC_ABOUT_CREDITS)
        ShowCreditsScreen(info->owner);
    return 1;
}
