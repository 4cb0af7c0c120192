// The one temporary TrueType file that a realization writes, and the names of the temporary font
// files. Names are unique files of the system's temporary directory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fontmanager {

// Makes a unique temporary file (name into a buffer of nameSize characters) and opens it for
// writing; false when any step fails, with nothing left behind.
bool TempFontCreate(char* name, size_t nameSize);
// The writer's callbacks over the open file.
int TempFontWrite(const void* data, uint32_t count);
uint32_t TempFontTell();
int TempFontSeek(uint32_t position);
// Closes the open file; false when it could not be completed.
bool TempFontClose();
// A unique name for a font resource file, not yet existing (its creator fails if it appears).
bool MakeFontResourceName(char* name, size_t nameSize);

} // namespace fontmanager
