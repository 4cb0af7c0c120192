// The engine's side of the character bitmap cache: the admission test made when the output is
// wired, rendering a character into a new entry, and making a character from its entry.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

// Whether characters of the font in force go through the cache; empties the cache for a new
// output matrix or pixel depth. Part of wiring the output in the bitmap modes.
bool AdmitToCache(FontEngineContext* context);

// The current font's entry for a code, rendered into a new entry when there is none; 0 when the
// character cannot be rendered or its bitmap does not fit (*error tells why, 0 for no room).
uint32_t GetCachedChar(FontEngineContext* context, uint16_t code, int* error);

// FontEngineMakeChar with the cache in use: a visible character's image goes to the image
// callback; an invisible one only advances the pen.
int MakeCachedChar(FontEngineContext* context, uint16_t code, int32_t* x, int32_t* y, bool visible);

} // namespace fontengine
