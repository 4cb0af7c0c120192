/*
 * Carries out the default reaction to window messages. DefWindowProc looks up the window's record
 * and switches on the message, doing short work in place and leaving the rest to the helpers above
 * it. Many defaults only send a further message to the same window or its parent, so a window
 * procedure can step in at each stage: a press on the close button leads to WM_SYSCOMMAND, then
 * WM_CLOSE, then DestroyWindow. A handle without a record and a message without a case both give
 * 0.
 */
#include <cstring>

#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Rects.h"
#include "platform/raster/Regions.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/SystemColors.h"
#include "platform/raster/SystemColorsInternal.h"
#include "platform/user/ContextHelpMode.h"
#include "platform/user/Cursors.h"
#include "platform/user/Focus.h"
#include "platform/user/FrameTracking.h"
#include "platform/user/Help.h"
#include "platform/user/Icons.h"
#include "platform/user/Input.h"
#include "platform/user/Menus.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    HBRUSH ClassBrush(const Window& w)
    {
        HBRUSH brush = w.windowClass->background;
        UINT_PTR value = UINT_PTR(brush);
        // A class background may be a system colour index plus one instead of a real handle: 6
        // selects colour 5. The offset keeps 0 free to mean no brush.
        if (value > 0 && value <= UINT_PTR(SystemColorCount))
            return GetSysColorBrush(int(value - 1));
        return brush;
    }

    LRESULT EraseBackground(Window& w, HDC dc)
    {
        HBRUSH brush = ClassBrush(w);
        // Answering 0 tells the sender that the background was not erased.
        if (!brush)
            return 0;
        // The client rectangle is shifted to start at (0,0), as the device context counts from the
        // client corner.
        RECT client { 0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top };
        FillRect(dc, &client, brush);
        return 1;
    }

    void PaintFrame(Window& w)
    {
        // There is no frame to draw when the client area fills the window. The rectangles may be
        // equal, or the client may be relative to the window: a window from (100,100) to (300,200)
        // with client (0,0,200,100) also returns here.
        if (EqualRect(&w.client, &w.rect)
            || (w.client.left == 0 && w.client.top == 0 && w.client.right == w.rect.right - w.rect.left
                && w.client.bottom == w.rect.bottom - w.rect.top))
            return;
        HDC dc = GetWindowDC(w.handle);
        RECT client = w.client;
        // Clipping out the client area lets DrawFrame paint across the window without touching the
        // client's contents.
        ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        DrawFrame(w, dc, w.frameActive);
        ReleaseDC(w.handle, dc);
    }

    LRESULT CopyText(const Window& w, WPARAM maxCount, LPARAM buffer)
    {
        char* out = reinterpret_cast<char*>(buffer);
        // Rejecting a count of 0 also keeps the subtraction below from wrapping round to a huge
        // size.
        if (!out || maxCount == 0)
            return 0;
        // The count includes the terminator: with 5, the text "Cursor" is cut to "Curs" and the
        // answer is 4.
        size_t n = std::min(w.text.size(), size_t(maxCount) - 1);
        std::memcpy(out, w.text.data(), n);
        out[n] = 0;
        return LRESULT(n);
    }

    LRESULT SetCursorDefault(Window& w, WPARAM wParam, LPARAM lParam)
    {
        // The parent is asked first, and a nonzero answer means it has set the cursor. Parents
        // that use this default ask their own parent in turn, up to the top-level window.
        if (w.IsChild() && w.parent && !IsDesktop(*w.parent)) {
            if (SendMessage(w.parent->handle, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        }
        // The cast to SHORT keeps negative hit codes: a low word of 0xFFFE becomes -2, HTERROR,
        // where a plain int would hold 65534.
        int hit = SHORT(LOWORD(lParam));
        switch (hit) {
        case HTCLIENT:
            // A class without a cursor leaves the current one as it is, so the window can set its
            // own.
            if (w.windowClass->cursor)
                SetCursor(w.windowClass->cursor);
            return FALSE;
        case HTLEFT:
        case HTRIGHT:
            SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        case HTTOP:
        case HTBOTTOM:
            SetCursor(LoadCursor(nullptr, IDC_SIZENS));
            return TRUE;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
            return TRUE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            SetCursor(LoadCursor(nullptr, IDC_SIZENESW));
            return TRUE;
        case HTERROR:
            // The high word is the mouse message behind this one, so the beep comes on a press and
            // not on each move.
            if (HIWORD(lParam) == WM_LBUTTONDOWN)
                MessageBeep(0);
            return FALSE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }

    void SendHelp(Window& w)
    {
        HELPINFO info {};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        HWND focus = GetFocus();
        auto target = FindWindowRecord(focus ? focus : w.handle);
        // The help request describes the focus window if it has a record, and otherwise w itself,
        // but it is sent to w in both cases.
        Window& item = target ? *target : w;
        info.iCtrlId = item.IsChild() ? int(item.id) : 0;
        info.hItemHandle = item.handle;
        info.dwContextId = item.contextHelpId;
        GetCursorPos(&info.MousePos);
        // The message carries the address of a local, so it has to be sent and not posted.
        SendMessage(w.handle, WM_HELP, 0, LPARAM(&info));
    }

    LRESULT CtlColor(UINT message, WPARAM wParam)
    {
        HDC dc = HDC(wParam);
        bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
        // The brush has the same colour as the text background set above, so the text cells blend
        // into the area filled with it.
        return LRESULT(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
    }

    LRESULT SysCommand(Window& w, WPARAM wParam, LPARAM lParam)
    {
        HWND handle = w.handle;
        // The low four bits carry details of the command and are masked off for the choice:
        // SC_MOVE + HTCAPTION is 0xF012 and matches SC_MOVE, 0xF010.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            if (!(w.windowClass->style & CS_NOCLOSE))
                SendMessage(handle, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(handle, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(handle, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(handle, SW_RESTORE);
            return 0;
        case SC_MOVE:
        case SC_SIZE:
            // The unmasked wParam is passed on because its low bits tell which edge or part
            // started the drag.
            TrackMoveSize(w, UINT(wParam), POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
            return 0;
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            TrackMenuBar(w, UINT(wParam & 0xFFF0), lParam);
            return 0;
        case SC_CONTEXTHELP:
            RunContextHelpMode(w);
            return 0;
        }
        return 0;
    }

    LRESULT NcButtonDown(Window& w, WPARAM hit, LPARAM lParam)
    {
        POINT pt { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        switch (hit) {
        case HTCAPTION:
            if (!w.IsChild())
                SendMessage(w.handle, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
            return 0;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            // The hit codes and the WMSZ_ edge codes run in the same order, so a shift converts
            // them: HTBOTTOMRIGHT gives 17 - 10 + 1 = 8, WMSZ_BOTTOMRIGHT.
            SendMessage(w.handle, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + WMSZ_LEFT), lParam);
            return 0;
        case HTCLOSE:
            // TrackCaptionButton decides whether the press counts; on a false answer no command is
            // sent.
            if (TrackCaptionButton(w, HTCLOSE))
                SendMessage(w.handle, WM_SYSCOMMAND, SC_CLOSE, lParam);
            return 0;
        case HTHELP:
            if (TrackCaptionButton(w, HTHELP))
                SendMessage(w.handle, WM_SYSCOMMAND, SC_CONTEXTHELP, lParam);
            return 0;
        case HTMENU:
            SendMessage(w.handle, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lParam);
            return 0;
        case HTVSCROLL:
        case HTHSCROLL:
            TrackWindowScrollBar(w, hit == HTVSCROLL ? 1 : 0, pt);
            return 0;
        }
        return 0;
    }

} // namespace

} // namespace platform

using namespace platform;

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // This shared pointer keeps the record alive for the whole call, so w stays valid even when a
    // nested message destroys the window.
    auto window = FindWindowRecord(handle);
    if (!window)
        return 0;
    Window& w = *window;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // The name can also be a resource id packed into the pointer, which must not be read as
        // text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w.text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        // Works in place: the window rectangle comes in and the client rectangle goes out.
        // NCCALCSIZE_PARAMS begins with the same rectangle, so the cast suits both forms of the
        // message.
        if (r)
            *r = ClientRectFor(w, *r);
        return 0;
    }
    case WM_NCHITTEST:
        return FrameHitTest(w, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
    case WM_NCPAINT:
        PaintFrame(w);
        return 0;
    case WM_NCACTIVATE:
        // Stored before the redraw, because PaintFrame reads it to choose the active or inactive
        // look.
        w.frameActive = wParam != 0;
        if (w.style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME))
            RedrawWindow(handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair is needed to validate the update region; otherwise
        // WM_PAINT would keep coming.
        BeginPaint(handle, &ps);
        EndPaint(handle, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(w, HDC(wParam));
    case WM_GETMINMAXINFO:
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        // The client corner is stored relative to the window, so the two are added: a window at
        // 100 with a client offset of 4 reports 104.
        if (!(pos->flags & SWP_NOCLIENTMOVE))
            SendMessage(
                handle, WM_MOVE, 0, MAKELPARAM(w.rect.left + w.client.left, w.rect.top + w.client.top));
        // The WM_MOVE handler may have destroyed the window, so it is checked again before
        // WM_SIZE.
        if (!(pos->flags & SWP_NOCLIENTSIZE) && IsLiveWindow(handle)) {
            // Minimized is tested first and wins when both flags are set.
            WPARAM kind = w.minimized ? SIZE_MINIMIZED : w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
            SendMessage(handle, WM_SIZE, kind,
                MAKELPARAM(w.client.right - w.client.left, w.client.bottom - w.client.top));
        }
        return 0;
    }
    case WM_SETTEXT:
        w.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole
        // mask keeps a window with only a thin border from counting as captioned.
        if ((w.style & WS_CAPTION) == WS_CAPTION)
            RedrawWindow(handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(w.text.size());
    case WM_SETICON: {
        // Any value other than ICON_BIG selects the small icon. The old handle is returned and not
        // destroyed, so it remains the sender's concern.
        HICON& slot = wParam == ICON_BIG ? w.bigIcon : w.smallIcon;
        HICON previous = slot;
        slot = HICON(lParam);
        if ((w.style & WS_CAPTION) == WS_CAPTION)
            RedrawWindow(handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return LRESULT(previous);
    }
    case WM_GETICON:
        if (wParam == ICON_BIG)
            return LRESULT(w.bigIcon);
        // Only ICON_SMALL2 falls back to the big icon; ICON_SMALL answers null when no small icon
        // is set.
        if (wParam == ICON_SMALL2 && !w.smallIcon)
            return LRESULT(w.bigIcon);
        return LRESULT(w.smallIcon);
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !w.minimized)
            SetFocus(handle);
        return 0;
    case WM_MOUSEACTIVATE:
        if (w.IsChild() && w.parent && !IsDesktop(*w.parent)) {
            LRESULT r = SendMessage(w.parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
            // A nonzero answer from the parent is final; 0 leaves the decision to this window,
            // which activates.
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return SetCursorDefault(w, wParam, lParam);
    case WM_RBUTTONUP: {
        POINT pt { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        // WM_CONTEXTMENU carries screen coordinates, while this message comes in client ones.
        // WM_NCRBUTTONUP below is already in screen coordinates and passes lParam on unchanged.
        ClientToScreen(handle, &pt);
        SendMessage(handle, WM_CONTEXTMENU, WPARAM(handle), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
    case WM_MOUSEWHEEL:
        // These messages climb from child to parent and stop at the top-level window.
        if (w.IsChild() && w.parent && !IsDesktop(*w.parent))
            return SendMessage(w.parent->handle, message, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        // GetKeyState is negative while a key is down, so this takes F1 only without Ctrl and
        // Shift.
        if (wParam == VK_F1 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0)
            SendHelp(w);
        return 0;
    case WM_KEYUP:
        // An lParam of -1 marks a request from the keyboard, which has no mouse position.
        if (wParam == VK_APPS)
            SendMessage(handle, WM_CONTEXTMENU, WPARAM(handle), -1);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held.
        if (wParam == VK_F4 && (lParam & (1 << 29)) && !w.IsChild())
            SendMessage(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Alt+F4 in a child window closes its top-level window, as when pressed there.
        else if (wParam == VK_F4 && (lParam & (1 << 29)))
            PostMessage(GetAncestor(handle, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            SendMessage(handle, WM_CONTEXTMENU, WPARAM(handle), -1);
        return 0;
    case WM_SYSKEYUP:
        if ((wParam == VK_MENU || wParam == VK_F10) && !w.IsChild() && HasMenuBar(w))
            SendMessage(handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // The typed character travels in lParam for the menu bar to match. A space starts nothing
        // here.
        if (!w.IsChild() && HasMenuBar(w) && wParam != ' ')
            SendMessage(handle, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
        return 0;
    case WM_SYSCOMMAND:
        return SysCommand(w, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        return NcButtonDown(w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (w.style & WS_MAXIMIZEBOX))
            SendMessage(handle, WM_SYSCOMMAND, w.maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_NCRBUTTONUP:
        if (wParam == HTCAPTION || wParam == HTSYSMENU)
            SendMessage(handle, WM_CONTEXTMENU, WPARAM(handle), lParam);
        return 0;
    case WM_CANCELMODE:
        // Capture is released only if this window holds it, so another window's capture is left
        // alone.
        if (GetCapture() == handle)
            ReleaseCapture();
        EndMenu();
        return 0;
    case WM_SETREDRAW:
        // The style bit is changed directly, without ShowWindow and its messages. While redraw is
        // off, code that tests WS_VISIBLE sees the window as hidden.
        if (wParam)
            w.style |= WS_VISIBLE;
        else
            w.style &= ~WS_VISIBLE;
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return CtlColor(message, wParam);
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        // TRUE agrees to the end of the session or to the window being opened.
        return TRUE;
    case WM_SHOWWINDOW:
    case WM_GETDLGCODE:
    case WM_SETFONT:
    case WM_GETFONT:
        return 0;
    }
    return 0;
}
