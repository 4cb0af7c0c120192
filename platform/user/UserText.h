// Texts the window manager draws itself (captions, menu items, message boxes), in one place: the
// system font's cell metrics measure them.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

namespace platform {

// Width of the text without its mnemonic ampersands, and the line height.
SIZE MeasureUserText(HDC dc, const std::string& text);
// Draws one line vertically centred in the box; the character after '&' is the mnemonic.
void DrawUserText(HDC dc, const std::string& text, const RECT& box, COLORREF color, bool centred);
// The mnemonic of a text (the character after a single '&'), upper-cased, or 0.
char MnemonicOf(const std::string& text);

} // namespace platform
