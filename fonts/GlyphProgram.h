// The glyph pipeline: wiring the output module for the mode and style, finding a character,
// computing its escapement and running its glyph program (simple or compound) into the module.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

// Chooses the module table, forms the combined matrix, sets up scaling, the mode and the hints for
// the size, and hands the module its transform. moduleMode is the mode whose module is wired
// (the spec's mode, or FONT_MODE_BOX for the box operations).
int WireOutput(FontEngineContext* context, uint16_t moduleMode);

// Renders one character (or only computes its escapement): 0, FONT_ERR_READ, FONT_ERR_NO_CHAR or
// FONT_ERR_MODE when no module renders the mode. The escapement lands in the context.
int RenderChar(FontEngineContext* context, uint16_t code, bool escapementOnly);

// The current font's record for a code (after the rest of its fields are located), or null.
const uint8_t* FindCharRecord(FontEngineContext* context, uint16_t code);

// One pass over a simple glyph's program (the bytes after its first byte); 0 or FONT_ERR_READ.
int RunGlyphProgram(FontEngineContext* context, const uint8_t* program, uint32_t size, uint8_t flags);

} // namespace fontengine
