// The font of the editor's text windows: the "Font Name" and "Font Size" settings in the character
// set of resource string 1501, or the face of resource string 1500 when the configured face cannot
// be made.
#pragma once

#include "platform/base/WinTypes.h"

// The caller owns the font; null when neither face can be made.
HFONT CreateEditorFont();
