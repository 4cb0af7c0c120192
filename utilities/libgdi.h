// The library's shared GDI objects: the button brushes (taken from the system colours at start-up
// and not refreshed), the pattern brush, the dialog font and small font with the dialog-unit
// measures, and the dialog-font setting of a window and its children. All owned by the library.
#pragma once

#include "platform/base/WinTypes.h"

// Creates the brushes and fonts (at library start-up).
void LibCreateGdiObjects();
// Deletes the brushes and the fonts the library created; handles and measures go back to 0.
void LibDeleteFontsAndBrushes();

HFONT GetDialogFont();
HFONT GetSmallFont();
// Pixels of 8 vertical dialog units under the dialog font.
int GetDialogUnitHeight();
// (width of 4, height of 8 dialog units); whether both are positive.
BOOL GetDialogUnits(SIZE* size);

HBRUSH GetButtonFaceBrush();
HBRUSH GetButtonShadowBrush();
HBRUSH GetButtonHighlightBrush();
HBRUSH GetButtonTextBrush();
HBRUSH GetWindowFrameBrush();
HBRUSH GetPatternBrush();

// Sends WM_SETFONT with the dialog font (no redraw) to the window and every child; the 3D flag
// first lets the 3D-controls library subclass the dialog when the framework loaded it.
void SetDialogFontOnChildren(HWND window, BOOL use3D);
