// Fonts added at run time. AddFontResource takes a TrueType (or OpenType) file, or a font resource
// file that CreateScalableFontResource wrote naming one; from then on CreateFont finds its faces by
// their family names, until RemoveFontResource with the same name takes the add back (adds of one
// name count). Telling the windows (WM_FONTCHANGE) is the caller's job.
//
// A font resource file is our own small text: the line "TOVIK FONT RESOURCE 1", the line "hidden
// 0" or "hidden 1" (a hidden font is found but not enumerated) and the TrueType file's full path.
#pragma once

#include "platform/base/WinTypes.h"

// Answers the number of faces added, 0 when the file is missing or FreeType refuses it.
int AddFontResource(LPCSTR fileName);
BOOL RemoveFontResource(LPCSTR fileName);
// The TrueType file is fontFile, in currentPath when that is given. Fails when the resource file
// exists already or the TrueType file cannot be read as a font.
BOOL CreateScalableFontResource(DWORD hidden, LPCSTR resourceFile, LPCSTR fontFile, LPCSTR currentPath);
#define AddFontResourceA AddFontResource
#define RemoveFontResourceA RemoveFontResource
#define CreateScalableFontResourceA CreateScalableFontResource
