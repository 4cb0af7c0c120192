// The "Static" control: its window text in its font, aligned by SS_LEFT, SS_CENTER or SS_RIGHT and
// broken between words, on the brush its parent gives. Clicks pass through it to the parent.
#include <string>

#include "platform/raster/DeviceContext.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/text/DrawText.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursors.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    constexpr LONG_PTR AlignmentMask = 0x1F;

    struct StaticState {
        HFONT font = nullptr;
        HICON icon = nullptr; // SS_ICON: the icon given by STM_SETICON, not owned

        static StaticState* Create(HWND, const CREATESTRUCT*) { return new StaticState; }
        static void FontChanged(HWND window, StaticState&, bool redraw);
        static LRESULT Handle(HWND window, StaticState& s, UINT message, WPARAM wParam, LPARAM lParam);
    };

    void Paint(HWND window, const StaticState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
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
            // No text; the platform draws no icons yet.
            SelectObject(dc, oldFont);
            EndPaint(window, &ps);
            return;
        }
        if (!IsWindowEnabled(window))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        int length = GetWindowTextLength(window);
        std::string text(size_t(length) + 1, '\0');
        GetWindowText(window, text.data(), length + 1);
        DrawText(dc, text.c_str(), length, &client, format);
        SelectObject(dc, oldFont);
        EndPaint(window, &ps);
    }

    void StaticState::FontChanged(HWND window, StaticState&, bool redraw)
    {
        if (redraw)
            InvalidateRect(window, nullptr, TRUE);
    }

    LRESULT StaticState::Handle(HWND window, StaticState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_PAINT:
            Paint(window, s);
            return 0;
        case STM_SETICON: {
            HICON previous = s.icon;
            s.icon = HICON(wParam);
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
            LRESULT done = DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return done;
        }
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace

void RegisterStaticClass()
{
    RegisterSystemClass("Static", ControlProc<StaticState>, CS_DBLCLKS, ControlExtraBytes,
        LoadCursor(nullptr, IDC_ARROW), nullptr);
}

} // namespace platform
