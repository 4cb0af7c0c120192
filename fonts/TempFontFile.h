// The one temporary TrueType file that a realization writes, and the names of the temporary font
// files: a unique file of the system's temporary directory and its font resource beside it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fontmanager {

// Makes a unique temporary file (name into a buffer of nameSize characters) and opens it for
// writing; false when any step fails, with nothing left behind.
bool TempFontCreate(char* name, size_t nameSize);
// The writer's callbacks over the open file. Its contents are kept in memory until it is closed;
// a write moves the position to the end.
int TempFontWrite(const void* data, uint32_t count);
uint32_t TempFontTell();
int TempFontSeek(uint32_t position);
// Writes the contents and closes the file; false when it could not be completed.
bool TempFontClose();
// The name of the font resource file for a temporary font file: the same name with the resource
// extension.
bool MakeFontResourceName(const char* fontFile, char* name, size_t nameSize);

} // namespace fontmanager
