// Message-map entries for window messages, each calling the handler of the platform's name with
// the message's parameters unpacked (CWnd's own handlers do the default processing).
#pragma once

#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CScrollBar.h"
#include "platform/framework/CWnd.h"
#include "platform/user/WindowMessages.h"

// Makes one row of a message map: the message number, zeros and a null for the fields unused here,
// and a callable built from body. The body is written in terms of pThis and call, which
// AFX_MSGCALL_OF has to supply together with the last semicolon, and it must return the message's
// result. Commas in a body have to stand inside parentheses, or the preprocessor splits it into
// more arguments. The row brings its own trailing comma, so entries follow each other without one.
#define AFX_WM_ENTRY(message, body) { UINT(message), 0, 0, 0, nullptr, AFX_MSGCALL_OF(body) },

// Both halves are read as signed 16-bit numbers, which keeps points left of or above the origin
// negative: 0xFFFB0010 is x 16, y -5.
#define AFX_WM_POINT(lParam) CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))
// The low word is the repeat count and the high word the key flags: lParam 0x001E0001 gives count
// 1 and flags 0x1E.
#define AFX_WM_KEY(handler)                                                                                  \
    pThis->handler(UINT(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));                             \
    return 0
// Shared by client and non-client messages. wParam holds the button and key flags for the first
// and the hit-test code for the second; the point is in client or screen coordinates accordingly,
// and nothing is converted here.
#define AFX_WM_MOUSE(handler)                                                                                \
    pThis->handler(UINT(call.wParam), AFX_WM_POINT(call.lParam));                                            \
    return 0

// The result has to reach the system, because -1 from OnCreate cancels the creation of the window.
#define ON_WM_CREATE()                                                                                       \
    AFX_WM_ENTRY(WM_CREATE, return LRESULT(pThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam))))
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, pThis->OnDestroy(); return 0)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, pThis->OnNcDestroy(); return 0)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, pThis->OnPaint(); return 0)
// The result tells the system whether the background was erased; zero leaves it marked for erasing
// at the next paint.
#define ON_WM_ERASEBKGND()                                                                                   \
    AFX_WM_ENTRY(WM_ERASEBKGND, return LRESULT(pThis->OnEraseBkgnd(CDC::FromHandle(HDC(call.wParam)))))
// The new client size comes packed in lParam: 0x00C80140 is 320 wide and 200 high.
#define ON_WM_SIZE()                                                                                         \
    AFX_WM_ENTRY(                                                                                            \
        WM_SIZE, pThis->OnSize(UINT(call.wParam), short(LOWORD(call.lParam)), short(HIWORD(call.lParam)));   \
        return 0)
// Signed coordinates matter here, as a window may lie left of or above the origin.
#define ON_WM_MOVE()                                                                                         \
    AFX_WM_ENTRY(WM_MOVE, pThis->OnMove(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam)); return 0)
// The timer id keeps its full pointer width.
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, pThis->OnTimer(UINT_PTR(call.wParam)); return 0)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, pThis->OnClose(); return 0)
// lParam says why the window is shown or hidden, and is 0 when ShowWindow was called.
#define ON_WM_SHOWWINDOW()                                                                                   \
    AFX_WM_ENTRY(WM_SHOWWINDOW, pThis->OnShowWindow(BOOL(call.wParam), UINT(call.lParam)); return 0)
// wParam is the window that loses the focus; in WM_KILLFOCUS below it is the one that receives it.
#define ON_WM_SETFOCUS()                                                                                     \
    AFX_WM_ENTRY(WM_SETFOCUS, pThis->OnSetFocus(CWnd::FromHandle(HWND(call.wParam))); return 0)
#define ON_WM_KILLFOCUS()                                                                                    \
    AFX_WM_ENTRY(WM_KILLFOCUS, pThis->OnKillFocus(CWnd::FromHandle(HWND(call.wParam))); return 0)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, pThis->OnEnable(BOOL(call.wParam)); return 0)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, AFX_WM_KEY(OnKeyDown))
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, AFX_WM_KEY(OnKeyUp))
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, AFX_WM_KEY(OnChar))
#define ON_WM_SYSKEYDOWN() AFX_WM_ENTRY(WM_SYSKEYDOWN, AFX_WM_KEY(OnSysKeyDown))
// The system uses the low four bits of wParam itself, so a handler compares the command after
// masking with 0xFFF0: 0xF012 becomes 0xF010.
#define ON_WM_SYSCOMMAND()                                                                                   \
    AFX_WM_ENTRY(WM_SYSCOMMAND, pThis->OnSysCommand(UINT(call.wParam), call.lParam); return 0)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, AFX_WM_MOUSE(OnMouseMove))
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, AFX_WM_MOUSE(OnLButtonDown))
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, AFX_WM_MOUSE(OnLButtonUp))
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AFX_WM_MOUSE(OnLButtonDblClk))
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, AFX_WM_MOUSE(OnRButtonDown))
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, AFX_WM_MOUSE(OnRButtonUp))
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(WM_RBUTTONDBLCLK, AFX_WM_MOUSE(OnRButtonDblClk))
// A menu asked for from the keyboard comes with lParam -1, which unpacks to the point (-1, -1).
#define ON_WM_CONTEXTMENU()                                                                                  \
    AFX_WM_ENTRY(WM_CONTEXTMENU,                                                                             \
                 pThis->OnContextMenu(CWnd::FromHandle(HWND(call.wParam)), AFX_WM_POINT(call.lParam));       \
                 return 0)
