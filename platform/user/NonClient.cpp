/*
 * Derives the pieces of a window's frame from its style bits and size, and uses them to size the
 * client area, answer hit tests and draw. FrameLayoutFor gives the thicknesses, Inner and
 * ClientBox peel them off the window, and the caption, menu, button, icon and scroll bar
 * rectangles are cut from what remains. FrameHitTest and DrawFrame ask the same helpers, so a part
 * reacts where it is drawn; geometry must change in the helper, not in one caller. An absent part
 * has an empty rectangle, which no point hits.
 */
#include "platform/user/NonClient.h"

#include <algorithm>

#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Lines.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Rects.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/SystemColors.h"
#include "platform/user/Edges.h"
#include "platform/user/FrameParts.h"
#include "platform/user/Icons.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowMessages.h"

namespace platform {

FrameLayout FrameLayoutFor(DWORD style, DWORD exStyle, bool hasMenu)
{
    FrameLayout f;
    // The order sets which border wins. WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so a
    // captioned window without a thick frame takes the dialog border.
    if (style & WS_THICKFRAME)
        f.border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f.border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        f.border = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        f.edge = GetSystemMetrics(SM_CXEDGE);
    else if (exStyle & WS_EX_STATICEDGE)
        f.edge = 1;
    // WS_CAPTION is two bits, so the whole mask is compared; testing for either bit would give a
    // caption to a window that has only WS_BORDER.
    if ((style & WS_CAPTION) == WS_CAPTION)
        f.caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (hasMenu)
        f.menu = GetSystemMetrics(SM_CYMENU);
    f.vscroll = style & WS_VSCROLL;
    f.hscroll = style & WS_HSCROLL;
    return f;
}

// Child windows are left out because Win32 uses a child's menu argument for its control ID, so a
// value there is no sign of a menu bar.
bool HasMenuBar(const Window& window)
{
    return !window.IsChild() && window.menu != nullptr;
}

namespace {

    FrameLayout LayoutOf(const Window& window)
    {
        return FrameLayoutFor(window.style, window.exStyle, HasMenuBar(window));
    }

    // Works in window coordinates: a 200 by 100 window with a border of 4 gives 4, 4, 196, 96,
    // wherever the window stands on screen.
    RECT Inner(const Window& window)
    {
        FrameLayout f = LayoutOf(window);
        int w = window.rect.right - window.rect.left;
        int h = window.rect.bottom - window.rect.top;
        return RECT { f.border, f.border, w - f.border, h - f.border };
    }

    // The box inside the client edge that holds the client area and the scroll bars.
    RECT ClientBox(const Window& window)
    {
        FrameLayout f = LayoutOf(window);
        RECT r = Inner(window);
        r.top += f.caption + f.menu;
        InflateRect(&r, -f.edge, -f.edge);
        return r;
    }

    // Places buttons from the right, index 0 outermost, 2 pixels clear of the top, bottom and
    // right. A caption from 4 to 22 ending at x = 196 gives size 14 and width 16, so button 0
    // spans 178 to 194. HelpButtonRect moves that box left by its width and a gap of 2.
    RECT ButtonAt(const RECT& caption, int index)
    {
        int size = caption.bottom - caption.top - 4;
        int width = size + 2;
        int right = caption.right - 2 - index * width - (index > 0 ? 2 : 0);
        return RECT { right - width, caption.top + 2, right, caption.top + 2 + size };
    }

