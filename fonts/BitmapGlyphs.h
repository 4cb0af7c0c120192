// Bitmap glyphs: the strikes (hand-made bitmaps of one size) of a physical font, their selection
// for the size in force, and the drawing of a character from its bitmap glyph record.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

constexpr uint32_t NoStrike = 0xFFFFFFFF;

// Chooses the strike for the size in force (black mode, filled style, axis-aligned without
// rotation); sets or clears RESIDENT_STRIKE_IN_USE.
void SelectStrike(FontEngineContext* context);

// Draws the character from the strike in use through the bitmap sink, or with escapementOnly
// only sets the escapement of the last character from the bitmap's advance. outlineEscapement is
// the character's escapement from its outline (packed, sub-pixel units), used when the bitmap
// gives no advance. 0, FONT_ERR_READ, or FONT_ERR_NO_CHAR when no strike holds the character.
int RenderBitmapGlyph(
    FontEngineContext* context, uint16_t code, uint32_t outlineEscapement, bool escapementOnly);

} // namespace fontengine
