/*
 * Draws caption text, menu bar items and scroll bars into rectangles the caller supplies, taking
 * the content from the Window record and leaving the item and bar drawing to shared helpers.
 */
#include "platform/user/FrameParts.h"

#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/user/MenuLayout.h"
#include "platform/user/Menus.h"
#include "platform/user/NonClient.h"
#include "platform/user/ScrollBarParts.h"
#include "platform/user/UserText.h"

namespace platform {

void DrawCaptionText(Window& window, HDC dc, const RECT& captionBar, bool active)
{
    RECT box = captionBar;
    box.left += 4;
    RECT icon = CaptionIconRect(window);
    // The text starts 3 pixels after an icon, or 4 from the bar's edge without one.
    if (icon.right > 0)
        box.left = icon.right + 3;
    RECT close = CloseButtonRect(window), help = HelpButtonRect(window);
    // The text stops 2 pixels before the help button, else before the close button: a close button
    // at 180 ends it at 178.
    if (help.left > box.left)
        box.right = help.left - 2;
    else if (close.left > box.left)
        box.right = close.left - 2;
    DrawUserText(
        dc, window.text, box, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT), false);
}

void DrawMenuBarItems(Window& window, HDC dc, const RECT& bar)
{
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    auto menu = LookupMenu(window.menu);
    if (!menu)
        return;
    RECT row = bar;
    row.bottom -= 1;
    // Layout must come before drawing, and it works in a row one pixel shorter than the filled
    // bar.
    LayoutMenuBar(*menu, row);
    for (size_t i = 0; i < menu->items.size(); ++i)
        DrawMenuItem(dc, *menu, i, false, true, window.handle, ODA_DRAWENTIRE);
}

void DrawWindowScrollBar(Window& window, HDC dc, int bar, const RECT& area)
{
    DrawScrollBar(dc, window.scrollBars[bar], area, bar == 1);
}

} // namespace platform
