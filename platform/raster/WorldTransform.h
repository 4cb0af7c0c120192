// World transforms: in the advanced graphics mode a DC maps logical points through an affine
// transform (turn, shear, scale, move) before its window and viewport mapping.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/raster/GdiTypes.h"

// GM_COMPATIBLE or GM_ADVANCED; back to GM_COMPATIBLE only while the transform is the identity.
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
// Both need GM_ADVANCED and a transform that does not flatten the plane.
BOOL SetWorldTransform(HDC dc, const XFORM* xform);
// MWT_IDENTITY, MWT_LEFTMULTIPLY (xform first, then the current one) or MWT_RIGHTMULTIPLY.
BOOL ModifyWorldTransform(HDC dc, const XFORM* xform, DWORD mode);
BOOL GetWorldTransform(HDC dc, LPXFORM xform);
