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
