// Toolbar customization across bars: whether an Alt-drag may move buttons, the bar under a screen
// point and the drop target near it, the relayout after a change, a copy of an item dropped into a
// bar, and the user toolbars the toolbars dialog makes.
#pragma once

#include "platform/framework.h"

class ToolBarItem;
class WTovikToolBar;

// The customization switch is on, the framework is not locked, and Alt is down.
bool CustomizeDragAllowed();
// The toolbar (control id 0xE800) at the screen point or holding the window there; null for none.
WTovikToolBar* ToolBarFromPoint(CPoint screen);
// The bar at the point, else the first found probing sideways in steps of 8 pixels within the
// bounds (left, then right, each side up to its bound).
WTovikToolBar* FindDropTarget(CPoint screen, int left, int right);
// Whether b starts a row below a's.
bool IsNewRow(ToolBarItem* a, ToolBarItem* b);
// The bar's sizes again, then its frame's layout.
void RelayoutToolBar(WTovikToolBar* bar);
// A copy of the item at the bar's client point, with a separator after it when it goes at the end
// of a row that a separator ends.
void InsertItemCopy(WTovikToolBar* bar, int x, int y, ToolBarItem* item);
// A new floating user toolbar of the frame with its frame's top-left at the screen point (x, y),
// holding a copy of the item when one is given. 1, or 0 when its window cannot be made.
int CreateUserToolBar(
    CFrameWnd* frame, LPCSTR title, int buttonSize, int x, int y, BOOL visible, ToolBarItem* firstItem);

// The cursors of an item drag (move, copy, no drop), from the library's resources.
constexpr UINT IdcItemMove = 0x54A7;
constexpr UINT IdcItemCopy = 0x54A8;
constexpr UINT IdcItemNoDrop = 0x54A9;