    void DrawCloseGlyph(HDC dc, const RECT& box)
    {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        int inset = 4;
        int left = box.left + inset, top = box.top + inset - 1;
        int right = box.right - inset - 1, bottom = box.bottom - inset - 1;
        // Two passes one pixel apart make each diagonal two pixels thick. LineTo leaves out its
        // end point, so the lines aim one row past the bottom.
        for (int d = 0; d < 2; ++d) {
            MoveToEx(dc, left + d, top, nullptr);
            LineTo(dc, right + d, bottom + 1);
            MoveToEx(dc, right - 1 + d, top, nullptr);
            LineTo(dc, left - 1 + d, bottom + 1);
        }
        // The pen must be out of the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    // A question mark of two-pixel strokes.
    void DrawHelpGlyph(HDC dc, const RECT& box)
    {
        HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
        // Centers a shape 6 wide and 10 high: in a box 14 high it starts 2 pixels below the top.
        int x = (box.left + box.right) / 2 - 3, y = box.top + (box.bottom - box.top - 10) / 2;
        const RECT strokes[] = { { x + 1, y, x + 5, y + 1 }, { x, y + 1, x + 2, y + 3 },
            { x + 4, y + 1, x + 6, y + 4 }, { x + 3, y + 4, x + 5, y + 5 }, { x + 2, y + 5, x + 4, y + 7 },
            { x + 2, y + 8, x + 4, y + 10 } };
        for (const RECT& r : strokes)
            FillRect(dc, &r, brush);
    }

    void DrawCaption(Window& window, HDC dc, bool active)
    {
        RECT caption = CaptionRect(window);
        RECT bar = caption;
        // The caption's last row is a separator line in the face color, so the colored bar and the
        // text stop one pixel short of it.
        bar.bottom -= 1;
        FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT line { caption.left, caption.bottom - 1, caption.right, caption.bottom };
        FillRect(dc, &line, GetSysColorBrush(COLOR_3DFACE));
        if (HICON icon = CaptionIcon(window)) {
            RECT r = CaptionIconRect(window);
            DrawIconEx(dc, r.left, r.top, icon, r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
        }
        DrawCaptionText(window, dc, bar, active);
        if (window.style & WS_SYSMENU) {
            RECT close = CloseButtonRect(window);
            // BF_ADJUST shrinks the rectangle it is given, so the edge works on a copy and the
            // glyph still gets the full button box.
            RECT face = close;
            DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
            DrawCloseGlyph(dc, close);
        }
        RECT help = HelpButtonRect(window);
        if (!IsRectEmpty(&help)) {
            RECT face = help;
            DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
            DrawHelpGlyph(dc, help);
        }
    }

} // namespace

// Peels the layers in order: border, then caption and menu, then the client edge, which surrounds
// only the client area and scroll bars. A 200 by 100 window at 0, 0 with border 4, caption 18 and
// edge 2 gives 6, 24, 194, 94; a 16-pixel vertical bar brings the right side to 178.
RECT ClientRectFor(const Window& window, const RECT& windowRect)
{
    FrameLayout f = LayoutOf(window);
    RECT r = windowRect;
    InflateRect(&r, -f.border, -f.border);
    r.top += f.caption + f.menu;
    InflateRect(&r, -f.edge, -f.edge);
    if (f.vscroll)
        r.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (f.hscroll)
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window too small for its frame gets an empty client area instead of a negative size.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

RECT CaptionRect(const Window& window)
{
    FrameLayout f = LayoutOf(window);
    RECT r = Inner(window);
    r.bottom = r.top + f.caption;
    return r;
}

RECT MenuBarRect(const Window& window)
{
    FrameLayout f = LayoutOf(window);
    RECT r = Inner(window);
    r.top += f.caption;
    r.bottom = r.top + f.menu;
    return r;
}

RECT CloseButtonRect(const Window& window)
{
    if (!(window.style & WS_SYSMENU) || LayoutOf(window).caption == 0)
        return RECT {};
    RECT caption = CaptionRect(window);
    // Leaves out the separator row so that the button is centered in the colored bar.
    caption.bottom -= 1;
    return ButtonAt(caption, 0);
}

RECT HelpButtonRect(const Window& window)
{
    // A minimize or maximize box rules the help button out. Without a close button there is none
    // either, since its place is computed from that one.
    if (!(window.exStyle & WS_EX_CONTEXTHELP) || (window.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
        return RECT {};
    RECT close = CloseButtonRect(window);
    if (IsRectEmpty(&close))
        return RECT {};
    OffsetRect(&close, -(close.right - close.left) - 2, 0);
    return close;
}

HICON CaptionIcon(const Window& window)
{
    if (!(window.style & WS_SYSMENU) || LayoutOf(window).caption == 0
        || (window.exStyle & (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME)))
        return nullptr;
    // Small icons come before big ones, so the class's small icon is preferred to the window's own
    // big one. The class's big icon is the last resort, and may be null.
    if (window.smallIcon)
        return window.smallIcon;
    if (window.windowClass && window.windowClass->smallIcon)
        return window.windowClass->smallIcon;
    if (window.bigIcon)
        return window.bigIcon;
    return window.windowClass ? window.windowClass->icon : nullptr;
}

RECT CaptionIconRect(const Window& window)
{
    if (!CaptionIcon(window))
        return RECT {};
    RECT caption = CaptionRect(window);
    // The icon shrinks to fit a low caption. For a caption 19 high and a 16-pixel icon the size
    // stays 16, and the top lies (18 - 16) / 2 = 1 pixel down, centered above the separator row.
    int size = std::min<int>(GetSystemMetrics(SM_CXSMICON), caption.bottom - caption.top - 2);
    int top = caption.top + (caption.bottom - 1 - caption.top - size) / 2;
    return RECT { caption.left + 2, top, caption.left + 2 + size, top + size };
}

// Bar 1 is vertical and bar 0 horizontal. When both exist each stops short by the other's
// thickness, which leaves a corner square belonging to neither.
RECT ScrollBarRect(const Window& window, int bar)
{
    FrameLayout f = LayoutOf(window);
    RECT box = ClientBox(window);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    if (bar == 1 && f.vscroll)
        return RECT { box.right - cx, box.top, box.right, box.bottom - (f.hscroll ? cy : 0) };
    if (bar == 0 && f.hscroll)
        return RECT { box.left, box.bottom - cy, box.right - (f.vscroll ? cx : 0), box.bottom };
    return RECT {};
}

int FrameHitTest(const Window& window, POINT screen)
{
    RECT onScreen = WindowRectOnScreen(window);
    if (!PtInRect(&onScreen, screen))
        return HTNOWHERE;
    // The frame's rectangles are in window coordinates, so the screen point is moved to match.
    POINT p { screen.x - onScreen.left, screen.y - onScreen.top };
    FrameLayout f = LayoutOf(window);
    int w = onScreen.right - onScreen.left, h = onScreen.bottom - onScreen.top;
    RECT inner = Inner(window);
    // A point outside the inner box is on the border, and only a thick frame gives sizing codes
    // there.
    if (!PtInRect(&inner, p)) {
        if (!(window.style & WS_THICKFRAME))
            return HTBORDER;
        // Corners reach along the border further than its thickness, so diagonal sizing is easier
        // to grab. With a corner length of 18 in a window 200 wide, a point on the top border at x
        // = 10 is HTTOPLEFT and one at x = 50 is HTTOP.
        int corner = GetSystemMetrics(SM_CXSIZE);
        bool left = p.x < f.border, right = p.x >= w - f.border;
        bool top = p.y < f.border, bottom = p.y >= h - f.border;
        if (top || bottom) {
            if (p.x < corner)
                return top ? HTTOPLEFT : HTBOTTOMLEFT;
            if (p.x >= w - corner)
                return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
            return top ? HTTOP : HTBOTTOM;
        }
        if (p.y < corner)
            return left ? HTTOPLEFT : HTTOPRIGHT;
        if (p.y >= h - corner)
            return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        return left ? HTLEFT : (right ? HTRIGHT : HTBORDER);
    }
    RECT caption = CaptionRect(window);
    if (PtInRect(&caption, p)) {
        // The buttons and the icon lie inside the caption, so they must be tried before HTCAPTION
        // is returned.
        RECT close = CloseButtonRect(window), help = HelpButtonRect(window), icon = CaptionIconRect(window);
        if (PtInRect(&close, p))
            return HTCLOSE;
        if (PtInRect(&help, p))
            return HTHELP;
        if (PtInRect(&icon, p))
            return HTSYSMENU;
        return HTCAPTION;
    }
    RECT menu = MenuBarRect(window);
    if (PtInRect(&menu, p))
        return HTMENU;
    RECT vs = ScrollBarRect(window, 1), hs = ScrollBarRect(window, 0);
    if (PtInRect(&vs, p))
        return HTVSCROLL;
    if (PtInRect(&hs, p))
        return HTHSCROLL;
    RECT client = window.client;
    if (PtInRect(&client, p))
        return HTCLIENT;
    // The square between two scroll bars acts as a sizing grip when the window has a thick frame.
    if (f.vscroll && f.hscroll) {
        RECT box = ClientBox(window);
        if (p.x >= vs.left && p.y >= hs.top && p.x < box.right && p.y < box.bottom)
            return (window.style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTSIZE;
    }
    // Reached by points in no other part, such as those on the client edge.
    return HTBORDER;
}

bool FrameIsActive(const Window& window)
{
    return window.frameActive;
}

// Draws from the outside in on a DC whose origin is the window's corner, asking for the same
// rectangles as FrameHitTest. Absent parts are skipped.
void DrawFrame(Window& window, HDC dc, bool active)
{
    FrameLayout f = LayoutOf(window);
    int w = window.rect.right - window.rect.left, h = window.rect.bottom - window.rect.top;
    RECT r { 0, 0, w, h };
    if (window.style & WS_THICKFRAME) {
        // The raised edge takes the outer two pixels and BF_ADJUST moves r inside it, so the rings
        // count from 2: a border of 4 gets two more, each one pixel wide.
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        HBRUSH fill = GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        for (int i = 2; i < f.border; ++i) {
            FrameRect(dc, &r, fill);
            InflateRect(&r, -1, -1);
        }
    } else if (f.border >= 3) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        for (int i = 2; i < f.border; ++i) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
            InflateRect(&r, -1, -1);
        }
    } else if (f.border == 1) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    if (f.caption)
        DrawCaption(window, dc, active);
    if (f.menu) {
        RECT bar = MenuBarRect(window);
        DrawMenuBarItems(window, dc, bar);
    }
    if (f.edge) {
        // ClientBox lies inside the client edge, so it is grown back by the edge's thickness to
        // draw around it. A 1-pixel edge uses the single sunken line, a wider one the double.
        RECT box = ClientBox(window);
        InflateRect(&box, f.edge, f.edge);
        DrawEdge(dc, &box, f.edge == 1 ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    }
    for (int bar = 0; bar < 2; ++bar) {
        RECT sb = ScrollBarRect(window, bar);
        if (!IsRectEmpty(&sb))
            DrawWindowScrollBar(window, dc, bar, sb);
    }
    if (f.vscroll && f.hscroll) {
        RECT vs = ScrollBarRect(window, 1), hs = ScrollBarRect(window, 0);
        // Takes its sides from one bar and its top and bottom from the other, filling the square
        // they both leave.
        RECT corner { vs.left, hs.top, vs.right, hs.bottom };
        FillRect(dc, &corner, GetSysColorBrush(COLOR_3DFACE));
    }
}

} // namespace platform
