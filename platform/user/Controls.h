// The standard controls the window manager registers at start: "Static" (a text), "ListBox" (a
// list of strings with one selected) and "ComboBox" (a selection field with a drop-down list),
// their messages and notifications, and the dialog-item helpers that address a control by id.
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/WindowStyles.h"

// Static styles: the text's alignment, and '&' shown as it is.
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_NOPREFIX 0x00000080L

// List box styles: WM_COMMAND notifications to the parent, strings kept in order (case ignored).
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// Combo box styles. Every kind is drawn and driven as a drop-down list: a field showing the
// selected string and a button that drops the list.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_SORT 0x0100L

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

// Combo box messages: the same for the combo's list. CB_SETCURSEL with an index outside the
// list clears the selection and answers CB_ERR.
#define CB_ADDSTRING 0x0143
#define CB_GETCURSEL 0x0147
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SETCURSEL 0x014E
#define CB_FINDSTRINGEXACT 0x0158

// Notifications in WM_COMMAND to the parent: (control id, code) in wParam, the control in lParam.
// A list box with LBS_NOTIFY tells a selection the user made. A combo box tells when its list
// drops and closes, and a selection the user made: with the list closed at once, from the list
// after CBN_CLOSEUP.
#define LBN_SELCHANGE 1
#define CBN_SELCHANGE 1
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTCHARS 0x0080

// GetDlgItem and GetDlgCtrlID are in Window.h. A missing item answers 0 (an empty text).
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount);

#define SendDlgItemMessageA SendDlgItemMessage
#define SetDlgItemTextA SetDlgItemText
#define GetDlgItemTextA GetDlgItemText
