// The "Button" control: push and default push buttons, check boxes (two- and three-state), radio
// buttons, group boxes and owner-drawn buttons. A click is a press and a release over the button
// (mouse or Space); auto kinds change their check state, then the parent gets BN_CLICKED.
#include <string>

#include "platform/base/Rect.h"
#include "platform/raster/Brush.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Lines.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Rects.h"
#include "platform/raster/Shapes.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/SystemColors.h"
#include "platform/text/DrawText.h"
#include "platform/text/TextMetrics.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursors.h"
#include "platform/user/DialogState.h"
#include "platform/user/Edges.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Menus.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    constexpr int CheckSize = 13;

    // State of one button. pushed is only the pressed look; tracking and spacePressed record
    // whether the mouse or Space began the press, so that a release without its own press does not
    // click.
    struct ButtonState {
        HFONT font = nullptr;
        UINT check = BST_UNCHECKED;
        bool pushed = false;
        bool tracking = false;
        bool spacePressed = false;

        static ButtonState* Create(HWND window, const CREATESTRUCT* cs);
        static void FontChanged(HWND window, ButtonState& s, bool redraw);
        static LRESULT Handle(HWND window, ButtonState& s, UINT message, WPARAM wParam, LPARAM lParam);
    };

    // Read from the style at each use, so a kind changed by BM_SETSTYLE takes effect without any
    // cached copy to update.
    UINT Kind(HWND window)
    {
        return UINT(GetWindowLong(window, GWL_STYLE) & BS_TYPEMASK);
    }

    bool IsPush(UINT kind)
    {
        return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBOX;
    }

    bool IsRadio(UINT kind)
    {
        return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    }

    // Besides answering WM_GETDLGCODE for dialogs, the radio flag given here is how UncheckGroup
    // recognizes radio buttons among the siblings.
    UINT DialogCode(UINT kind)
    {
        switch (kind) {
        case BS_PUSHBUTTON:
        case BS_PUSHBOX:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        }
        return DLGC_BUTTON;
    }

    std::string TextOf(HWND window)
    {
        int length = GetWindowTextLength(window);
        // One extra byte leaves room for the terminator that GetWindowText writes; the resize
        // afterwards cuts it off.
        std::string text(size_t(length) + 1, '\0');
        GetWindowText(window, text.data(), length + 1);
        text.resize(size_t(length));
        return text;
    }

    // The gray color is set last, so it overrides whatever text color the caller chose. An enabled
    // button keeps the color already in dc.
    void DrawLabel(HDC dc, HWND window, RECT box, UINT format)
    {
        std::string text = TextOf(window);
        if (!IsWindowEnabled(window))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text.c_str(), int(text.size()), &box, format);
    }

    void DrawFocusAround(HDC dc, HWND window, RECT box, UINT format)
    {
        std::string text = TextOf(window);
        RECT measured = box;
        // DT_CALCRECT only measures. The result is then centered by hand: in a box from 0 to 20,
        // text 14 high gives 3 to 17, and the inflation makes it 2 to 18.
        DrawText(dc, text.c_str(), int(text.size()), &measured, format | DT_CALCRECT);
        int height = measured.bottom - measured.top;
        measured.top = box.top + (box.bottom - box.top - height) / 2;
        measured.bottom = measured.top + height;
        InflateRect(&measured, 1, 1);
        DrawFocusRect(dc, &measured);
    }

    void PaintPush(HDC dc, HWND window, const ButtonState& s, RECT client, bool focused)
    {
        FillRect(dc, &client, ControlBrush(window, window, dc, WM_CTLCOLORBTN));
        RECT r = client;
        if (Kind(window) == BS_DEFPUSHBUTTON) {
            // The default button's extra frame takes one pixel on each side, so the edge is drawn
            // inside it.
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        // BF_ADJUST shrinks r to the area within the edge, which then bounds both the label and
        // the focus rectangle.
        DrawEdge(dc, &r, s.pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        RECT label = r;
        // The label moves down and right by one pixel while pressed; the focus rectangle is
        // computed from r and stays put.
        if (s.pushed)
            OffsetRect(&label, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        DrawLabel(dc, window, label, format);
        if (focused) {
            InflateRect(&r, -2, -2);
            DrawFocusRect(dc, &r);
        }
    }

    void DrawCheckMark(HDC dc, const RECT& box, UINT check, bool enabled)
    {
        RECT inside = box;
        // BF_ADJUST leaves the interior in inside, so the fill does not cover the edge and the
        // tick is placed relative to it.
        DrawEdge(dc, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillRect(dc, &inside,
            GetSysColorBrush(check == BST_INDETERMINATE || !enabled ? COLOR_3DFACE : COLOR_WINDOW));
        if (check == BST_UNCHECKED)
            return;
        HPEN pen = CreatePen(PS_SOLID, 1,
            GetSysColor(check == BST_INDETERMINATE || !enabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        int x = inside.left + 1, y = inside.top + 3;
        // Three one-pixel strokes, each a row below the last, build a tick three pixels thick: a
        // short leg down to the right, then a long one up.
        for (int row = 0; row < 3; ++row) {
            MoveToEx(dc, x, y + 2 + row, nullptr);
            LineTo(dc, x + 2, y + 4 + row);
            LineTo(dc, x + 7, y - 1 + row);
        }
        // The pen must leave the dc before it is deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    // The mark is three filled ellipses laid over each other: a shadow rim, the face one pixel in,
    // and the dot four pixels in. For a box of 13 their bounds are 13, 11 and 5 wide. The null pen
    // keeps outlines from being added.
    void DrawRadioMark(HDC dc, const RECT& box, bool checked, bool enabled)
    {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        HBRUSH shadow = GetSysColorBrush(COLOR_3DSHADOW);
        // Only this first result is kept, as it is the brush the dc came with; the later
        // selections replace brushes of this function.
        HGDIOBJ oldBrush = SelectObject(dc, shadow);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE));
        Ellipse(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
        if (checked) {
            SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }

    void PaintMarked(HDC dc, HWND window, const ButtonState& s, RECT client, bool focused)
    {
        FillRect(dc, &client, ControlBrush(window, window, dc, WM_CTLCOLORSTATIC));
        bool leftText = GetWindowLong(window, GWL_STYLE) & BS_LEFTTEXT;
        // Centers the mark vertically: a client area 20 high puts it at 3, from (20 - 13) / 2.
        int top = client.top + (client.bottom - client.top - CheckSize) / 2;
        int markLeft = leftText ? client.right - CheckSize : client.left;
        RECT mark { markLeft, top, markLeft + CheckSize, top + CheckSize };
        bool enabled = IsWindowEnabled(window);
        if (IsRadio(Kind(window)))
            DrawRadioMark(dc, mark, s.check == BST_CHECKED, enabled);
        else
            DrawCheckMark(dc, mark, s.pushed ? BST_INDETERMINATE : s.check, enabled);
        // The label takes the rest of the width, with a gap of four pixels beside the mark.
        RECT label = client;
        if (leftText)
            label.right = mark.left - 4;
        else
            label.left = mark.right + 4;
        UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        DrawLabel(dc, window, label, format);
        if (focused)
            DrawFocusAround(dc, window, label, format);
    }

    void PaintGroup(HDC dc, HWND window, RECT client)
    {
        HBRUSH brush = ControlBrush(window, window, dc, WM_CTLCOLORSTATIC);
        TEXTMETRICA metrics {};
        GetTextMetrics(dc, &metrics);
        RECT frame = client;
        // Lowers the top line to the middle of the caption: with text 16 high it starts 8 pixels
        // down.
        frame.top += metrics.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        std::string text = TextOf(window);
        if (text.empty())
            return;
        RECT label { client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight };
        // The caption's background is filled over the frame to open a gap in the line, two pixels
        // wider than the text on each side but not past the label's right limit. It has to follow
        // DrawEdge and precede the label.
        RECT measured = label;
        DrawText(dc, text.c_str(), int(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
        measured.left -= 2;
        measured.right = std::min(measured.right + 2, label.right);
        FillRect(dc, &measured, brush);
        DrawLabel(dc, window, label, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }

    // Nothing is drawn here; the parent does it all while handling WM_DRAWITEM. The item can live
    // on the stack because SendMessage returns only after the parent has handled it.
    void PaintOwnerDrawn(HWND window, HDC dc, const ButtonState& s, RECT client, UINT action)
    {
        HWND parent = GetParent(window);
        if (!parent)
            return;
        UINT state = 0;
        if (s.pushed)
            state |= ODS_SELECTED;
        if (GetFocus() == window)
            state |= ODS_FOCUS;
        if (!IsWindowEnabled(window))
            state |= ODS_DISABLED;
        DRAWITEMSTRUCT item { ODT_BUTTON, UINT(GetDlgCtrlID(window)), 0, action, state, window, dc, client,
            0 };
        SendMessage(parent, WM_DRAWITEM, WPARAM(item.CtlID), LPARAM(&item));
    }

    void Paint(HWND window, ButtonState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        // The font is selected before any painter runs because they measure text as well as draw
        // it, and the old one goes back before EndPaint gives up the dc.
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
        UINT kind = Kind(window);
        bool focused = GetFocus() == window;
        if (kind == BS_OWNERDRAW)
            PaintOwnerDrawn(window, dc, s, client, ODA_DRAWENTIRE);
        else if (kind == BS_GROUPBOX)
            PaintGroup(dc, window, client);
        else if (IsPush(kind))
            PaintPush(dc, window, s, client, focused);
        else
            PaintMarked(dc, window, s, client, focused);
        SelectObject(dc, oldFont);
        EndPaint(window, &ps);
    }

    // Does nothing when the look is unchanged, so mouse moves and repeated key-downs cause no
    // needless repaints.
    void SetPushed(HWND window, ButtonState& s, bool pushed)
    {
        if (s.pushed == pushed)
            return;
        s.pushed = pushed;
        InvalidateRect(window, nullptr, TRUE);
    }

    // Kinds without a check ignore the call. Other values are brought into range:
    // BST_INDETERMINATE becomes BST_CHECKED unless the kind has three states, and so does anything
    // larger, such as 5.
    void SetCheck(HWND window, ButtonState& s, UINT check)
    {
        UINT kind = Kind(window);
        if (kind == BS_GROUPBOX || IsPush(kind) || kind == BS_OWNERDRAW)
            return;
        if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
            check = BST_CHECKED;
        if (check > BST_INDETERMINATE)
            check = BST_CHECKED;
        if (s.check == check)
            return;
        s.check = check;
        InvalidateRect(window, nullptr, TRUE);
    }

    // The other auto radio buttons of the button's group lose their check.
    void UncheckGroup(HWND window)
    {
        HWND parent = GetParent(window);
        if (!parent)
            return;
        HWND first = window;
        // Walks back to the nearest sibling with WS_GROUP, or to the first sibling if there is
        // none.
        while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
            HWND previous = GetWindow(first, GW_HWNDPREV);
            if (!previous)
                break;
            first = previous;
        }
        // Runs forward until the next WS_GROUP. With A (WS_GROUP), B, C and D (WS_GROUP), a click
        // on C starts at A, clears A and B, and stops at D.
        for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (c != first && (GetWindowLong(c, GWL_STYLE) & WS_GROUP))
                break;
            // Siblings are asked by message because their state is not reachable from here.
            // DialogCode gives plain and auto radio buttons the same flag, so both kinds are
            // cleared.
            if (c != window && (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
                SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }

    // The check changes before the parent is told, so a BN_CLICKED handler that asks for
    // BM_GETCHECK sees the new value. Kinds that are not automatic only notify and leave the check
    // to the parent. The notification comes last, after all use of s.
    void Clicked(HWND window, ButtonState& s)
    {
        switch (Kind(window)) {
        case BS_AUTOCHECKBOX:
            SetCheck(window, s, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            // Cycles unchecked, checked, indeterminate: 0 to 1, 1 to 2, and 2 back to 0.
            SetCheck(window, s, (s.check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            SetCheck(window, s, BST_CHECKED);
            UncheckGroup(window);
            break;
        }
        NotifyParent(window, BN_CLICKED);
    }

    bool Inside(HWND window, LPARAM lParam)
    {
        RECT client;
        GetClientRect(window, &client);
        // These macros keep the sign. With the mouse captured, a point left of or above the button
        // has negative coordinates and must count as outside.
        POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        return PtInRect(&client, p);
    }

    // Ends a mouse press. It counts as a click only if the caller says so and the button still
    // looked pressed.
    void EndMouse(HWND window, ButtonState& s, bool click)
    {
        if (!s.tracking)
            return;
        // Cleared before the capture is released, so that a WM_CAPTURECHANGED arriving from that
        // release returns at the test above and the press is not ended twice.
        s.tracking = false;
        // Saved first, because the next line clears the look that the click test needs.
        bool wasPushed = s.pushed;
        SetPushed(window, s, false);
        if (GetCapture() == window)
            ReleaseCapture();
        if (click && wasPushed)
            Clicked(window, s);
    }

    // For the optional notifications, which need BS_NOTIFY. BN_CLICKED and BN_DBLCLK go straight
    // to NotifyParent and do not depend on it.
    void Notify(HWND window, int code)
    {
        if (GetWindowLong(window, GWL_STYLE) & BS_NOTIFY)
            NotifyParent(window, code);
    }

    ButtonState* ButtonState::Create(HWND, const CREATESTRUCT*)
    {
        return new ButtonState;
    }

    void ButtonState::FontChanged(HWND window, ButtonState&, bool redraw)
    {
        // Paint selects the font from the state each time, so a repaint is all a new font needs.
        if (redraw)
            InvalidateRect(window, nullptr, TRUE);
    }

    LRESULT ButtonState::Handle(HWND window, ButtonState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        UINT kind = Kind(window);
        switch (message) {
        case WM_PAINT:
            Paint(window, s);
            return 0;
        case WM_NCHITTEST:
            // A group box lets the mouse through to the windows it surrounds.
            return kind == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
        case WM_GETDLGCODE:
            return DialogCode(kind);
        case WM_SETTEXT: {
            // The default handling stores the text first; the repaint then reads it back through
            // TextOf.
            LRESULT done = DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return done;
        }
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
            if (HWND dialog = DialogOfControl(window))
                UpdateDefaultButton(dialog, window);
            InvalidateRect(window, nullptr, TRUE);
            Notify(window, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // Forgetting the Space press means that a key-up arriving later does not click.
            s.spacePressed = false;
            EndMouse(window, s, false);
            // Needed besides EndMouse, which returns early when the press came from Space and not
            // from the mouse.
            SetPushed(window, s, false);
            InvalidateRect(window, nullptr, TRUE);
            Notify(window, BN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDBLCLK:
            // Owner-drawn and radio buttons report the double click instead of starting a press.
            // For the rest the second press is an ordinary one, so two quick clicks toggle a check
            // box twice.
            if (kind == BS_OWNERDRAW || IsRadio(kind)) {
                NotifyParent(window, BN_DBLCLK);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (kind == BS_GROUPBOX)
                return 0;
            if (GetFocus() != window)
                SetFocus(window);
            // SetFocus runs other handlers, which may destroy this window; its state must not be
            // touched after that.
            if (!IsLiveWindow(window))
                return 0;
            s.tracking = true;
            SetCapture(window);
            SetPushed(window, s, true);
            return 0;
        case WM_MOUSEMOVE:
            // Dragging off the button releases the look and dragging back restores it, so the
            // release clicks only over the button.
            if (s.tracking)
                SetPushed(window, s, Inside(window, lParam));
            return 0;
        case WM_LBUTTONUP:
            EndMouse(window, s, Inside(window, lParam));
            return 0;
        case WM_CAPTURECHANGED:
            EndMouse(window, s, false);
            return 0;
        case WM_KEYDOWN:
            // Space is ignored during a mouse press, so the two kinds of press do not overlap.
            // Auto-repeat only sets the same values again.
            if (wParam == VK_SPACE && kind != BS_GROUPBOX && !s.tracking) {
                s.spacePressed = true;
                SetPushed(window, s, true);
            }
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && s.spacePressed) {
                // The press is finished before Clicked runs the parent's handler, which may send
                // this button further messages.
                s.spacePressed = false;
                SetPushed(window, s, false);
                Clicked(window, s);
            }
            return 0;
        case WM_CHAR:
            return 0;
        case BM_GETCHECK:
            return s.check;
        case BM_SETCHECK:
            SetCheck(window, s, UINT(wParam));
            return 0;
        case BM_GETSTATE:
            return s.check | (s.pushed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPushed(window, s, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            LONG style = GetWindowLong(window, GWL_STYLE);
            // Replaces only the low 16 bits, where the button styles are, and keeps the window
            // styles above: 0x50010003 with wParam 1 becomes 0x50010001.
            SetWindowLong(window, GWL_STYLE, LONG((style & ~0xFFFF) | (LONG(wParam) & 0xFFFF)));
            if (LOWORD(lParam))
                InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case BM_CLICK:
            if (!IsWindowEnabled(window))
                return 0;
            // Goes through the normal press and release, including focus and capture. The zero
            // lParam is the point (0, 0), which is inside any client area that is not empty.
            SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            SendMessage(window, WM_LBUTTONUP, 0, 0);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace

void RegisterButtonClass()
{
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all. ControlProc is instantiated with
    // ButtonState, whose static functions supply this control's behavior.
    RegisterSystemClass("Button", ControlProc<ButtonState>, CS_DBLCLKS, ControlExtraBytes,
        LoadCursor(nullptr, IDC_ARROW), nullptr);
}

} // namespace platform
