// Dialogs from DIALOG and DIALOGEX templates. Creation: the dialog window (hidden), WM_SETFONT with
// the template's font, the controls in template order (each given the font), then WM_INITDIALOG
// with the first tab stop in wParam; when the procedure answers TRUE that control gets the focus.
// The window shows afterwards when the template has WS_VISIBLE (always for a modal dialog).
// A modal dialog disables its owner and dispatches every window's messages until EndDialog, each
// offered first to the WH_MSGFILTER hooks (MSGF_DIALOGBOX), then to IsDialogMessage;
// headless, a dialog whose input runs out is cancelled as Esc would (IDCANCEL).
#pragma once

#include "platform/user/Controls.h"
#include "platform/user/UserTypes.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;
typedef LPCDLGTEMPLATE LPCDLGTEMPLATEA;

#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x0020L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L

// The extra bytes a dialog class needs, and what they hold.
#define DLGWINDOWEXTRA 32
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DWL_MSGRESULT DWLP_MSGRESULT
#define DWL_DLGPROC DWLP_DLGPROC
#define DWL_USER DWLP_USER

// DM_GETDEFID answers MAKELONG(id, DC_HASDEFID), or 0 when there is no default push button.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParam(
    HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(
    HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc, LPARAM param);
#define DialogBox(instance, templateName, owner, proc) DialogBoxParam(instance, templateName, owner, proc, 0)
#define DialogBoxIndirect(instance, dialogTemplate, owner, proc)                                             \
    DialogBoxIndirectParam(instance, dialogTemplate, owner, proc, 0)
#define CreateDialog(instance, templateName, owner, proc)                                                    \
    CreateDialogParam(instance, templateName, owner, proc, 0)
#define CreateDialogIndirect(instance, dialogTemplate, owner, proc)                                          \
    CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, 0)

// Ends a modal dialog (DialogBox answers result once the procedure returns) or hides a modeless
// one; the owner is enabled again at once.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default handling of a dialog class's window procedure: the dialog procedure first, then
// focus saving and restoring, DM_GETDEFID/DM_SETDEFID, WM_NEXTDLGCTL, WM_CLOSE as IDCANCEL.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The keyboard interface: Tab and Shift+Tab over WS_TABSTOP controls, the arrow keys within a
// WS_GROUP group, Enter for the default push button (else IDOK), Esc for IDCANCEL, mnemonics.
// Answers TRUE for every message meant for the dialog or its controls (and dispatches it).
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels in the dialog's font: x * base width / 4, y * base height / 8.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The system font's average character width (low word) and height (high word).
LONG GetDialogBaseUnits();

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other buttons from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The item's text as a decimal number (leading blanks allowed); *translated is FALSE for no
// number or one out of range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

#define DialogBoxParamA DialogBoxParam
#define DialogBoxIndirectParamA DialogBoxIndirectParam
#define CreateDialogParamA CreateDialogParam
#define CreateDialogIndirectParamA CreateDialogIndirectParam
#define DefDlgProcA DefDlgProc
#define IsDialogMessageA IsDialogMessage
#define DialogBoxA DialogBox
#define CreateDialogA CreateDialog
