/*
 * Runs a modal dialog whose combo box index is the category number and whose list shows that
 * category's lines. Saving drives the same controls: it selects each category in turn and reads
 * the rows back from the list, then restores the one that was shown. The dialog's state is a heap
 * copy kept in its user data from WM_INITDIALOG until WM_DESTROY.
 */
#include "uiframework/SystemInfoDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "uiframework/FrameworkIds.h"
#include "uiframework/SystemInfoLines.h"
#include "utilities/config.h"
#include "utilities/ctl3d.h"
#include "utilities/help.h"
#include "utilities/libgdi.h"
#include "utilities/loadstr.h"
#include "utilities/uiservices.h"
#include "utilities/waitcur.h"
#include "utilities/winutils.h"

namespace {

// A longer row is left out of the report whole, not cut short.
constexpr size_t LongestReportLine = 260;

struct SystemInfoState {
    BOOL use3D;
    LPARAM userValue;
};

// Null before WM_INITDIALOG has stored the state and again after WM_DESTROY has cleared it, so
// callers must check.
SystemInfoState* StateOf(HWND dialog)
{
    return reinterpret_cast<SystemInfoState*>(GetWindowLongPtr(dialog, DWLP_USER));
}

void Notify(HWND dialog, LPARAM value)
{
    if (HWND parent = GetParent(dialog))
        SendMessage(parent, WM_ABOUTBOX_NOTIFY, WPARAM(dialog), value);
}

// The pixel width a line needs in the list: its part after the last tab stop's tab, the margin,
// and the last tab stop's position.
int LineWidth(HDC dc, const std::string& line, const std::vector<int>& tabStops, int fourUnits)
{
    size_t start = 0;
    for (size_t n = 0; n < tabStops.size(); ++n) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            start = line.size();
            break;
        }
        start = tab + 1;
    }
    SIZE extent { 0, 0 };
    std::string tail = line.substr(std::min(start, line.size()));
    GetTextExtentPoint32(dc, tail.c_str(), int(tail.size()), &extent);
    int lastStop = tabStops.empty() ? 0 : tabStops.back();
    return int(extent.cx) + 2 + lastStop * fourUnits / 4;
}

void FillList(HWND dialog, int category)
{
    HWND list = GetDlgItem(dialog, IDC_SYSINFO_LIST);
    const SystemInfoCategory& info = SystemInfoCategoryOf(category);
    WaitCursorBegin();
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    std::vector<int> stops = info.tabStops;
    SendMessage(list, LB_SETTABSTOPS, WPARAM(stops.size()), LPARAM(stops.data()));

    SIZE units { 0, 0 };
    GetDialogUnits(&units);
    HDC dc = GetDC(list);
    // Text is measured in the list's own font, since the extents would otherwise not match what it
    // draws. The old font goes back before the DC is released.
    HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessage(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    auto add = [&](const std::string& line) {
        // LB_ADDSTRING lets a list with the sort style order the rows, while LB_INSERTSTRING at -1
        // appends them as they come. A category with a header therefore gets it last, at index 0,
        // where sorting cannot move it.
        SendMessage(list, info.header ? LB_ADDSTRING : LB_INSERTSTRING, info.header ? 0 : WPARAM(-1),
            LPARAM(line.c_str()));
        widest = std::max(widest, LineWidth(dc, line, info.tabStops, units.cx));
        WaitCursorStep();
    };
    SystemInfoLines(category, add);
    if (info.header) {
        std::string header = LoadStringRing(info.header);
        SendMessage(list, LB_INSERTSTRING, 0, LPARAM(header.c_str()));
        widest = std::max(widest, LineWidth(dc, header, info.tabStops, units.cx));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);

    SendMessage(list, LB_SETHORIZONTALEXTENT, WPARAM(widest), 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not repaint what changed meanwhile, so the list is invalidated
    // too.
    InvalidateRect(list, nullptr, TRUE);
    WaitCursorEnd();
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so the list has to be filled here explicitly.
void SelectCategory(HWND dialog, int category)
{
    SendDlgItemMessage(dialog, IDC_SYSINFO_CATEGORY, CB_SETCURSEL, WPARAM(category), 0);
    FillList(dialog, category);
}

// A short write counts as a failure, just as an error result does.
bool WriteText(HMMIO file, const std::string& text)
{
    return mmioWrite(file, text.data(), LONG(text.size())) == LONG(text.size());
}

// Every category in turn, from the list as it shows it; false when a write failed.
bool WriteReport(HWND dialog, HMMIO file)
{
    HWND list = GetDlgItem(dialog, IDC_SYSINFO_LIST);
    for (int category = 0; category < SystemInfoCategoryCount; ++category) {
        SelectCategory(dialog, category);
        std::string name = LoadStringRing(IDS_SYSINFO_CATEGORY_FIRST + category);
        std::string section = name + "\r\n" + std::string(name.size(), '-') + "\r\n";
        int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            LRESULT length = SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0);
            if (length < 0 || size_t(length) > LongestReportLine)
                continue;
            // LB_GETTEXT also writes a terminating null, which needs the extra byte; the resize
            // below drops it again.
            std::string line(size_t(length) + 1, '\0');
            SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(line.data()));
            line.resize(std::strlen(line.c_str()));
            section += line + "\r\n";
        }
        section += "\r\n\r\n";
        if (!WriteText(file, section))
            return false;
    }
    return true;
}

