// Texts the window manager draws itself (captions, menu items, message boxes), in the default GUI
// font. A tab splits a text into a left part and a right-aligned part (menu accelerators).
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

namespace platform {

// Width of the text without its mnemonic ampersands, and the line height. A null DC measures on
// the screen.
SIZE MeasureUserText(HDC dc, const std::string& text);
// Draws one line vertically centred in the box and underlines the mnemonic (the character
// after '&').
void DrawUserText(HDC dc, const std::string& text, const RECT& box, COLORREF color, bool centred);
// The mnemonic of a text (the character after a single '&'), upper-cased, or 0.
char MnemonicOf(const std::string& text);

} // namespace platform
