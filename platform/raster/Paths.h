// Paths: between BeginPath and EndPath the DC's lines, curves and figures make its path instead of
// drawing; the path is then filled, stroked, made a region or the clip, each of which ends it.
#pragma once

#include "platform/base/WinTypes.h"

BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
// The figure being drawn is closed by a line back to its first point.
BOOL CloseFigure(HDC dc);
// Filling closes every figure; it uses the polygon fill mode.
BOOL FillPath(HDC dc);
BOOL StrokePath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
// The filled path as a region in device units.
HRGN PathToRegion(HDC dc);
// The filled path joins the clip as ExtSelectClipRgn's modes do (RGN_AND, RGN_OR, RGN_XOR,
// RGN_DIFF, RGN_COPY).
BOOL SelectClipPath(HDC dc, int mode);
// The ended path's points in logical units and their kinds (PT_MOVETO, PT_LINETO, PT_BEZIERTO,
// with PT_CLOSEFIGURE on a closed figure's last point); count 0 asks how many there are. -1 when
// there is no ended path or the arrays are too short.
int GetPath(HDC dc, LPPOINT points, LPBYTE types, int count);
// The ended path's curves become lines.
BOOL FlattenPath(HDC dc);
// The ended path becomes the outline of what stroking it with the selected pen would paint; the
// pen must be geometric or wider than a pixel.
BOOL WidenPath(HDC dc);
