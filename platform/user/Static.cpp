// The "Static" control: its window text in its font, aligned by SS_LEFT, SS_CENTER or SS_RIGHT and
// broken between words, on the brush its parent gives; or, with SS_ICON, the icon its text names
// (or STM_SETICON gives), the control sized to it. Clicks pass through it to the parent.
#include <string>

#include "platform/kernel/Modules.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/text/DrawText.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursors.h"
#include "platform/user/Icons.h"
#include "platform/user/IconsInternal.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    // The low five style bits hold one number, not separate flags, so they are compared as a whole
    // after masking. SS_ICON is 3, and testing single bits would mistake it for SS_CENTER (1) or
    // SS_RIGHT (2).
    constexpr LONG_PTR AlignmentMask = 0x1F;

    // The data of one Static control together with the functions that ControlProc is instantiated
    // with in RegisterStaticClass. Paint and FitIcon only read it; STM_SETICON replaces the icon.
    struct StaticState {
        HFONT font = nullptr;
        HICON icon = nullptr; // SS_ICON: the icon given by STM_SETICON, not owned

        // The icon is loaded here, so it is already in place when WM_CREATE reaches Handle and
        // FitIcon measures it. Without a creation record, the icon style or a name, the icon stays
        // null.
        static StaticState* Create(HWND, const CREATESTRUCT* cs)
        {
            auto* s = new StaticState;
            // The creating module's icon (the program's for none), else a system icon of that id.
            if (cs && (cs->style & AlignmentMask) == SS_ICON && cs->lpszName && cs->lpszName[0]) {
                s->icon = LoadIcon(cs->hInstance ? cs->hInstance : GetModuleHandle(nullptr), cs->lpszName);
                if (!s->icon)
                    s->icon = LoadIcon(nullptr, cs->lpszName);
            }
            return s;
        }
        static void FontChanged(HWND window, StaticState&, bool redraw);
        static LRESULT Handle(HWND window, StaticState& s, UINT message, WPARAM wParam, LPARAM lParam);
    };

    // Paints the background first, then either the icon or the text. Both ways out put the old
    // font back before EndPaint gives up the device context.
    void Paint(HWND window, const StaticState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
        // The parent may set text colours on dc while it supplies the brush, so this comes before
        // the colour and background mode chosen below.
        FillRect(dc, &client, ControlBrush(window, window, dc, WM_CTLCOLORSTATIC));
        LONG style = GetWindowLong(window, GWL_STYLE);
        UINT format = DT_WORDBREAK | DT_EXPANDTABS;
        if ((style & AlignmentMask) == SS_CENTER)
            format |= DT_CENTER;
        else if ((style & AlignmentMask) == SS_RIGHT)
            format |= DT_RIGHT;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        if ((style & AlignmentMask) == SS_ICON) {
            SIZE size {};
            // With no icon, or one whose size is unknown, only the background is painted.
            if (s.icon && IconSize(s.icon, size)) {
                int x = 0, y = 0;
                if (style & SS_CENTERIMAGE) {
                    // The client rectangle starts at 0, so right is its width: a 32 pixel icon in
                    // a 100 pixel control starts at 34. A larger icon gets a negative start and is
                    // cut evenly on both sides.
                    x = (client.right - size.cx) / 2;
                    y = (client.bottom - size.cy) / 2;
                }
                // Zero width and height without DI_DEFAULTSIZE draw the icon in its own size,
                // which the centring above relies on.
                DrawIconEx(dc, x, y, s.icon, 0, 0, 0, nullptr, DI_NORMAL);
            }
            SelectObject(dc, oldFont);
            EndPaint(window, &ps);
            return;
        }
        // Grey is set after ControlBrush, so it overrides a text colour chosen by the parent while
        // the control is disabled.
        if (!IsWindowEnabled(window))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        // The background is already filled, so the text must not paint boxes of its own behind the
        // letters.
        SetBkMode(dc, TRANSPARENT);
        int length = GetWindowTextLength(window);
        // The extra character holds the terminating null that GetWindowText writes; an empty text
        // still gets a buffer of one.
        std::string text(size_t(length) + 1, '\0');
        GetWindowText(window, text.data(), length + 1);
        DrawText(dc, text.c_str(), length, &client, format);
        SelectObject(dc, oldFont);
        EndPaint(window, &ps);
    }

    // An icon static takes the size of its icon unless it centres the icon in its own size.
    void FitIcon(HWND window, const StaticState& s)
    {
        SIZE size {};
        LONG style = GetWindowLong(window, GWL_STYLE);
        if ((style & AlignmentMask) != SS_ICON || (style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) || !s.icon
            || !IconSize(s.icon, size))
            return;
        // Only the size changes; the top left corner stays where the creator put it.
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void StaticState::FontChanged(HWND window, StaticState&, bool redraw)
    {
        if (redraw)
            InvalidateRect(window, nullptr, TRUE);
    }

    LRESULT StaticState::Handle(HWND window, StaticState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_CREATE:
            FitIcon(window, s);
            return 0;
        case WM_PAINT:
            Paint(window, s);
            return 0;
        case STM_SETICON: {
            // The previous icon goes back to the sender and is not destroyed, as the control does
            // not own it. The new one is stored before FitIcon, which measures s.icon; a null icon
            // leaves the size as it was.
            HICON previous = s.icon;
            s.icon = HICON(wParam);
            FitIcon(window, s);
            InvalidateRect(window, nullptr, TRUE);
            return LRESULT(previous);
        }
        case STM_GETICON:
            return LRESULT(s.icon);
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETTEXT: {
            // The default handling stores the new text first, since Paint reads it back with
            // GetWindowText. The icon is not looked up again from the new text.
            LRESULT done = DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return done;
        }
        // Paint picks the text colour by the enabled state, so a change of state needs a repaint.
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace

// Must run before the first "Static" window is created, since creation looks the class up by name.
void RegisterStaticClass()
{
    RegisterSystemClass("Static", ControlProc<StaticState>, CS_DBLCLKS, ControlExtraBytes,
        LoadCursor(nullptr, IDC_ARROW), nullptr);
}

} // namespace platform
