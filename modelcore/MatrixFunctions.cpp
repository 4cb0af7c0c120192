/*
 * Applies six-number matrices to whole-number points and measures angles from the results.
 * MatrixRotationAngle sends a test vector through TransformPoints and hands its image to
 * AngleBetween, and both round through the same helper.
 */
#include "modelcore/MatrixFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Vector length products below this give no angle.
constexpr double MinLengthProduct = 1e-9;

// Half away from zero, then toward zero; results beyond 32 bits take the nearest 32-bit value.
LONG RoundAwayFromZero(double value)
{
    if (std::isnan(value))
        return 0;
    // 2.5 becomes 3.0 and gives 3, -2.5 gives -3, and -0.3 becomes -0.8 and gives 0.
    double rounded = std::trunc(value > 0.0 ? value + 0.5 : value - 0.5);
    // Clamped before the cast, because converting a double outside the range is undefined.
    rounded = std::clamp(
        rounded, double(std::numeric_limits<LONG>::min()), double(std::numeric_limits<LONG>::max()));
    return LONG(rounded);
}

} // namespace

void TransformPoints(POINT* points, const double* matrix, int count)
{
    for (int i = 0; i < count; ++i) {
        // Both coordinates are read before either is written, since the new y needs the old x.
        double x = points[i].x;
        double y = points[i].y;
        points[i].x = RoundAwayFromZero(matrix[0] * x + matrix[1] * y + matrix[2]);
        points[i].y = RoundAwayFromZero(matrix[3] * x + matrix[4] * y + matrix[5]);
    }
}

LONG MatrixRotationAngle(const double* matrix)
{
    POINT points[2] = { { 0, 0 }, { 1000, 0 } };
    TransformPoints(points, matrix, 2);
    // Subtracting the image of the origin removes the translation. A quarter turn with m1 = -1 and
    // m3 = 1 sends (1000, 0) to (0, 1000), which gives 900.
    LONG dx = points[1].x - points[0].x;
    LONG dy = points[1].y - points[0].y;
    return AngleBetween(0, 0, 1000, 0, dx, dy);
}

BOOL MatrixIsNotLinearIdentity(const double* matrix)
{
    return matrix[0] != 1.0 || matrix[1] != 0.0 || matrix[3] != 0.0 || matrix[4] != 1.0;
}

BOOL MatrixHasRotation(const double* matrix)
{
    return matrix[1] != 0.0 || matrix[3] != 0.0;
}

LONG AngleBetween(LONG ox, LONG oy, LONG ax, LONG ay, LONG bx, LONG by)
{
    // Widened before subtracting, so far-apart coordinates do not overflow.
    double ux = double(ax) - ox;
    double uy = double(ay) - oy;
    double vx = double(bx) - ox;
    double vy = double(by) - oy;
    double n = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
    if (!(n >= MinLengthProduct))
        return 0;
    // Rounding can push the quotient just past 1, where acos gives NaN.
    double cosine = std::clamp((ux * vx + uy * vy) / n, -1.0, 1.0);
    double angle = std::acos(cosine) * AngleUnitsPerRadian;
    if (ux * vy - uy * vx < 0.0)
        angle = -angle;
    return RoundAwayFromZero(angle);
}

DWORD DibColorCount(const BITMAPINFOHEADER* header)
{
    if (header->biClrUsed != 0)
        return header->biClrUsed;
    switch (header->biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}
