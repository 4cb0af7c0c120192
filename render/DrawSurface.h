// A drawing surface over one device context: it takes over the context's logical-to-device mapping
// (the context is set to a one-to-one mapping) and converts every coordinate itself in floating
// point, limiting every device coordinate it hands to the graphics system to -CoordLimit..CoordLimit.
#pragma once

#include "platform/win32.h"

constexpr int CoordLimit = 16000;

struct DrawSurface {
    HDC dc;
    int32_t mapMode;
    POINT windowExt;
    POINT viewportExt;
    POINT windowOrg;
    POINT viewportOrg;
    HGLOBAL reservedBlock;
    int32_t reservedFlag;
    int32_t reservedWord;
    int32_t reserved;
    POINT currentPosition; // device units, not limited
};

DrawSurface* DrawSurfaceCreate(HDC dc);
// Frees the record; answers the device context, which keeps its one-to-one mapping.
HDC DrawSurfaceDestroy(DrawSurface* surface);

int DrawSurfaceSetMapMode(DrawSurface* surface, int mode);
int DrawSurfaceGetMapMode(DrawSurface* surface);
BOOL DrawSurfaceSetWindowOrg(DrawSurface* surface, int x, int y, POINT* previous);
BOOL DrawSurfaceSetViewportOrg(DrawSurface* surface, int x, int y, POINT* previous);
BOOL DrawSurfaceSetWindowExt(DrawSurface* surface, int x, int y, POINT* previous);
BOOL DrawSurfaceSetViewportExt(DrawSurface* surface, int x, int y, POINT* previous);
BOOL DrawSurfaceOffsetWindowOrg(DrawSurface* surface, int dx, int dy, POINT* previous);
BOOL DrawSurfaceGetWindowOrg(DrawSurface* surface, POINT* out);
BOOL DrawSurfaceGetViewportOrg(DrawSurface* surface, POINT* out);
BOOL DrawSurfaceGetWindowExt(DrawSurface* surface, POINT* out);
BOOL DrawSurfaceGetViewportExt(DrawSurface* surface, POINT* out);

BOOL DrawSurfaceLogicalToDevice(DrawSurface* surface, const POINT* in, POINT* out, int count);
BOOL DrawSurfaceDeviceToLogical(DrawSurface* surface, const POINT* in, POINT* out, int count);

BOOL DrawSurfaceSetBrushOrigin(DrawSurface* surface, int x, int y, POINT* previous);
// The region type of the context's clip box; the box in logical units.
int DrawSurfaceGetClipBox(DrawSurface* surface, RECT* box);

BOOL DrawSurfaceMoveTo(DrawSurface* surface, int x, int y, POINT* previous);
BOOL DrawSurfaceLineTo(DrawSurface* surface, int x, int y);
BOOL DrawSurfaceRectangle(DrawSurface* surface, int left, int top, int right, int bottom);
// The text at its origin, converted and limited.
BOOL DrawSurfaceTextOut(DrawSurface* surface, int x, int y, LPCSTR text, int length);
BOOL DrawSurfacePatBlt(DrawSurface* surface, int x, int y, int width, int height, DWORD rop);
BOOL DrawSurfaceBitBlt(DrawSurface* dest, int x, int y, int width, int height, DrawSurface* source,
    int sourceX, int sourceY, DWORD rop);
BOOL DrawSurfaceStretchBlt(DrawSurface* dest, int x, int y, int width, int height, DrawSurface* source,
    int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop);

// Moves edges outside -CoordLimit..CoordLimit to the limit; 0 when the rectangle vanishes.
int ClipRectToCoordLimit(int* x, int* y, int* width, int* height);
// Clips the destination and then the source to lower..upper, moving the matching edges of the other
// rectangle in proportion; 0 when a rectangle vanishes.
int ClipStretchRects(int* x, int* y, int* width, int* height, int* sourceX, int* sourceY, int* sourceWidth,
    int* sourceHeight, int lower, int upper);
