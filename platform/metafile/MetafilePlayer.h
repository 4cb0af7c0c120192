// Playing enhanced metafiles: PlayEnhMetaFile draws a picture's records on a DC, its frame
// stretched onto a rectangle. The DC's state is saved before and restored after; the picture
// starts from the default attributes (pen, brush, font, colours, modes) and the DC's palette and
// clip region, and never draws outside that clip. Mapping records place the picture through the
// DC's world transform, so the DC's own mapping stays in force; drawing, object, state, transform,
// clipping and bitmap records are played, other records skipped.
#pragma once

#include "platform/base/WinTypes.h"

// rect: logical units of the DC.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
