// PrintDlg: the print dialog (printer, pages, copies) and the print set-up dialog (printer, paper,
// orientation) over the printers the printing area lists, which always include "Print to PDF".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/CommonDialogError.h"
#include "platform/comdlg/TemplateBuilder.h"
#include "platform/kernel/kernel.h"
#include "platform/print/PrinterList.h"
#include "platform/print/print.h"
#include "platform/raster/raster.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // Pairs the text shown in the paper box with its DEVMODE code. InitSetup and ReadSetup use the
    // position in the array as the position in the box.
    struct PaperChoice {
        const char* name;
        short code;
    };
    const PaperChoice papers[] = {
        { "Letter", DMPAPER_LETTER },
        { "Legal", DMPAPER_LEGAL },
        { "A3", DMPAPER_A3 },
        { "A4", DMPAPER_A4 },
        { "A5", DMPAPER_A5 },
    };

    // Lives on the stack of PrintDlg while the dialog runs and is still read after it closes. The
    // printer member indexes printers, and mode is the device mode being built for that printer.
    struct PrintState {
        PRINTDLG* pd;
        std::vector<PrinterFacts> printers;
        int printer = 0;
        DEVMODE mode {};
        bool setup = false;
    };

    PrintState* StateOf(HWND dialog)
    {
        return reinterpret_cast<PrintState*>(GetWindowLongPtr(dialog, DWLP_USER));
    }

    // The paper code of a printer's own paper, 0 when it is none of the list.
    short PaperCodeOf(int width, int length)
    {
        for (const PaperChoice& p : papers) {
            int w = 0, l = 0;
            PaperSize(p.code, w, l);
            // Sizes are in tenths of a millimetre, as in DEVMODE, so up to 2 mm of difference on
            // each side still counts as a match. A paper of 2100 by 2970 is taken as A4, while
            // Letter is 59 units wider and stays distinct.
            if (std::abs(w - width) <= 20 && std::abs(l - length) <= 20)
                return p.code;
        }
        return 0;
    }

    // Starts from the printer's own defaults and then lays over them the settings of the previous
    // mode that carry across printers: orientation, paper, copies and collation. The rest of the
    // previous mode is dropped. Used for the caller's mode at the start and again whenever the
    // user changes printer.
    DEVMODE ModeFor(const PrinterFacts& printer, const DEVMODE* previous)
    {
        DEVMODE m {};
        snprintf(m.dmDeviceName, sizeof m.dmDeviceName, "%s", printer.name.c_str());
        m.dmSpecVersion = DM_SPECVERSION;
        m.dmSize = sizeof m;
        m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
        m.dmOrientation = DMORIENT_PORTRAIT;
        m.dmPaperSize = PaperCodeOf(printer.paperWidth, printer.paperLength);
        // A paper outside the list is described by width and length in place of a code. The
        // dmFields bits say which of the two forms counts, so they change along with the values.
        if (!m.dmPaperSize) {
            m.dmFields = (m.dmFields & ~DWORD(DM_PAPERSIZE)) | DM_PAPERWIDTH | DM_PAPERLENGTH;
            m.dmPaperWidth = short(printer.paperWidth);
            m.dmPaperLength = short(printer.paperLength);
        }
        m.dmCopies = 1;
        m.dmCollate = DMCOLLATE_TRUE;
        m.dmPrintQuality = 600;
        m.dmYResolution = 600;
        if (previous) {
            if ((previous->dmFields & DM_ORIENTATION) && previous->dmOrientation == DMORIENT_LANDSCAPE)
                m.dmOrientation = DMORIENT_LANDSCAPE;
            int w = 0, l = 0;
            // A previous paper is kept only if it is given by code and PaperSize knows that code.
            // It then replaces any width and length set above. A previous paper given by
            // measurements gives way to the new printer's own.
            if ((previous->dmFields & DM_PAPERSIZE) && PaperSize(previous->dmPaperSize, w, l)) {
                m.dmFields = (m.dmFields & ~DWORD(DM_PAPERWIDTH | DM_PAPERLENGTH)) | DM_PAPERSIZE;
                m.dmPaperSize = previous->dmPaperSize;
            }
            // Zero or negative counts are ignored, which leaves the 1 set above.
            if ((previous->dmFields & DM_COPIES) && previous->dmCopies > 0)
                m.dmCopies = previous->dmCopies;
            if (previous->dmFields & DM_COLLATE)
                m.dmCollate = previous->dmCollate;
        }
        return m;
    }

    // The device mode and names the caller handed in, if any.
    std::string GivenDevice(const PRINTDLG& pd)
    {
        std::string name;
        if (pd.hDevNames) {
            if (auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames))) {
                SIZE_T size = GlobalSize(pd.hDevNames);
                // The offset comes from the caller's block, so it is checked against the block's
                // size, and strnlen stops at the block's end if no terminator is found. An empty
                // result makes PrintDlg look for the default printer.
                if (names->wDeviceOffset < size) {
                    const char* text = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
                    name.assign(text, strnlen(text, size - names->wDeviceOffset));
                }
                GlobalUnlock(pd.hDevNames);
            }
        }
        return name;
    }

    // Copies the caller's mode, so the result stays usable after Deliver frees the handle. A block
    // smaller than a DEVMODE is treated as no mode at all, and mode is then left untouched.
    bool GivenMode(const PRINTDLG& pd, DEVMODE& mode)
    {
        if (!pd.hDevMode || GlobalSize(pd.hDevMode) < sizeof(DEVMODE))
            return false;
        auto* given = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
        if (!given)
            return false;
        mode = *given;
        GlobalUnlock(pd.hDevMode);
        return true;
    }

    // Builds a DEVNAMES block: the header, then driver, printer and port names, each with its
    // terminator, which accounts for the 3 in the size. The caller of PrintDlg ends up owning the
    // block.
    HGLOBAL NamesBlock(const PrinterFacts& printer, bool isDefault)
    {
        std::string driver = "winspool", output = printer.port;
        size_t size = sizeof(DEVNAMES) + driver.size() + printer.name.size() + output.size() + 3;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        auto* names = block ? static_cast<DEVNAMES*>(GlobalLock(block)) : nullptr;
        if (!names)
            return block;
        char* base = reinterpret_cast<char*>(names);
        size_t at = sizeof(DEVNAMES);
        // Appends one string and returns where it starts, counted from the start of the block.
        // With an 8-byte header, "winspool" starts at 8, the printer name at 8 + 9 = 17, and for
        // "Print to PDF" the port at 17 + 13 = 30.
        auto put = [&](const std::string& s) {
            WORD offset = WORD(at);
            memcpy(base + at, s.c_str(), s.size() + 1);
            at += s.size() + 1;
            return offset;
        };
        names->wDriverOffset = put(driver);
        names->wDeviceOffset = put(printer.name);
        names->wOutputOffset = put(output);
        names->wDefault = isDefault ? DN_DEFAULTPRN : 0;
        GlobalUnlock(block);
        return block;
    }

    // Wraps a copy of the mode in a movable global block, the form in which hDevMode is handed
    // over. Null if the allocation fails.
    HGLOBAL ModeBlock(const DEVMODE& mode)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
        if (auto* m = block ? static_cast<DEVMODE*>(GlobalLock(block)) : nullptr) {
            *m = mode;
            GlobalUnlock(block);
        }
        return block;
    }

    // Hands the choice back: new blocks in place of the caller's, and a DC when asked for.
    bool Deliver(PRINTDLG& pd, const PrinterFacts& printer, const DEVMODE& mode)
    {
        // The caller's handles are freed here, so anything needed from them must have been copied
        // before. GivenDevice and GivenMode do that at the start of PrintDlg.
        if (pd.hDevMode)
            GlobalFree(pd.hDevMode);
        if (pd.hDevNames)
            GlobalFree(pd.hDevNames);
        pd.hDevMode = ModeBlock(mode);
        pd.hDevNames = NamesBlock(printer, printer.isDefault);
        pd.hDC = nullptr;
        if (pd.Flags & (PD_RETURNDC | PD_RETURNIC)) {
            // Both flags take the same path. If no device context can be made, the call fails, but
            // the new mode and names blocks are already in the caller's struct and belong to the
            // caller.
            pd.hDC = CreateDC(nullptr, printer.name.c_str(), nullptr, &mode);
            if (!pd.hDC) {
                SetCommonDialogError(PDERR_PRINTERNOTFOUND);
                return false;
            }
        }
        return true;
    }

    // Shows the port of the current printer on the "Where:" line. s.printer must be a valid index.
    void ShowPrinter(HWND dialog, PrintState& s)
    {
        SetDlgItemText(dialog, stc6, s.printers[size_t(s.printer)].port.c_str());
    }

    // The box differs by dialog, cmb4 for printing and cmb1 for set-up, so its id is passed in.
    // Entries go in vector order, which lets PrintProc use the selected position as an index.
    void FillPrinters(HWND dialog, int combo, PrintState& s)
    {
        HWND box = GetDlgItem(dialog, combo);
        for (const PrinterFacts& p : s.printers)
            SendMessage(box, CB_ADDSTRING, 0, LPARAM(p.name.c_str()));
        SendMessage(box, CB_SETCURSEL, WPARAM(s.printer), 0);
        ShowPrinter(dialog, s);
    }

    void InitPrint(HWND dialog, PrintState& s)
    {
        PRINTDLG& pd = *s.pd;
        FillPrinters(dialog, cmb4, s);
        // The flags that forbid a choice win over those that preselect it. If pages and selection
        // are both asked for and allowed, pages win; if neither is, everything is printed.
        bool pages = (pd.Flags & PD_PAGENUMS) && !(pd.Flags & PD_NOPAGENUMS);
        bool selection = (pd.Flags & PD_SELECTION) && !(pd.Flags & PD_NOSELECTION);
        CheckRadioButton(dialog, rad1, rad3, pages ? rad3 : selection ? rad2 : rad1);
        EnableWindow(GetDlgItem(dialog, rad2), !(pd.Flags & PD_NOSELECTION));
        for (int id : { rad3, edt1, edt2 })
            EnableWindow(GetDlgItem(dialog, id), !(pd.Flags & PD_NOPAGENUMS));
        if (!(pd.Flags & PD_NOPAGENUMS)) {
            // A page number of 0 counts as not given and is replaced by the end of the allowed
            // range: with limits 1 to 20 and both numbers 0, the fields show 1 and 20.
            SetDlgItemInt(dialog, edt1, pd.nFromPage ? pd.nFromPage : pd.nMinPage, FALSE);
            SetDlgItemInt(dialog, edt2, pd.nToPage ? pd.nToPage : pd.nMaxPage, FALSE);
        }
        // Decides where copies and collation are kept: in the device mode, or in nCopies and
        // PD_COLLATE. ReadPrint writes back by the same flag. A count below 1 is shown as 1.
        bool modeCopies = pd.Flags & PD_USEDEVMODECOPIES;
        SetDlgItemInt(dialog, edt3,
            modeCopies ? UINT(std::max<short>(s.mode.dmCopies, 1)) : std::max<WORD>(pd.nCopies, 1), FALSE);
        CheckDlgButton(dialog, chx2,
            (modeCopies ? s.mode.dmCollate == DMCOLLATE_TRUE : (pd.Flags & PD_COLLATE) != 0) ? BST_CHECKED
                                                                                             : BST_UNCHECKED);
    }

    void InitSetup(HWND dialog, PrintState& s)
    {
        FillPrinters(dialog, cmb1, s);
        HWND box = GetDlgItem(dialog, cmb2);
        // Stays -1, an empty selection, when the mode's paper is given by measurements or has a
        // code outside the list.
        int chosen = -1;
        for (size_t i = 0; i < std::size(papers); ++i) {
            SendMessage(box, CB_ADDSTRING, 0, LPARAM(papers[i].name));
            if ((s.mode.dmFields & DM_PAPERSIZE) && s.mode.dmPaperSize == papers[i].code)
                chosen = int(i);
        }
        SendMessage(box, CB_SETCURSEL, WPARAM(chosen), 0);
        CheckRadioButton(dialog, rad1, rad2, s.mode.dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
    }

    // Reads the print dialog; false (after telling the user) when a number is out of range.
    bool ReadPrint(HWND dialog, PrintState& s)
    {
        PRINTDLG& pd = *s.pd;
        BOOL ok = FALSE;
        // Everything is checked before pd or s.mode is written, so a refused entry leaves both as
        // they were and the dialog stays open.
        UINT copies = GetDlgItemInt(dialog, edt3, &ok, FALSE);
        if (!ok || copies < 1 || copies > 999) {
            MessageBox(
                dialog, "Enter a number of copies between 1 and 999.", "Print", MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dialog, edt3));
            return false;
        }
        // The caller's page numbers are kept unless the page range is chosen, as the two fields
        // are not read otherwise.
        WORD from = pd.nFromPage, to = pd.nToPage;
        DWORD range = 0;
        if (IsDlgButtonChecked(dialog, rad3) == BST_CHECKED) {
            BOOL okFrom = FALSE, okTo = FALSE;
            UINT f = GetDlgItemInt(dialog, edt1, &okFrom, FALSE);
            UINT t = GetDlgItemInt(dialog, edt2, &okTo, FALSE);
            // An end page that cannot be read takes the value of the start page, so "from 3" with
            // nothing after it prints page 3 alone.
            if (!okTo)
                t = f, okTo = okFrom;
            if (!okFrom || f < pd.nMinPage || t > pd.nMaxPage || f > t) {
                char text[96];
                snprintf(text, sizeof text, "Enter page numbers between %u and %u.", unsigned(pd.nMinPage),
                    unsigned(pd.nMaxPage));
                MessageBox(dialog, text, "Print", MB_OK | MB_ICONEXCLAMATION);
                SetFocus(GetDlgItem(dialog, edt1));
                return false;
            }
            from = WORD(f), to = WORD(t);
            range = PD_PAGENUMS;
        } else if (IsDlgButtonChecked(dialog, rad2) == BST_CHECKED) {
            range = PD_SELECTION;
        }
        bool collate = IsDlgButtonChecked(dialog, chx2) == BST_CHECKED;
        // The old range bits are cleared before the new one is set. With neither page nor
        // selection bit set, the whole document is meant.
        pd.Flags = (pd.Flags & ~DWORD(PD_PAGENUMS | PD_SELECTION | PD_COLLATE)) | range
            | (collate ? PD_COLLATE : 0);
        pd.nFromPage = from;
        pd.nToPage = to;
        s.mode.dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        // The count goes to one place and the other is set to 1, so a program that applies both
        // does not multiply them. For 3 copies with the flag set, dmCopies is 3 and nCopies 1;
        // without it, the reverse. The limit of 999 fits both types.
        if (pd.Flags & PD_USEDEVMODECOPIES) {
            s.mode.dmCopies = short(copies);
            pd.nCopies = 1;
        } else {
            s.mode.dmCopies = 1;
            pd.nCopies = WORD(copies);
        }
        return true;
    }

    void ReadSetup(HWND dialog, PrintState& s)
    {
        auto paper = LRESULT(SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL, 0, 0));
        // With no paper selected the mode keeps the size it has, including one given by
        // measurements. A chosen paper replaces the measurements, so their field bits are cleared.
        if (paper >= 0 && size_t(paper) < std::size(papers)) {
            s.mode.dmFields = (s.mode.dmFields & ~DWORD(DM_PAPERWIDTH | DM_PAPERLENGTH)) | DM_PAPERSIZE;
            s.mode.dmPaperSize = papers[paper].code;
        }
        s.mode.dmOrientation
            = IsDlgButtonChecked(dialog, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }

    // Serves both dialogs, with s.setup telling them apart. Nothing is written to the caller's
    // struct while the dialog is open; OK reads the controls into the state and, for the print
    // dialog, into pd as well.
    INT_PTR CALLBACK PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        PrintState* state
            = message == WM_INITDIALOG ? reinterpret_cast<PrintState*>(lParam) : StateOf(dialog);
        // Messages that arrive before WM_INITDIALOG find no stored pointer and are left to the
        // default handling.
        if (!state)
            return FALSE;
        PrintState& s = *state;
        switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtr(dialog, DWLP_USER, LONG_PTR(&s));
            if (s.setup)
                InitSetup(dialog, s);
            else
                InitPrint(dialog, s);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            // The printer box of either dialog; lParam is its window, so one branch serves both.
            case cmb1:
            case cmb4:
                if (HIWORD(wParam) == CBN_SELCHANGE) {
                    auto index = LRESULT(SendMessage(HWND(lParam), CB_GETCURSEL, 0, 0));
                    if (index >= 0 && size_t(index) < s.printers.size()) {
                        DEVMODE keep = s.mode;
                        s.printer = int(index);
                        // The mode is rebuilt for the new printer with the settings so far laid
                        // over it, so A4 landscape stays A4 landscape. The other controls are not
                        // refreshed; what they show is read on OK.
                        s.mode = ModeFor(s.printers[size_t(index)], &keep);
                        ShowPrinter(dialog, s);
                    }
                }
                return TRUE;
            case edt1:
            case edt2:
                // Typing a page number selects the page range. The focus check is needed because
                // InitPrint's SetDlgItemInt also raises EN_CHANGE, which would otherwise override
                // the range it has just set.
                if (HIWORD(wParam) == EN_CHANGE && GetFocus() == HWND(lParam))
                    CheckRadioButton(dialog, rad1, rad3, rad3);
                return TRUE;
            case IDOK:
                if (s.setup)
                    ReadSetup(dialog, s);
                else if (!ReadPrint(dialog, s))
                    return TRUE;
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

    HGLOBAL PrintTemplate()
    {
        // Controls the code does not address have the id -1. The remaining ids must match those
        // used in InitPrint, ReadPrint and PrintProc.
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 264, 168, "Print");
        t.Add({ "Button", "Printer", -1, BS_GROUPBOX, 6, 4, 252, 46 });
        t.Add({ "Static", "&Name:", -1, SS_LEFT, 14, 18, 36, 8 });
        t.Add({ "ComboBox", "", cmb4, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 54, 16, 196,
            100 });
        t.Add({ "Static", "Where:", -1, SS_LEFT, 14, 34, 36, 8 });
        // SS_NOPREFIX shows an ampersand in a port name as it is, not as an underline.
        t.Add({ "Static", "", stc6, SS_LEFT | SS_NOPREFIX, 54, 34, 196, 8 });
        t.Add({ "Button", "Print range", grp1, BS_GROUPBOX, 6, 56, 134, 84 });
        t.Add({ "Button", "&All", rad1, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 70, 100, 10 });
        t.Add({ "Button", "Pa&ges", rad3, BS_AUTORADIOBUTTON, 14, 86, 40, 10 });
        t.Add({ "Static", "&from:", -1, SS_LEFT, 22, 104, 20, 8 });
        // ES_NUMBER accepts typed digits only; the range is left to ReadPrint.
        t.Add({ "Edit", "", edt1, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 44, 102, 28, 12 });
        t.Add({ "Static", "&to:", -1, SS_LEFT, 78, 104, 14, 8 });
        t.Add({ "Edit", "", edt2, ES_NUMBER | WS_BORDER | WS_TABSTOP, 94, 102, 28, 12 });
        t.Add({ "Button", "&Selection", rad2, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 122, 100, 10 });
        t.Add({ "Button", "Copies", grp2, BS_GROUPBOX, 146, 56, 112, 84 });
        t.Add({ "Static", "Number of &copies:", -1, SS_LEFT, 154, 72, 64, 8 });
        t.Add({ "Edit", "", edt3, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 220, 70, 30, 12 });
        t.Add({ "Button", "C&ollate", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 154, 92, 80, 10 });
        t.Add({ "Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 142, 148, 56, 14 });
        t.Add({ "Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 202, 148, 56, 14 });
        return t.Build();
    }

    // Reuses ids with other meanings than in the print dialog: rad1 and rad2 are the orientation
    // here, not the print range, and cmb1 lists the printers. InitSetup and ReadSetup rely on
    // this.
    HGLOBAL SetupTemplate()
    {
        TemplateBuilder t(
            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 264, 134, "Print Setup");
        t.Add({ "Button", "Printer", -1, BS_GROUPBOX, 6, 4, 252, 46 });
        t.Add({ "Static", "&Name:", -1, SS_LEFT, 14, 18, 36, 8 });
        t.Add({ "ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 54, 16, 196,
            100 });
        t.Add({ "Static", "Where:", -1, SS_LEFT, 14, 34, 36, 8 });
        t.Add({ "Static", "", stc6, SS_LEFT | SS_NOPREFIX, 54, 34, 196, 8 });
        t.Add({ "Button", "Paper", grp2, BS_GROUPBOX, 6, 56, 134, 50 });
        t.Add({ "Static", "Si&ze:", -1, SS_LEFT, 14, 74, 24, 8 });
        t.Add(
            { "ComboBox", "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 40, 72, 92, 100 });
        t.Add({ "Button", "Orientation", grp1, BS_GROUPBOX, 146, 56, 112, 50 });
        t.Add({ "Button", "P&ortrait", rad1, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 154, 70, 80, 10 });
        t.Add({ "Button", "L&andscape", rad2, BS_AUTORADIOBUTTON, 154, 86, 80, 10 });
        t.Add({ "Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 142, 114, 56, 14 });
        t.Add({ "Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 202, 114, 56, 14 });
        return t.Build();
    }

} // namespace

} // namespace platform

BOOL PrintDlg(LPPRINTDLG pd)
{
    using namespace platform;
    // Reset at the start, so a caller that gets FALSE can tell a cancelled dialog, with code 0,
    // from a failure.
    SetCommonDialogError(0);
    if (!pd || pd->lStructSize != sizeof(PRINTDLG)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    PrintState state { pd, Printers() };
    state.setup = (pd->Flags & PD_PRINTSETUP) != 0;
    // Without a device name from the caller the default printer is looked for, otherwise an exact
    // name. If nothing matches, the index stays at 0, the first printer listed, which relies on
    // the list not being empty.
    std::string wanted = GivenDevice(*pd);
    for (size_t i = 0; i < state.printers.size(); ++i)
        if (wanted.empty() ? state.printers[i].isDefault : state.printers[i].name == wanted)
            state.printer = int(i);
    DEVMODE given {};
    bool haveMode = GivenMode(*pd, given);
    state.mode = ModeFor(state.printers[size_t(state.printer)], haveMode ? &given : nullptr);

    // The caller wants the settings without a dialog, so the mode built above is delivered
    // straight away.
    if (pd->Flags & PD_RETURNDEFAULT)
        return Deliver(*pd, state.printers[size_t(state.printer)], state.mode);

    // The template block is needed only while the dialog runs and is freed on every outcome,
    // before the result is examined.
    HGLOBAL block = state.setup ? SetupTemplate() : PrintTemplate();
    if (!block) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    INT_PTR result = DialogBoxIndirectParam(
        nullptr, static_cast<LPCDLGTEMPLATE>(GlobalLock(block)), pd->hwndOwner, PrintProc, LPARAM(&state));
    GlobalUnlock(block);
    GlobalFree(block);
    if (result == -1) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    // Cancelling leaves the caller's handles, flags and page numbers as they were, since Deliver
    // is not reached and ReadPrint runs only on OK.
    if (result != IDOK)
        return FALSE;
    return Deliver(*pd, state.printers[size_t(state.printer)], state.mode);
}
