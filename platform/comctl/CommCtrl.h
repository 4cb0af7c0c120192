// The common controls: tooltips ("tooltips_class32"), the tab control ("SysTabControl32") and the
// list view ("SysListView32", ListView.h), registered by InitCommonControls; image lists. They
// tell of changes with WM_NOTIFY (an NMHDR first, codes below 0).
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/WindowMessages.h"

#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListView.h"

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TAB_CLASSES 0x00000008
#define ICC_WIN95_CLASSES 0x000000FF

void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

#define NM_CLICK (0U - 2U)
#define NM_DBLCLK (0U - 3U)
#define NM_RCLICK (0U - 5U)

// ---- Tooltips ----------------------------------------------------------------------------------
// A tooltip is an owned popup. A tool is a window (TTF_IDISHWND: uId is the window) or a rectangle
// of hwnd's client area (uId is the caller's number). The tooltip learns of the mouse through
// TTM_RELAYEVENT (lParam a MSG) or, with TTF_SUBCLASS, by watching the tool window itself. Resting
// on a tool for the initial delay shows the tip below the pointer; it hides after the auto-pop
// delay, when the pointer leaves the tool, or at a button press. Moving on to another tool while a
// tip shows takes only the reshow delay. Text LPSTR_TEXTCALLBACK is asked for each time with
// TTN_NEEDTEXT to hwnd; a MAKEINTRESOURCE text is a string of hinst.
#define TOOLTIPS_CLASS "tooltips_class32"
#define TOOLTIPS_CLASSA TOOLTIPS_CLASS

#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02

#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_SUBCLASS 0x0010

#define LPSTR_TEXTCALLBACK ((LPSTR)-1L)
#define LPSTR_TEXTCALLBACKA LPSTR_TEXTCALLBACK

struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
typedef TOOLINFO TOOLINFOA;
typedef TOOLINFO* LPTOOLINFO;
typedef TOOLINFO* LPTOOLINFOA;

#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOL (WM_USER + 4)
#define TTM_DELTOOL (WM_USER + 5)
#define TTM_NEWTOOLRECT (WM_USER + 6)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLINFO (WM_USER + 8)
#define TTM_UPDATETIPTEXT (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_POP (WM_USER + 28)
#define TTM_ADDTOOLA TTM_ADDTOOL
#define TTM_DELTOOLA TTM_DELTOOL
#define TTM_UPDATETIPTEXTA TTM_UPDATETIPTEXT

// TTM_SETDELAYTIME wParam; TTDT_AUTOMATIC (lParam the initial delay, -1 the default) sets all
// three: auto-pop ten times and reshow a fifth of the initial delay.
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTN_FIRST (0U - 520U)
#define TTN_NEEDTEXT (TTN_FIRST - 0)
#define TTN_NEEDTEXTA TTN_NEEDTEXT
#define TTN_GETDISPINFO TTN_NEEDTEXT
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)

// TTN_NEEDTEXT: the receiver points lpszText at the text, copies it into szText, or gives a
// string id in lpszText with hinst.
struct NMTTDISPINFO {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFO TOOLTIPTEXT;
typedef NMTTDISPINFO TOOLTIPTEXTA;
typedef NMTTDISPINFO* LPNMTTDISPINFO;

// ---- Trackbar ----------------------------------------------------------------------------------
// A horizontal slider over a range of positions. The mouse (a click beside the thumb pages, a drag
// moves it) and the keys (arrows, Page Up/Down, Home, End) move the position and tell the parent
// by WM_HSCROLL (the TB_ code, with the trackbar's handle); a set position tells nobody.
#define TRACKBAR_CLASS "msctls_trackbar32"
#define TRACKBAR_CLASSA TRACKBAR_CLASS

#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)

#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- Tab control -------------------------------------------------------------------------------
// One row of tabs along the top; the rest of the window is the display area (TCM_ADJUSTRECT).
// A click or Ctrl+Tab / the arrow keys choose a tab: TCN_SELCHANGING first (a non-zero answer
// keeps the current tab), then TCN_SELCHANGE.
#define WC_TABCONTROL "SysTabControl32"
#define WC_TABCONTROLA WC_TABCONTROL

#define TCIF_TEXT 0x0001
#define TCIF_PARAM 0x0008

struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
typedef TCITEM TCITEMA;
typedef TCITEM* LPTCITEM;

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEM (TCM_FIRST + 5)
#define TCM_SETITEM (TCM_FIRST + 6)
#define TCM_INSERTITEM (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEMA TCM_GETITEM
#define TCM_SETITEMA TCM_SETITEM
#define TCM_INSERTITEMA TCM_INSERTITEM

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEM 0x0006

#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)
