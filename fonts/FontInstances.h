// Font instances: fonts chosen by physical font name at a caller's size and style. All physical
// fonts of one name act as one font; a character comes from the first of them, in chain order
// (the one registered last first), that has it.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

// Builds the physical font list, the name table and the free instance table (last step of opening).
int BuildInstanceTables(FontEngineContext* context);

// Probes the name table: 0 with *slot at the match or at an empty slot, or an error.
int FindFontName(FontEngineContext* context, const char* name, uint32_t* slot);

// Union lookup over the instance's physical fonts: 0 exact, -1 the next larger code (stored in
// *code), -2 none, or a positive error. The font that has the record is left current.
int FindNextCode(FontEngineContext* context, int slot, uint16_t* code, const uint8_t** record);

int CreateInstance(
    FontEngineContext* context, const char* name, uint16_t emSize, const FontStyle& style, uint16_t* id);
int DeleteInstance(FontEngineContext* context, uint16_t id);
int SelectInstance(FontEngineContext* context, uint16_t id);

// Loads the first physical font of the current instance.
int LoadInstanceFont(FontEngineContext* context);

// Name of the current physical font, or null.
const char* CurrentFontName(const FontEngineContext* context);

} // namespace fontengine
