// ChooseColor: cells of basic and custom colours to click, the red, green and blue values as
// numbers, a sample of the colour chosen.
#include <algorithm>
#include <string>

#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/CommonDialogError.h"
#include "platform/comdlg/TemplateBuilder.h"
#include "platform/kernel/kernel.h"
#include "platform/raster/raster.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // 8 * 6 = 48 basic cells and 8 * 2 = 16 custom ones. The caller's lpCustColors must therefore
    // hold 16 entries.
    constexpr int Columns = 8;
    constexpr int BasicRows = 6;
    constexpr int CustomRows = 2;
    // Cells in dialog units: the basic ones from the top, the custom ones below.
    constexpr int CellLeft = 6, CellTop = 14, CellWidth = 16, CellHeight = 12, CustomTop = 104;

    // Row by row from the left, in the order CellRect places the cells; an entry's index is its
    // cell number.
    const COLORREF basicColors[BasicRows * Columns] = {
        RGB(255, 128, 128),
        RGB(255, 255, 128),
        RGB(128, 255, 128),
        RGB(0, 255, 128),
        RGB(128, 255, 255),
        RGB(0, 128, 255),
        RGB(255, 128, 192),
        RGB(255, 128, 255),
        RGB(255, 0, 0),
        RGB(255, 255, 0),
        RGB(128, 255, 0),
        RGB(0, 255, 64),
        RGB(0, 255, 255),
        RGB(0, 128, 192),
        RGB(128, 128, 192),
        RGB(255, 0, 255),
        RGB(128, 64, 64),
        RGB(255, 128, 64),
        RGB(0, 255, 0),
        RGB(0, 128, 128),
        RGB(0, 64, 128),
        RGB(128, 128, 255),
        RGB(128, 0, 64),
        RGB(255, 0, 128),
        RGB(128, 0, 0),
        RGB(255, 128, 0),
        RGB(0, 128, 0),
        RGB(0, 128, 64),
        RGB(0, 0, 255),
        RGB(0, 0, 160),
        RGB(128, 0, 128),
        RGB(128, 0, 255),
        RGB(64, 0, 0),
        RGB(128, 64, 0),
        RGB(0, 64, 0),
        RGB(0, 64, 64),
        RGB(0, 0, 128),
        RGB(0, 0, 64),
        RGB(64, 0, 64),
        RGB(64, 0, 128),
        RGB(0, 0, 0),
        RGB(128, 128, 0),
        RGB(128, 128, 64),
        RGB(128, 128, 128),
        RGB(64, 128, 128),
        RGB(192, 192, 192),
        RGB(64, 64, 64),
        RGB(255, 255, 255),
    };

    // State of one run of the dialog. It lives on ChooseColor's stack and borrows the caller's
    // CHOOSECOLOR, so it is valid only while the modal dialog runs.
    struct ColorState {
        CHOOSECOLOR* cc;
        COLORREF current = 0;
        // Slot the next added colour goes to; it starts at 0 in each run.
        int nextCustom = 0;
        // Set while ShowValues fills the fields, so that the EN_CHANGE messages this causes are
        // not taken for typing.
        bool updating = false;
    };

    // Null until WM_INITDIALOG has stored the pointer; ColorProc leaves messages that arrive
    // earlier unhandled.
    ColorState* StateOf(HWND dialog)
    {
        return reinterpret_cast<ColorState*>(GetWindowLongPtr(dialog, DWLP_USER));
    }

    // Cell i (basic ones first, then custom ones) in client pixels.
    RECT CellRect(HWND dialog, int i)
    {
        bool custom = i >= BasicRows * Columns;
        // For example, i = 50 is custom cell n = 2: left 6 + 2 * 16 = 38, top 104, and with the
        // gap of 3 taken off, right 51 and bottom 113.
        int n = custom ? i - BasicRows * Columns : i;
        int top = custom ? CustomTop : CellTop;
        RECT r { CellLeft + (n % Columns) * CellWidth, top + (n / Columns) * CellHeight, 0, 0 };
        r.right = r.left + CellWidth - 3;
        r.bottom = r.top + CellHeight - 3;
        // Turns dialog units into pixels, so it has to come after the arithmetic above.
        MapDialogRect(dialog, &r);
        return r;
    }

    RECT SampleRect(HWND dialog)
    {
        RECT r { 146, 14, 206, 44 };
        MapDialogRect(dialog, &r);
        return r;
    }

    COLORREF CellColor(const ColorState& s, int i)
    {
        if (i < BasicRows * Columns)
            return basicColors[i];
        // Without a caller's array the custom cells show white, and clicking one picks white.
        return s.cc->lpCustColors ? s.cc->lpCustColors[i - BasicRows * Columns] : RGB(255, 255, 255);
    }

    void ShowValues(HWND dialog, ColorState& s)
    {
        // SetDlgItemInt sends EN_CHANGE before it returns. Unguarded, with the fields at 0, 0, 0
        // and current at (255, 128, 0), setting red would make ReadValues turn current into (255,
        // 0, 0), and green would then be filled with 0.
        s.updating = true;
        SetDlgItemInt(dialog, COLOR_RED, GetRValue(s.current), FALSE);
        SetDlgItemInt(dialog, COLOR_GREEN, GetGValue(s.current), FALSE);
        SetDlgItemInt(dialog, COLOR_BLUE, GetBValue(s.current), FALSE);
        s.updating = false;
        RECT sample = SampleRect(dialog);
        InvalidateRect(dialog, &sample, TRUE);
    }

    void ReadValues(HWND dialog, ColorState& s)
    {
        auto value = [&](int id) {
            BOOL ok = FALSE;
            UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
            // An empty or unreadable field counts as 0 and a value above 255 as 255, so 300 gives
            // 255. The field itself keeps what was typed.
            return BYTE(ok ? std::min<UINT>(v, 255) : 0);
        };
        s.current = RGB(value(COLOR_RED), value(COLOR_GREEN), value(COLOR_BLUE));
        RECT sample = SampleRect(dialog);
        InvalidateRect(dialog, &sample, TRUE);
    }

    void Paint(HWND dialog, ColorState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        for (int i = 0; i < (BasicRows + CustomRows) * Columns; ++i) {
            RECT r = CellRect(dialog, i);
            RECT edge = r;
            // BF_ADJUST shrinks edge to the area inside the border, so the fill leaves the border
            // visible; r keeps the full cell for the frame below.
            DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            HBRUSH brush = CreateSolidBrush(CellColor(s, i));
            FillRect(dc, &edge, brush);
            DeleteObject(brush);
            // Only a basic cell is marked as the current colour. The frame lies one pixel outside
            // the cell, in the gap between cells.
            if (CellColor(s, i) == s.current && i < BasicRows * Columns) {
                RECT focus = r;
                InflateRect(&focus, 1, 1);
                FrameRect(dc, &focus, HBRUSH(GetStockObject(BLACK_BRUSH)));
            }
        }
        RECT sample = SampleRect(dialog);
        DrawEdge(dc, &sample, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH brush = CreateSolidBrush(s.current);
        FillRect(dc, &sample, brush);
        DeleteObject(brush);
        EndPaint(dialog, &ps);
    }

    void Click(HWND dialog, ColorState& s, POINT point)
    {
        for (int i = 0; i < (BasicRows + CustomRows) * Columns; ++i) {
            RECT r = CellRect(dialog, i);
            // Cells do not overlap, so the first hit is the only one; a click in a gap changes
            // nothing.
            if (PtInRect(&r, point)) {
                s.current = CellColor(s, i);
                ShowValues(dialog, s);
                // ShowValues refreshes only the sample; the whole dialog is redrawn so that the
                // frame moves from the old cell to the new one.
                InvalidateRect(dialog, nullptr, TRUE);
                return;
            }
        }
    }

    INT_PTR CALLBACK ColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // WM_INITDIALOG carries the pointer ChooseColor passed; later messages find it in the
        // window.
        ColorState* state
            = message == WM_INITDIALOG ? reinterpret_cast<ColorState*>(lParam) : StateOf(dialog);
        if (!state)
            return FALSE;
        ColorState& s = *state;
        // The hook sees a message first, and a non-zero answer ends its handling. WM_INITDIALOG is
        // the exception: the hook gets the CHOOSECOLOR in lParam, and the set-up below runs
        // whatever it answers.
        if ((s.cc->Flags & CC_ENABLEHOOK) && s.cc->lpfnHook
            && s.cc->lpfnHook(dialog, message, wParam, message == WM_INITDIALOG ? LPARAM(s.cc) : lParam)
            && message != WM_INITDIALOG)
            return TRUE;
        switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtr(dialog, DWLP_USER, LONG_PTR(&s));
            // The mask clears the top byte, which RGB leaves at zero; otherwise the comparison
            // with the basic colours in Paint could not match.
            s.current = (s.cc->Flags & CC_RGBINIT) ? (s.cc->rgbResult & 0xFFFFFF) : 0;
            ShowValues(dialog, s);
            if (!(s.cc->Flags & CC_SHOWHELP))
                ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
            return TRUE;
        case WM_PAINT:
            Paint(dialog, s);
            return TRUE;
        case WM_LBUTTONDOWN:
            Click(dialog, s, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case COLOR_RED:
            case COLOR_GREEN:
            case COLOR_BLUE:
                if (HIWORD(wParam) == EN_CHANGE && !s.updating)
                    ReadValues(dialog, s);
                return TRUE;
            case COLOR_ADD:
                if (s.cc->lpCustColors) {
                    // Written straight into the caller's array, so Cancel does not take it back.
                    // After slot 15 the next is (15 + 1) % 16 = 0, which overwrites the first.
                    s.cc->lpCustColors[s.nextCustom] = s.current;
                    s.nextCustom = (s.nextCustom + 1) % (CustomRows * Columns);
                    InvalidateRect(dialog, nullptr, TRUE);
                }
                return TRUE;
            case IDOK:
                ReadValues(dialog, s);
                // The caller's rgbResult changes only here, so cancelling leaves it as it was.
                s.cc->rgbResult = s.current;
                EndDialog(dialog, IDOK);
                return TRUE;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    }

    // Positions are in dialog units and must leave the cell and sample areas free: the custom
    // cells end at 104 + 2 * 12 = 128, above the button at 134. The red, green and blue labels
    // stand right before their fields, so that a label's mnemonic moves the focus to its field.
    // The caller frees the returned block.
    HGLOBAL ColorTemplate()
    {
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 216, 154, "Colour");
        t.Add({ "Static", "&Basic colours:", -1, SS_LEFT, 6, 4, 120, 8 });
        t.Add({ "Static", "&Custom colours:", -1, SS_LEFT, 6, 94, 120, 8 });
        t.Add({ "Static", "&Red:", -1, SS_LEFT, 146, 54, 26, 8 });
        t.Add({ "Edit", "", COLOR_RED, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 176, 52, 30, 12 });
        t.Add({ "Static", "&Green:", -1, SS_LEFT, 146, 70, 26, 8 });
        t.Add({ "Edit", "", COLOR_GREEN, ES_NUMBER | WS_BORDER | WS_TABSTOP, 176, 68, 30, 12 });
        t.Add({ "Static", "Bl&ue:", -1, SS_LEFT, 146, 86, 26, 8 });
        t.Add({ "Edit", "", COLOR_BLUE, ES_NUMBER | WS_BORDER | WS_TABSTOP, 176, 84, 30, 12 });
        t.Add({ "Button", "&Add to Custom Colours", COLOR_ADD, BS_PUSHBUTTON | WS_TABSTOP, 6, 134, 130, 14 });
        t.Add({ "Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 146, 104, 60, 14 });
        t.Add({ "Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 146, 120, 60, 14 });
        t.Add({ "Button", "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, 146, 136, 60, 14 });
        return t.Build();
    }

} // namespace

} // namespace platform

BOOL ChooseColor(LPCHOOSECOLOR cc)
{
    using namespace platform;
    // Clears an earlier error, so that FALSE with error 0 means the user cancelled.
    SetCommonDialogError(0);
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLOR)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    HGLOBAL block = ColorTemplate();
    if (!block) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    ColorState state { cc };
    // Returns only once the dialog has closed, so state and the locked block outlive its use; the
    // block is unlocked and freed after that.
    INT_PTR result = DialogBoxIndirectParam(
        nullptr, static_cast<LPCDLGTEMPLATE>(GlobalLock(block)), cc->hwndOwner, ColorProc, LPARAM(&state));
    GlobalUnlock(block);
    GlobalFree(block);
    // -1 means the dialog could not be run. Cancelling gives IDCANCEL instead, which returns FALSE
    // with the error still 0.
    if (result == -1)
        SetCommonDialogError(CDERR_DIALOGFAILURE);
    return result == IDOK;
}