void SaveReport(HWND dialog)
{
    // Redraw is off for the whole dialog because writing the report runs every category through
    // the visible list.
    SendMessage(dialog, WM_SETREDRAW, FALSE, 0);
    std::string path = SystemInfoReportPath();
    // Written beside the report and put in its place only when whole, so a failure keeps the old one.
    std::string temporary = path + ".new";
    int shown = int(SendDlgItemMessage(dialog, IDC_SYSINFO_CATEGORY, CB_GETCURSEL, 0, 0));
    UINT outcome = IDS_SYSINFO_NOT_SAVED;
    HMMIO file = mmioOpen(temporary.data(), nullptr, MMIO_CREATE | MMIO_WRITE);
    if (file) {
        bool written = WriteReport(dialog, file);
        // The close stands first so that it runs even after a failed write, and its own failure
        // also counts. The file has to be closed before it can be moved or deleted.
        written = mmioClose(file, 0) == MMSYSERR_NOERROR && written;
        if (written && MoveFileEx(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
            outcome = IDS_SYSINFO_SAVED;
        else
            DeleteFile(temporary.c_str());
        // Writing leaves the last category it reached in the list. CB_GETCURSEL gives -1 for no
        // selection, which becomes category 0.
        SelectCategory(dialog, std::max(shown, 0));
    }
    SendMessage(dialog, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(dialog, nullptr, TRUE);

    char format[256];
    std::snprintf(format, sizeof format, "%s", LoadStringRing(outcome));
    char text[1024];
    std::snprintf(text, sizeof text, format, path.c_str());
    char caption[80] = "";
    GetWindowText(dialog, caption, sizeof caption);
    MessageBox(dialog, text, caption, MB_OK | MB_ICONINFORMATION);
}

LPCSTR HelpFile(char* buffer, int size)
{
    GetHelpFilePath(buffer, size);
    return buffer;
}

INT_PTR CALLBACK SystemInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The dialog owns this copy, and WM_DESTROY deletes it.
        auto* state = new SystemInfoState(*reinterpret_cast<const SystemInfoState*>(lParam));
        SetWindowLongPtr(dialog, DWLP_USER, LONG_PTR(state));
        Notify(dialog, state->userValue);
        SetDialogFontOnChildren(dialog, state->use3D);
        HWND box = GetDlgItem(dialog, IDC_SYSINFO_CATEGORY);
        // Names go in by category number because the index of the selected entry is later used as
        // the category.
        for (int category = 0; category < SystemInfoCategoryCount; ++category)
            SendMessage(box, CB_ADDSTRING, 0, LPARAM(LoadStringRing(IDS_SYSINFO_CATEGORY_FIRST + category)));
        SelectCategory(dialog, 0);
        CenterWindowOnParent(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SYSINFO_CATEGORY:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                int category = int(SendMessage(HWND(lParam), CB_GETCURSEL, 0, 0));
                if (category >= 0)
                    FillList(dialog, category);
            }
            return TRUE;
        case IDC_SYSINFO_SAVE:
            SaveReport(dialog);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // The parent is told while the dialog's handle is still valid, before EndDialog starts
            // the closing.
            Notify(dialog, 0);
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    case WM_HELP: {
        char file[MAX_PATH];
        return HelpOnContextHelp(LibGetResourceInstance(), HelpFile(file, sizeof file), nullptr,
            reinterpret_cast<const HELPINFO*>(lParam), IDD_SYSTEM_INFO);
    }
    case WM_CONTEXTMENU: {
        char file[MAX_PATH];
        // Screen coordinates are signed: left of the primary monitor a low word of 0xFFF6 means
        // -10, which the cast to short preserves.
        POINT point { short(LOWORD(lParam)), short(HIWORD(lParam)) };
        return HelpOnContextMenu(
            LibGetResourceInstance(), HelpFile(file, sizeof file), HWND(wParam), point, IDD_SYSTEM_INFO);
    }
    case WM_DESTROY: {
        delete StateOf(dialog);
        SetWindowLongPtr(dialog, DWLP_USER, 0);
        return FALSE;
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            SystemInfoState* state = StateOf(dialog);
            // Colour messages are answered with the procedure's return value itself, not through
            // DWLP_MSGRESULT. They can arrive while there is no state, and then count as not 3D.
            return INT_PTR(CtlColor3D(message, wParam, lParam, state ? state->use3D : FALSE));
        }
        return FALSE;
    }
}

} // namespace

// No separator is put in, so the configuration directory must already end with one.
std::string SystemInfoReportPath()
{
    char directory[MAX_PATH] = "";
    CfgGetConfigDir(directory, sizeof directory);
    return std::string(directory) + "sysinfo.txt";
}

int ShowSystemInfo(HWND parent, BOOL use3D, LPARAM userValue)
{
    // A local is enough here, since DialogBoxParam returns only after the dialog has closed. Its
    // result is dropped, so OK and Cancel look the same to the caller.
    SystemInfoState parameter { use3D, userValue };
    DialogBoxParam(LibGetResourceInstance(), MAKEINTRESOURCE(IDD_SYSTEM_INFO), parent, &SystemInfoProc,
        LPARAM(&parameter));
    return 1;
}
