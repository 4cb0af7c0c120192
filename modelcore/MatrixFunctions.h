// Plain functions over a bare array of six doubles in AffineTransform order (m0..m5), and the
// colour-table size of a device-independent bitmap.
#pragma once

#include "platform/win32.h"

// Angles of the model are in tenths of a degree.
constexpr double AngleUnitsPerRadian = 1800.0 / 3.14159265358979323846;

// Maps (x, y) points in place, rounding half away from zero; nothing happens when count < 1.
void TransformPoints(POINT* points, const double* matrix, int count);
// The signed angle between the x axis and its image.
LONG MatrixRotationAngle(const double* matrix);
// 1 when the linear part (m0, m1, m3, m4) differs from the identity's.
BOOL MatrixIsNotLinearIdentity(const double* matrix);
// 1 when m1 or m3 is non-zero (negative zero counts as zero).
BOOL MatrixHasRotation(const double* matrix);
// The signed angle from (a - o) to (b - o); 0 when either vector is too short.
LONG AngleBetween(LONG ox, LONG oy, LONG ax, LONG ay, LONG bx, LONG by);
// The colours-used count when non-zero, else 2, 16 or 256 for 1, 4 and 8 bits per pixel, else 0.
DWORD DibColorCount(const BITMAPINFOHEADER* header);
