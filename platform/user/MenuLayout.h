// Where menu items go and how they look: the menu bar's row in a frame, the columns of a popup,
// owner-drawn items measured and drawn by their owner.
#pragma once

#include "platform/user/MenuObject.h"
#include "platform/user/WindowObject.h"

namespace platform {

// Lays the bar's items out in bar (window coordinates); stores each item's rect.
void LayoutMenuBar(Menu& menu, const RECT& bar);
// Lays a popup out from (0, 0) (WM_MEASUREITEM to the owner for owner-drawn items) and answers
// its size including the border.
SIZE LayoutPopupMenu(Menu& menu, HWND owner);
// Draws one item; selected items are highlighted, owner-drawn ones go to WM_DRAWITEM.
void DrawMenuItem(HDC dc, Menu& menu, size_t index, bool selected, bool bar, HWND owner, UINT action);
// The item under a point in the menu's coordinates, or -1.
int MenuItemAt(const Menu& menu, POINT point);

} // namespace platform
