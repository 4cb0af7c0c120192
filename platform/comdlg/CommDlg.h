// The common dialogs: opening and saving files, choosing a font or a colour, finding and replacing
// text, printing. Each is a real dialog on the virtual screen made of the standard controls; the
// file dialogs list the file system through the drive table. A modal one answers FALSE when the
// user cancels (CommDlgExtendedError 0) or when it fails (CommDlgExtendedError tells why).
#pragma once

#include "platform/text/FontTypes.h"
#include "platform/user/Dialogs.h"
#include "platform/user/UserTypes.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LPOFNHOOKPROC LPCFHOOKPROC;
typedef LPOFNHOOKPROC LPCCHOOKPROC;
typedef LPOFNHOOKPROC LPFRHOOKPROC;
typedef LPOFNHOOKPROC LPPRINTHOOKPROC;
typedef LPOFNHOOKPROC LPSETUPHOOKPROC;

// ---- Errors -------------------------------------------------------------------------------------
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define PDERR_NODEFAULTPRN 0x1008
#define CFERR_NOFONTS 0x2001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003
#define FRERR_BUFFERLENGTHZERO 0x4001

DWORD CommDlgExtendedError();

// ---- File dialogs ---------------------------------------------------------------------------------
// The explorer style (OFN_EXPLORER) takes a child dialog from lpTemplateName (OFN_ENABLETEMPLATE)
// below its own controls, with lpfnHook as the child's dialog procedure (OFN_ENABLEHOOK; it gets
// WM_INITDIALOG with the OPENFILENAME in lParam). The child is told of events with WM_NOTIFY
// (an OFNOTIFY whose hwndFrom is the file dialog): CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE,
// CDN_TYPECHANGE, and CDN_FILEOK before the dialog closes with a file (a non-zero answer keeps it
// open). It asks the file dialog with the CDM_ messages. Without OFN_EXPLORER the same dialog runs,
// the hook being the dialog's own.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef OPENFILENAME OPENFILENAMEA;
typedef OPENFILENAME* LPOPENFILENAME;
typedef OPENFILENAME* LPOPENFILENAMEA;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000

struct OFNOTIFY {
    NMHDR hdr;
    LPOPENFILENAME lpOFN;
    LPSTR pszFile;
};
typedef OFNOTIFY OFNOTIFYA;
typedef OFNOTIFY* LPOFNOTIFY;

#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0)
#define CDN_SELCHANGE (CDN_FIRST - 1)
#define CDN_FOLDERCHANGE (CDN_FIRST - 2)
#define CDN_SHAREVIOLATION (CDN_FIRST - 3)
#define CDN_HELP (CDN_FIRST - 4)
#define CDN_FILEOK (CDN_FIRST - 5)
#define CDN_TYPECHANGE (CDN_FIRST - 6)

// Sent to the file dialog (the child's parent): wParam the buffer's size in characters, lParam the
// buffer. The answer is the length of the text with its terminator; when that does not fit, the
// buffer is left alone and the needed size answered. CDM_GETFILEPATH answers the folder's path
// when no file is named.
#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0)
#define CDM_GETFILEPATH (CDM_FIRST + 1)
#define CDM_GETFOLDERPATH (CDM_FIRST + 2)
#define CDM_SETCONTROLTEXT (CDM_FIRST + 4)
#define CDM_HIDECONTROL (CDM_FIRST + 5)
#define CDM_SETDEFEXT (CDM_FIRST + 6)

// The file dialog's own controls.
#define chx1 0x0410
#define pshHelp 0x040E
#define stc2 0x0441
#define stc3 0x0442
#define stc4 0x0443
#define lst1 0x0460
#define cmb1 0x0470
#define cmb2 0x0471
#define edt1 0x0480

BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
#define GetOpenFileNameA GetOpenFileName
#define GetSaveFileNameA GetSaveFileName

