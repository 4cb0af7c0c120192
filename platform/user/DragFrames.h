// Drag frames: the dithered rectangles that follow the pointer while a window, a bar or a splitter
// is dragged, drawn by inverting through an 8 by 8 halftone brush so that drawing twice erases.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/UserTypes.h"

// The halftone brush (every other pixel); the window manager owns it.
HBRUSH GetHalftoneBrush();
// Inverts the frame of rect, thickness pixels wide inside it, through the halftone brush. A
// thickness covering the whole rectangle inverts all of it (a splitter bar).
void DrawDragFrame(HDC dc, const RECT& rect, int thickness);
