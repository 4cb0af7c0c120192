// FindText and ReplaceText: the modeless find and replace dialogs, which report each request to
// their owner with the registered message FINDMSGSTRING.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/CommonDialogError.h"
#include "platform/comdlg/TemplateBuilder.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // The bits that say what is being asked of the owner. Report clears them all before setting
    // one, so a request never carries over into the next.
    constexpr DWORD Requests = FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM;

    // The state of one modeless dialog, allocated by OpenFindDialog and deleted in FindProc's
    // WM_DESTROY case. The fr record is the caller's and must outlive the dialog, since each
    // report writes to it.
    struct FindState {
        FINDREPLACE* fr;
        bool replace;
        UINT message;
    };

    // The states not yet let go with their dialogs.
    std::set<FindState*>& LiveStates()
    {
        // Lets OpenFindDialog tell, after a failed creation, whether WM_DESTROY has already
        // deleted the state.
        static std::set<FindState*> states;
        return states;
    }

    // Null before WM_INITDIALOG and again from WM_DESTROY on.
    FindState* StateOf(HWND dialog)
    {
        return reinterpret_cast<FindState*>(GetWindowLongPtr(dialog, DWLP_USER));
    }

    // GetDlgItemText cuts the text to size - 1 characters and terminates it, so the caller's
    // buffer can't overflow.
    void CopyText(HWND dialog, int id, LPSTR buffer, WORD size)
    {
        if (!buffer || !size)
            return;
        GetDlgItemText(dialog, id, buffer, size);
    }

    // Requests make no sense without text to find, so their buttons follow edt1. The find dialog
    // has no psh1 or psh2, and the null test skips them there.
    void UpdateButtons(HWND dialog)
    {
        bool any = GetWindowTextLength(GetDlgItem(dialog, edt1)) > 0;
        for (int id : { IDOK, psh1, psh2 })
            if (HWND button = GetDlgItem(dialog, id))
                EnableWindow(button, any);
    }

    // Tells the owner of a request, with the record's texts and options as the dialog shows them.
    void Report(HWND dialog, FindState& s, DWORD request)
    {
        FINDREPLACE& fr = *s.fr;
        // On closing, the record keeps the texts of the last request, not what was typed since.
        if (request != FR_DIALOGTERM) {
            CopyText(dialog, edt1, fr.lpstrFindWhat, fr.wFindWhatLen);
            if (s.replace)
                CopyText(dialog, edt2, fr.lpstrReplaceWith, fr.wReplaceWithLen);
        }
        // Drops the old request and the options read again below, and keeps the rest, such as the
        // hook and hide flags. A find-next followed by a replace-all thus reports FR_REPLACEALL
        // alone.
        DWORD flags = fr.Flags & ~(Requests | FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);
        // The replace dialog has no direction buttons and always searches down.
        if (s.replace || IsDlgButtonChecked(dialog, rad2) == BST_CHECKED)
            flags |= FR_DOWN;
        if (IsDlgButtonChecked(dialog, chx2) == BST_CHECKED)
            flags |= FR_MATCHCASE;
        if (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED)
            flags |= FR_WHOLEWORD;
        fr.Flags = flags | request;
        // The owner handles the request before this returns and may destroy the dialog meanwhile,
        // which deletes s. Nothing here may touch s afterwards.
        SendMessage(fr.hwndOwner, s.message, 0, LPARAM(&fr));
    }

    // Shows the record's texts and options in the controls, the reverse of what Report does.
    void Initialise(HWND dialog, FindState& s)
    {
        // Done first, so that the EN_CHANGE sent when edt1 is filled already finds the state.
        SetWindowLongPtr(dialog, DWLP_USER, LONG_PTR(&s));
        const FINDREPLACE& fr = *s.fr;
        // One less than the buffer's size leaves room for the terminator: a length of 80 allows 79
        // typed characters.
        SendDlgItemMessage(dialog, edt1, EM_LIMITTEXT, fr.wFindWhatLen ? fr.wFindWhatLen - 1 : 0, 0);
        SetDlgItemText(dialog, edt1, fr.lpstrFindWhat);
        if (s.replace) {
            SendDlgItemMessage(
                dialog, edt2, EM_LIMITTEXT, fr.wReplaceWithLen ? fr.wReplaceWithLen - 1 : 0, 0);
            SetDlgItemText(dialog, edt2, fr.lpstrReplaceWith ? fr.lpstrReplaceWith : "");
        }
        CheckDlgButton(dialog, chx1, (fr.Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, chx2, (fr.Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
        // Without FR_DOWN the search starts out upwards.
        if (!s.replace)
            CheckRadioButton(dialog, rad1, rad2, (fr.Flags & FR_DOWN) ? rad2 : rad1);
        // Pairs the hide and disable flags with the controls they affect; an id of 0 fills an
        // unused place and is skipped.
        struct Option {
            DWORD hide, disable;
            int ids[3];
        };
        const Option options[] = { { FR_HIDEWHOLEWORD, FR_NOWHOLEWORD, { chx1, 0, 0 } },
            { FR_HIDEMATCHCASE, FR_NOMATCHCASE, { chx2, 0, 0 } },
            { FR_HIDEUPDOWN, FR_NOUPDOWN, { grp1, rad1, rad2 } } };
        // Controls the template lacks, such as the direction group in the replace dialog, give a
        // null handle and are passed over.
        for (const Option& option : options)
            for (int id : option.ids)
                if (HWND control = id ? GetDlgItem(dialog, id) : nullptr) {
                    // Hiding wins when both flags are set. A hidden or disabled box keeps its
                    // check mark, and Report still reads it.
                    if (fr.Flags & option.hide)
                        ShowWindow(control, SW_HIDE);
                    else if (fr.Flags & option.disable)
                        EnableWindow(control, FALSE);
                }
        if (!(fr.Flags & FR_SHOWHELP))
            ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
        UpdateButtons(dialog);
        SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, -1);
    }

    // The report comes first, while the window and its state still exist. DestroyWindow leads to
    // WM_DESTROY, which deletes s.
    void Close(HWND dialog, FindState& s)
    {
        Report(dialog, s, FR_DIALOGTERM);
        DestroyWindow(dialog);
    }

    INT_PTR CALLBACK FindProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // DWLP_USER is still empty at WM_INITDIALOG, so the state is taken from lParam that once.
        FindState* state = message == WM_INITDIALOG ? reinterpret_cast<FindState*>(lParam) : StateOf(dialog);
        if (!state)
            return FALSE;
        FindState& s = *state;
        // The hook is asked before the dialog. At WM_INITDIALOG it gets the caller's record in
        // place of the internal state.
        if ((s.fr->Flags & FR_ENABLEHOOK) && s.fr->lpfnHook
            && s.fr->lpfnHook(dialog, message, wParam, message == WM_INITDIALOG ? LPARAM(s.fr) : lParam)) {
            // Needed even when the hook handled the message: without it the state would not be
            // stored, and later messages would find none.
            if (message == WM_INITDIALOG)
                Initialise(dialog, s);
            return TRUE;
        }
        switch (message) {
        case WM_INITDIALOG:
            Initialise(dialog, s);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDOK:
                Report(dialog, s, FR_FINDNEXT);
                return TRUE;
            case psh1:
                Report(dialog, s, FR_REPLACE);
                return TRUE;
            case psh2:
                Report(dialog, s, FR_REPLACEALL);
                return TRUE;
            case IDCANCEL:
                Close(dialog, s);
                return TRUE;
            case edt1:
                // Only a change of the text matters; other notifications from the field need no
                // action.
                if (HIWORD(wParam) == EN_CHANGE)
                    UpdateButtons(dialog);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            Close(dialog, s);
            return TRUE;
        case WM_DESTROY:
            // Cleared before the delete, because a window still gets messages after WM_DESTROY and
            // they must not find a dead pointer.
            SetWindowLongPtr(dialog, DWLP_USER, 0);
            LiveStates().erase(state);
            delete state;
            return FALSE;
        }
        return FALSE;
    }

    // Builds either dialog's template in a global block that the caller frees. WS_VISIBLE is
    // needed because a modeless dialog is not shown by its creation otherwise.
    HGLOBAL FindTemplate(bool replace)
    {
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | WS_VISIBLE;
        if (!replace) {
            TemplateBuilder t(style, 236, 62, "Find");
            t.Add({ "Static", "Fi&nd what:", -1, SS_LEFT, 4, 8, 42, 8 });
            t.Add({ "Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 47, 7, 128, 12 });
            t.Add({ "Button", "Match &whole word only", chx1, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 4, 26,
                100, 12 });
            t.Add({ "Button", "Match &case", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 42, 64, 12 });
            t.Add({ "Button", "Direction", grp1, BS_GROUPBOX | WS_GROUP, 107, 26, 68, 28 });
            // WS_GROUP here and on the find button encloses the two radio buttons, so the arrow
            // keys move between them and checking one clears the other.
            t.Add({ "Button", "&Up", rad1, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 111, 38, 25, 12 });
            t.Add({ "Button", "&Down", rad2, BS_AUTORADIOBUTTON, 138, 38, 35, 12 });
            t.Add({ "Button", "&Find Next", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 182, 5, 50, 14 });
            t.Add({ "Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 182, 23, 50, 14 });
            t.Add({ "Button", "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, 182, 45, 50, 14 });
            return t.Build();
        }
        TemplateBuilder t(style, 230, 94, "Replace");
        t.Add({ "Static", "Fi&nd what:", -1, SS_LEFT, 4, 9, 48, 8 });
        t.Add({ "Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 54, 7, 114, 12 });
        t.Add({ "Static", "Re&place with:", -1, SS_LEFT, 4, 26, 48, 8 });
        t.Add({ "Edit", "", edt2, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 54, 24, 114, 12 });
        t.Add({ "Button", "Match &whole word only", chx1, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 5, 46, 104,
            12 });
        t.Add({ "Button", "Match &case", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 62, 59, 12 });
        t.Add({ "Button", "&Find Next", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 174, 4, 50, 14 });
        t.Add({ "Button", "&Replace", psh1, BS_PUSHBUTTON | WS_TABSTOP, 174, 21, 50, 14 });
        t.Add({ "Button", "Replace &All", psh2, BS_PUSHBUTTON | WS_TABSTOP, 174, 38, 50, 14 });
        t.Add({ "Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 174, 55, 50, 14 });
        t.Add({ "Button", "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, 174, 75, 50, 14 });
        return t.Build();
    }

    // Returns as soon as the dialog is created; the user's requests reach the owner later as
    // messages. Null means failure, with the reason in the thread's error.
    HWND OpenFindDialog(LPFINDREPLACE fr, bool replace)
    {
        SetCommonDialogError(0);
        if (!fr || fr->lStructSize != sizeof(FINDREPLACE)) {
            SetCommonDialogError(CDERR_STRUCTSIZE);
            return nullptr;
        }
        // Every request is sent to the owner, so the dialog is of no use without a live one.
        if (!fr->hwndOwner || !IsWindow(fr->hwndOwner)) {
            SetCommonDialogError(CDERR_DIALOGFAILURE);
            return nullptr;
        }
        if (!fr->lpstrFindWhat || !fr->wFindWhatLen
            || (replace && (!fr->lpstrReplaceWith || !fr->wReplaceWithLen))) {
            SetCommonDialogError(FRERR_BUFFERLENGTHZERO);
            return nullptr;
        }
        HGLOBAL block = FindTemplate(replace);
        if (!block) {
            SetCommonDialogError(CDERR_DIALOGFAILURE);
            return nullptr;
        }
        // Registering the same string gives the same number throughout the system, so the owner
        // recognises the message by registering FINDMSGSTRING too.
        auto* state = new FindState { fr, replace, RegisterWindowMessage(FINDMSGSTRING) };
        // Inserted before creation, since WM_DESTROY may arrive while the dialog is still being
        // created.
        LiveStates().insert(state);
        HWND dialog = CreateDialogIndirectParam(
            nullptr, static_cast<LPCDLGTEMPLATE>(GlobalLock(block)), fr->hwndOwner, FindProc, LPARAM(state));
        GlobalUnlock(block);
        GlobalFree(block);
        if (!dialog) {
            // If WM_DESTROY has run, the state is gone from the set and already deleted. Erasing
            // then removes nothing, and a second delete is avoided.
            if (LiveStates().erase(state))
                delete state;
            SetCommonDialogError(CDERR_DIALOGFAILURE);
        }
        return dialog;
    }

} // namespace

} // namespace platform

// The caller keeps the record and its buffers alive until the dialog is gone, as the state holds
// only a pointer to them.
HWND FindText(LPFINDREPLACE fr)
{
    return platform::OpenFindDialog(fr, false);
}

HWND ReplaceText(LPFINDREPLACE fr)
{
    return platform::OpenFindDialog(fr, true);
}
