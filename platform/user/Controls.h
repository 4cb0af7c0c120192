// The standard controls the window manager registers at start: "Static" (a text), "Button" (push
// buttons, check boxes, radio buttons, group boxes), "Edit" (a single-line text field), "ListBox"
// (a list of strings with one selected) and "ComboBox" (a selection field with a drop-down list),
// their messages and notifications, and the dialog-item helpers that address a control by id.
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/WindowStyles.h"

// Static styles: the text's alignment, and '&' shown as it is.
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_NOPREFIX 0x00000080L
#define SS_REALSIZECONTROL 0x00000040L
#define SS_CENTERIMAGE 0x00000200L

// An SS_ICON static shows the icon its text names in the creating module (a dialog's ICON item),
// or the one STM_SETICON gives (wParam), which answers the one before; the control does not own
// it. It takes the icon's size, unless SS_CENTERIMAGE or SS_REALSIZECONTROL keep its own.
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171

// Button styles: the kind in the low four bits. Auto buttons change their own check state when
// clicked; an auto radio button clears the other radio buttons of its group.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_PUSHBOX 0x0000000AL
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_NOTIFY 0x00004000L

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Button messages. BM_SETSTYLE (lParam TRUE redraws) switches between push and default push.
// BM_CLICK presses and releases the button as a click does.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5

// Button notifications: a click (after an auto button changed its state), and with BS_NOTIFY a
// double click and the focus coming and going.
#define BN_CLICKED 0
#define BN_DBLCLK 5
#define BN_DOUBLECLICKED BN_DBLCLK
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// Owner drawing: the parent draws BS_OWNERDRAW buttons (WM_DRAWITEM with a DRAWITEMSTRUCT).
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// Edit styles: alignment, and ES_AUTOHSCROLL lets the text run past the right edge (without it
// typing stops, with EN_MAXTEXT, where the text would no longer fit).
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

// Edit messages. EM_GETSEL answers MAKELONG(start, end) and stores them through non-null wParam and
// lParam pointers. EM_SETSEL (start, end): end -1 is the end of the text, start -1 removes the
// selection. EM_REPLACESEL puts lParam's text in place of the selection (as typing does, within
// the limit). EM_LIMITTEXT 0 is the largest limit.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5

// Lines of a multi-line edit control (ES_MULTILINE; lines end with CR LF, long lines are not
// wrapped). Line -1 is the caret's. EM_LINEINDEX answers the line's first character (-1 past the
// last line), EM_LINEFROMCHAR the line of a character, EM_LINELENGTH the length of the line that
// holds a character. EM_GETLINE copies a line into lParam, whose first word holds the buffer's
// size, without a terminator, and answers the count. EM_LINESCROLL (lParam lines, wParam
// characters) and EM_SCROLLCARET scroll; EM_GETFIRSTVISIBLELINE answers the top line.
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_GETLINE 0x00C4
#define EM_LINEFROMCHAR 0x00C9
#define EM_GETFIRSTVISIBLELINE 0x00CE

// Edit notifications: the focus coming and going, and a changed text: EN_UPDATE before it is drawn,
// EN_CHANGE after. EN_MAXTEXT when an insertion was cut short. EN_HSCROLL and EN_VSCROLL when the
// user scrolls a multi-line control.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// List box styles: WM_COMMAND notifications to the parent, strings kept in order (case ignored).
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// Combo box styles. Every kind is drawn and driven as a drop-down list: a field showing the
// selected string and a button that drops the list.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// List box messages. A string is added at the end (in order with LBS_SORT) and its index
// answered. Finding (wParam: the index to search after, -1 for all) matches a prefix, or the whole
// string with the EXACT form, ignoring case, wrapping round to the start index. LB_SETCURSEL
// -1 clears the selection (and answers LB_ERR). LB_GETTEXT copies the string with its zero into
// the buffer (which must hold it) and answers its length. LB_DIR (wParam: attributes beside
// ordinary files, lParam: a path with wildcards) adds the matching file names and answers the
// last one's index.
#define LB_ADDSTRING 0x0180
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_DIR 0x018D
#define LB_FINDSTRING 0x018F
#define LB_FINDSTRINGEXACT 0x01A2

// Inserting (-1: at the end, never sorted) and deleting strings (answers the count left), item
// data words, the count and the top row. A list with LBS_MULTIPLESEL (a click toggles a row) or
// LBS_EXTENDEDSEL (a click selects one row, Shift a range, Ctrl toggles) keeps a selection state
// per row: LB_SETSEL (wParam TRUE or FALSE; lParam the row, -1 for all), LB_GETSEL, LB_GETSELCOUNT,
// LB_GETSELITEMS (at most wParam rows into lParam's array, answers the count) and the caret row.
// LB_SETTABSTOPS (wParam stops, lParam their positions in dialog template units) expands tabs with
// LBS_USETABSTOPS; LB_SETHORIZONTALEXTENT sets the width the list scrolls across.
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SETSEL 0x0185
#define LB_GETSEL 0x0187
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F

// Combo box messages: the same for the combo's list. CB_SETCURSEL with an index outside the
// list clears the selection and answers CB_ERR.
#define CB_ADDSTRING 0x0143
#define CB_GETCURSEL 0x0147
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SETCURSEL 0x014E
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETCOUNT 0x0146
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151

// Inserting (-1: at the end) and deleting strings, an item's text (CB_GETLBTEXT copies it with its
// zero), selecting by prefix, dropping the list, and the dropped list's screen rectangle with the
// field (CB_GETDROPPEDCONTROLRECT into lParam's RECT).
#define CB_DELETESTRING 0x0144
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_SELECTSTRING 0x014D
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_GETDROPPEDSTATE 0x0157

// An owner-drawn combo box (CBS_OWNERDRAWFIXED) asks its parent for the height of its items
// (WM_MEASUREITEM, once for the field with item -1 and once for the list with item 0) and to draw
// the field (ODS_COMBOBOXEDIT) and each row of the list (WM_DRAWITEM). Without CBS_HASSTRINGS an
// item is only its data word: CB_ADDSTRING's lParam, kept in order with CBS_SORT by asking the
// parent (WM_COMPAREITEM: -1 when item 1 comes first, 1 when it comes after, 0 when they tie),
// and found by CB_FINDSTRING / CB_FINDSTRINGEXACT when the data words are equal.
#define ODS_COMBOBOXEDIT 0x1000

struct COMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    ULONG_PTR itemData1;
    UINT itemID2;
    ULONG_PTR itemData2;
    DWORD dwLocaleId;
};
typedef COMPAREITEMSTRUCT* LPCOMPAREITEMSTRUCT;

// Notifications in WM_COMMAND to the parent: (control id, code) in wParam, the control in lParam.
// A list box with LBS_NOTIFY tells a selection the user made and a double click (a second press
// within the double-click time and distance, LBN_DBLCLK after the first press's notice). A combo box tells
// when its list drops and closes, and a selection the user made: with the list closed at once, from the list
// after CBN_CLOSEUP.
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define CBN_SELCHANGE 1
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// GetDlgItem and GetDlgCtrlID are in Window.h. A missing item answers 0 (an empty text).
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount);

#define SendDlgItemMessageA SendDlgItemMessage
#define SetDlgItemTextA SetDlgItemText
#define GetDlgItemTextA GetDlgItemText