// ---- Font dialog ----------------------------------------------------------------------------------
// Faces from the font list (fixed-pitch ones only with CF_FIXEDPITCHONLY), their styles and sizes
// (within nSizeMin to nSizeMax with CF_LIMITSIZE), a sample in the chosen font. CF_INITTOLOGFONTSTRUCT
// starts from *lpLogFont; OK fills it (lfHeight from the size at the screen's resolution) and
// iPointSize (tenths of a point).
struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LPLOGFONTA lpLogFont;
    INT iPointSize;
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    WORD ___MISSING_ALIGNMENT__;
    INT nSizeMin;
    INT nSizeMax;
};
typedef CHOOSEFONT CHOOSEFONTA;
typedef CHOOSEFONT* LPCHOOSEFONT;
typedef CHOOSEFONT* LPCHOOSEFONTA;

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_LIMITSIZE 0x00002000
#define CF_FIXEDPITCHONLY 0x00004000
#define CF_FORCEFONTEXIST 0x00010000
#define CF_NOSIMULATIONS 0x00001000

#define SCREEN_FONTTYPE 0x2000
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400

// The font dialog's controls: face, style and size lists and the sample.
#define cmb3 0x0472
#define stc1 0x0440
#define stc5 0x0444
#define grp2 0x0431

BOOL ChooseFont(LPCHOOSEFONT cf);
#define ChooseFontA ChooseFont

// ---- Colour dialog --------------------------------------------------------------------------------
// 48 basic colours and 16 custom ones (lpCustColors, kept between runs by the caller) as cells to
// click, and the red, green and blue values as numbers. CC_RGBINIT starts at rgbResult.
struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef CHOOSECOLOR CHOOSECOLORA;
typedef CHOOSECOLOR* LPCHOOSECOLOR;
typedef CHOOSECOLOR* LPCHOOSECOLORA;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// The colour dialog's value fields and the button that stores the value as the next custom colour.
#define COLOR_RED 706
#define COLOR_GREEN 707
#define COLOR_BLUE 708
#define COLOR_ADD 712

BOOL ChooseColor(LPCHOOSECOLOR cc);
#define ChooseColorA ChooseColor

// ---- Find and replace -----------------------------------------------------------------------------
// Modeless: FindText and ReplaceText answer the dialog's window at once. Each button sends the
// owner the registered message FINDMSGSTRING with the FINDREPLACE in lParam, its Flags telling what
// was asked (FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL) and how (FR_DOWN, FR_MATCHCASE, FR_WHOLEWORD),
// the texts in lpstrFindWhat and lpstrReplaceWith; closing the dialog sends FR_DIALOGTERM, after
// which the window is gone. The owner's message loop must pass the dialog's messages through
// IsDialogMessage.
struct FINDREPLACE {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    DWORD Flags;
    LPSTR lpstrFindWhat;
    LPSTR lpstrReplaceWith;
    WORD wFindWhatLen;
    WORD wReplaceWithLen;
    LPARAM lCustData;
    LPFRHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef FINDREPLACE FINDREPLACEA;
typedef FINDREPLACE* LPFINDREPLACE;
typedef FINDREPLACE* LPFINDREPLACEA;

#define FINDMSGSTRING "commdlg_FindReplace"
#define FINDMSGSTRINGA FINDMSGSTRING

#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_SHOWHELP 0x00000080
#define FR_ENABLEHOOK 0x00000100
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000

// The find dialog's controls besides edt1 (the search text), chx1 (whole word), IDOK (find next)
// and IDCANCEL.
#define edt2 0x0481
#define chx2 0x0411
#define rad1 0x0420
#define rad2 0x0421
#define grp1 0x0430
#define psh1 0x0400
#define psh2 0x0401

HWND FindText(LPFINDREPLACE fr);
HWND ReplaceText(LPFINDREPLACE fr);
#define FindTextA FindText
#define ReplaceTextA ReplaceText

// ---- Printing -------------------------------------------------------------------------------------
// The print dialog chooses a printer, the pages and the copies; the print set-up dialog a printer,
// the paper and its orientation. Both hand back the choice as a device mode and device names in
// movable blocks (the caller frees them), and with PD_RETURNDC a DC for the printer.
// PD_RETURNDEFAULT answers the default printer without a dialog.
struct DEVNAMES {
    WORD wDriverOffset; // offsets of zero-terminated strings from the record's start
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

#define cmb4 0x0473
#define edt3 0x0482
#define rad3 0x0422
#define stc6 0x0445
struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
typedef PRINTDLG PRINTDLGA;
typedef PRINTDLG* LPPRINTDLG;
typedef PRINTDLG* LPPRINTDLGA;

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PDERR_PRINTERNOTFOUND 0x100B

BOOL PrintDlg(LPPRINTDLG pd);
#define PrintDlgA PrintDlg
