// ChooseFont: the faces of the font list (fixed-pitch ones alone when asked), four styles, the
// sizes within the limits, and a sample in the font chosen.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/CommonDialogError.h"
#include "platform/comdlg/TemplateBuilder.h"
#include "platform/kernel/kernel.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // Point sizes in ascending order. FillSizes drops those outside the caller's limits and may
    // add one more, so the list on screen can differ from this one.
    const int standardSizes[] = { 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72 };
    // The position doubles as a style code: 1 stands for italic and 2 for bold, so 3 is both.
    // Initialise builds that number and Chosen takes it apart, and both depend on this order.
    const char* const styleNames[] = { "Regular", "Italic", "Bold", "Bold Italic" };

    struct Face {
        std::string name;
        BYTE charSet;
        BYTE pitchAndFamily;
    };

    // Lives on the stack of ChooseFont while the modal dialog runs. Positions in faces and sizes
    // are also positions in the boxes cmb1 and cmb3, so neither vector may be reordered once its
    // box is filled.
    struct FontState {
        CHOOSEFONT* cf;
        std::vector<Face> faces;
        std::vector<int> sizes;
        // Owned here: UpdateSample replaces it, and WM_DESTROY deletes the last one.
        HFONT sample = nullptr;
    };

    // Gives null until Initialise has stored the pointer.
    FontState* StateOf(HWND dialog)
    {
        return reinterpret_cast<FontState*>(GetWindowLongPtr(dialog, DWLP_USER));
    }

    // Called back by EnumFontFamiliesEx. Skipped faces return 1 as well, because 0 would end the
    // enumeration and lose the faces after them.
    int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data)
    {
        auto& s = *reinterpret_cast<FontState*>(data);
        // The low two bits of lfPitchAndFamily hold the pitch and the high bits the family, so the
        // family is masked off before comparing.
        if ((s.cf->Flags & CF_FIXEDPITCHONLY) && (font->lfPitchAndFamily & 3) != FIXED_PITCH)
            return 1;
        // A leading @ marks the vertical-writing variant of a face, which is left out of the list.
        if (font->lfFaceName[0] == '@')
            return 1;
        // With DEFAULT_CHARSET a face is reported once for each character set it covers. The first
        // report is kept, and its character set is the one Chosen hands on.
        for (const Face& f : s.faces)
            if (lstrcmpi(f.name.c_str(), font->lfFaceName) == 0)
                return 1;
        s.faces.push_back(Face { font->lfFaceName, font->lfCharSet, font->lfPitchAndFamily });
        return 1;
    }

    int LogPixelsY()
    {
        HDC dc = GetDC(nullptr);
        int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return dpi;
    }

    // Gives CB_ERR, which is -1, when nothing is selected, so callers check for at least 0 before
    // using it as an index.
    int Selected(HWND dialog, int id)
    {
        return int(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
    }

    // The LOGFONT the dialog shows now.
    LOGFONTA Chosen(HWND dialog, const FontState& s)
    {
        LOGFONTA font {};
        int face = Selected(dialog, cmb1), style = Selected(dialog, cmb2), size = Selected(dialog, cmb3);
        if (face >= 0) {
            // The struct starts zeroed, so copying at most LF_FACESIZE - 1 characters leaves a
            // terminator even when a long name is cut.
            std::strncpy(font.lfFaceName, s.faces[size_t(face)].name.c_str(), LF_FACESIZE - 1);
            font.lfCharSet = s.faces[size_t(face)].charSet;
            font.lfPitchAndFamily = s.faces[size_t(face)].pitchAndFamily;
        }
        font.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
        font.lfItalic = BYTE(style == 1 || style == 3);
        int points = size >= 0 ? s.sizes[size_t(size)] : 10;
        // A negative height asks for character height, without the internal leading, which is what
        // a point size measures. At 96 dots per inch, 12 points become -MulDiv(12, 96, 72) = -16.
        font.lfHeight = -MulDiv(points, LogPixelsY(), 72);
        return font;
    }

    void UpdateSample(HWND dialog, FontState& s)
    {
        LOGFONTA font = Chosen(dialog, s);
        HFONT made = CreateFontIndirect(&font);
        // WM_SETFONT does not pass ownership to the control, so the new font goes in before the
        // old one is deleted. The other order would leave the control holding a dead handle.
        SendDlgItemMessage(dialog, stc5, WM_SETFONT, WPARAM(made), TRUE);
        if (s.sample)
            DeleteObject(s.sample);
        s.sample = made;
    }

    // Builds s.sizes first and then copies it to the box, so both share one order. The initial
    // size is in points, with 0 for none.
    void FillSizes(HWND dialog, FontState& s, int initial)
    {
        const CHOOSEFONT& cf = *s.cf;
        auto allowed = [&](int points) {
            return !(cf.Flags & CF_LIMITSIZE) || (points >= cf.nSizeMin && points <= cf.nSizeMax);
        };
        for (int points : standardSizes)
            if (allowed(points))
                s.sizes.push_back(points);
        // A size missing from the standard ones, such as 13, is sorted into place so that the
        // caller's font keeps it. One outside the limits is not added.
        if (initial > 0 && allowed(initial)
            && std::find(s.sizes.begin(), s.sizes.end(), initial) == s.sizes.end()) {
            s.sizes.push_back(initial);
            std::sort(s.sizes.begin(), s.sizes.end());
        }
        for (int points : s.sizes)
            SendDlgItemMessage(dialog, cmb3, CB_ADDSTRING, 0, LPARAM(std::to_string(points).c_str()));
        // The selection falls back from the initial size to 10, then to the first entry, then to
        // none (-1). With limits of 20 to 24 and no initial size, the list is 20, 22, 24 and 20 is
        // selected.
        auto at = std::find(s.sizes.begin(), s.sizes.end(), initial);
        if (at == s.sizes.end())
            at = std::find(s.sizes.begin(), s.sizes.end(), 10);
        int index = at == s.sizes.end() ? (s.sizes.empty() ? -1 : 0) : int(at - s.sizes.begin());
        SendDlgItemMessage(dialog, cmb3, CB_SETCURSEL, WPARAM(index), 0);
    }

    BOOL Initialise(HWND dialog, FontState& s)
    {
        // Only WM_INITDIALOG carries the state in lParam. Later messages find it through this
        // slot.
        SetWindowLongPtr(dialog, DWLP_USER, LONG_PTR(&s));
        const CHOOSEFONT& cf = *s.cf;
        for (const Face& f : s.faces)
            SendDlgItemMessage(dialog, cmb1, CB_ADDSTRING, 0, LPARAM(f.name.c_str()));
        for (const char* name : styleNames)
            SendDlgItemMessage(dialog, cmb2, CB_ADDSTRING, 0, LPARAM(name));
        // Without a font from the caller the dialog starts at the first face, Regular, and no
        // size, for which FillSizes picks 10 if the limits allow it.
        int face = 0, style = 0, points = 0;
        if ((cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont) {
            const LOGFONTA& given = *cf.lpLogFont;
            for (size_t i = 0; i < s.faces.size(); ++i)
                if (lstrcmpi(s.faces[i].name.c_str(), given.lfFaceName) == 0)
                    face = int(i);
            style = (given.lfWeight >= FW_BOLD ? 2 : 0) + (given.lfItalic ? 1 : 0);
            int height = given.lfHeight < 0 ? -given.lfHeight : given.lfHeight;
            // The reverse of the sum in Chosen: a height of 16 at 96 dots per inch gives 12
            // points. Height 0 asks for a default in a LOGFONT, so it counts as no size.
            points = height ? MulDiv(height, 72, LogPixelsY()) : 0;
        }
        SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, WPARAM(face), 0);
        SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, WPARAM(style), 0);
        FillSizes(dialog, s, points);
        if (!(cf.Flags & CF_SHOWHELP))
            ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
        // Comes last because Chosen reads the selections of all three boxes.
        UpdateSample(dialog, s);
        return TRUE;
    }

    void OnOK(HWND dialog, FontState& s)
    {
        CHOOSEFONT& cf = *s.cf;
        LOGFONTA font = Chosen(dialog, s);
        if (cf.lpLogFont)
            *cf.lpLogFont = font;
        int size = Selected(dialog, cmb3);
        // iPointSize counts tenths of a point, so 12 points are stored as 120. The fallback of 10
        // matches the one in Chosen.
        cf.iPointSize = (size >= 0 ? s.sizes[size_t(size)] : 10) * 10;
        cf.nFontType = WORD(SCREEN_FONTTYPE | (font.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE)
            | (font.lfItalic ? ITALIC_FONTTYPE : 0));
        EndDialog(dialog, IDOK);
    }

    INT_PTR CALLBACK FontProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Some messages, WM_SETFONT for one, can arrive before WM_INITDIALOG. They find no state
        // and get the default handling.
        FontState* state = message == WM_INITDIALOG ? reinterpret_cast<FontState*>(lParam) : StateOf(dialog);
        if (!state)
            return FALSE;
        FontState& s = *state;
        // The hook sees a message before the dialog does, and a nonzero answer ends its handling.
        // WM_INITDIALOG is the exception: it goes on to Initialise whatever the hook answers, as
        // the boxes and stored state depend on it.
        if ((s.cf->Flags & CF_ENABLEHOOK) && s.cf->lpfnHook
            && s.cf->lpfnHook(dialog, message, wParam, message == WM_INITDIALOG ? LPARAM(s.cf) : lParam)
            && message != WM_INITDIALOG)
            return TRUE;
        switch (message) {
        case WM_INITDIALOG:
            return Initialise(dialog, s);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case cmb1:
            case cmb2:
            case cmb3:
                if (HIWORD(wParam) == CBN_SELCHANGE)
                    UpdateSample(dialog, s);
                return TRUE;
            case IDOK:
                OnOK(dialog, s);
                return TRUE;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            // The control lets go of the sample font before it is deleted.
            SendDlgItemMessage(dialog, stc5, WM_SETFONT, 0, FALSE);
            if (s.sample)
                DeleteObject(s.sample);
            s.sample = nullptr;
            return FALSE;
        }
        return FALSE;
    }

    HGLOBAL FontTemplate()
    {
        // The combo boxes leave out CBS_SORT, so entries stay in the order added and match the
        // vectors behind them. Their heights include the dropped-down list.
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 250, 130, "Font");
        t.Add({ "Static", "&Font:", stc1, SS_LEFT, 6, 6, 94, 8 });
        t.Add(
            { "ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 6, 16, 94, 120 });
        t.Add({ "Static", "Font st&yle:", stc2, SS_LEFT, 106, 6, 64, 8 });
        t.Add(
            { "ComboBox", "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 106, 16, 64, 80 });
        t.Add({ "Static", "&Size:", stc3, SS_LEFT, 176, 6, 30, 8 });
        t.Add({ "ComboBox", "", cmb3, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 176, 16, 30,
            120 });
        t.Add({ "Button", "Sample", grp2, BS_GROUPBOX | WS_GROUP, 6, 40, 164, 84 });
        t.Add({ "Static", "AaBbYyZz", stc5, SS_CENTER, 12, 54, 152, 64 });
        t.Add({ "Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 190, 44, 54, 14 });
        t.Add({ "Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 190, 62, 54, 14 });
        t.Add({ "Button", "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, 190, 80, 54, 14 });
        return t.Build();
    }

} // namespace

} // namespace platform

BOOL ChooseFont(LPCHOOSEFONT cf)
{
    using namespace platform;
    // Cleared first, so that after a FALSE result an error code of 0 means the user cancelled.
    SetCommonDialogError(0);
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONT)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!cf->lpLogFont) {
        SetCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FontState state { cf, {}, {}, nullptr };
    HDC dc = GetDC(nullptr);
    LOGFONTA all {};
    // DEFAULT_CHARSET with an empty face name enumerates the faces of every character set.
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(dc, &all, CollectFace, LPARAM(&state), 0);
    ReleaseDC(nullptr, dc);
    // Has to happen before the dialog opens, since box positions are used as indexes into this
    // vector.
    std::sort(state.faces.begin(), state.faces.end(),
        [](const Face& a, const Face& b) { return lstrcmpi(a.name.c_str(), b.name.c_str()) < 0; });
    if (state.faces.empty()) {
        MessageBox(cf->hwndOwner, "There are no fonts installed.", "Font", MB_OK | MB_ICONEXCLAMATION);
        SetCommonDialogError(CFERR_NOFONTS);
        return FALSE;
    }
    HGLOBAL block = FontTemplate();
    if (!block) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    INT_PTR result = DialogBoxIndirectParam(
        nullptr, static_cast<LPCDLGTEMPLATE>(GlobalLock(block)), cf->hwndOwner, FontProc, LPARAM(&state));
    GlobalUnlock(block);
    GlobalFree(block);
    if (result == -1)
        SetCommonDialogError(CDERR_DIALOGFAILURE);
    return result == IDOK;
}