#define ON_WM_HELPINFO()                                                                                     \
    AFX_WM_ENTRY(WM_HELP, return LRESULT(pThis->OnHelpInfo(reinterpret_cast<HELPINFO*>(call.lParam))))
// The scroll code is in the low word and the thumb position in the high word, so a position here
// cannot exceed 65535. The pointer is null unless a CScrollBar object is attached to the handle,
// as with a window's own scroll bars, so handlers must allow for that.
#define AFX_WM_SCROLL(handler)                                                                               \
    pThis->handler(UINT(LOWORD(call.wParam)), UINT(HIWORD(call.wParam)),                                     \
        dynamic_cast<CScrollBar*>(CWnd::FromHandlePermanent(HWND(call.lParam))));                            \
    return 0
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, AFX_WM_SCROLL(OnHScroll))
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, AFX_WM_SCROLL(OnVScroll))
// The wheel distance is signed: high word 0xFF88 is -120, one notch towards the user. The point is
// in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    AFX_WM_ENTRY(WM_MOUSEWHEEL,                                                                              \
        return LRESULT(pThis->OnMouseWheel(                                                                  \
            UINT(LOWORD(call.wParam)), short(HIWORD(call.wParam)), AFX_WM_POINT(call.lParam))))
// lParam carries the hit-test code and the mouse message that caused this. A nonzero result stops
// further processing, so the handler's answer is passed on.
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_WM_ENTRY(WM_SETCURSOR,                                                                               \
        return LRESULT(pThis->OnSetCursor(                                                                   \
            CWnd::FromHandle(HWND(call.wParam)), LOWORD(call.lParam), HIWORD(call.lParam))))
// The handler's hit-test code is itself the message result; the point is in screen coordinates.
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, return pThis->OnNcHitTest(AFX_WM_POINT(call.lParam)))
#define ON_WM_NCLBUTTONDOWN() AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AFX_WM_MOUSE(OnNcLButtonDown))
#define ON_WM_NCLBUTTONUP() AFX_WM_ENTRY(WM_NCLBUTTONUP, AFX_WM_MOUSE(OnNcLButtonUp))
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, AFX_WM_MOUSE(OnNcLButtonDblClk))
#define ON_WM_NCMOUSEMOVE() AFX_WM_ENTRY(WM_NCMOUSEMOVE, AFX_WM_MOUSE(OnNcMouseMove))
// The result is a set of DLGC_ bits that tells the dialog manager which keys the control wants.
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, return LRESULT(pThis->OnGetDlgCode()))
// The handler gets the system's own structure, so a size or place it changes takes effect.
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_WM_ENTRY(                                                                                            \
        WM_WINDOWPOSCHANGING, pThis->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam));         \
        return 0)
// By now the move or resize has happened, and the structure only reports it.
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, pThis->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam));  \
                 return 0)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, pThis->OnCancelMode(); return 0)
#define ON_WM_QUERYNEWPALETTE() AFX_WM_ENTRY(WM_QUERYNEWPALETTE, return LRESULT(pThis->OnQueryNewPalette()))
#define ON_WM_FONTCHANGE() AFX_WM_ENTRY(WM_FONTCHANGE, pThis->OnFontChange(); return 0)
// wParam is the control's id, or 0 when a menu item is to be drawn; TRUE marks the message as
// processed.
#define ON_WM_DRAWITEM()                                                                                     \
    AFX_WM_ENTRY(                                                                                            \
        WM_DRAWITEM, pThis->OnDrawItem(int(call.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam));   \
        return TRUE)
// The handler answers by filling in the item's width and height in the structure behind lParam.
#define ON_WM_MEASUREITEM()                                                                                  \
    AFX_WM_ENTRY(WM_MEASUREITEM,                                                                             \
                 pThis->OnMeasureItem(int(call.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); \
                 return TRUE)
