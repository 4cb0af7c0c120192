// The rounding and row joining both ways of finding a disc's rows share: the raster's own rules
// for a point's pixel and an edge's first row, fast for the values a disc can hold.
#pragma once

#include <algorithm>
#include <cmath>

#include "render/FigureRows.h"

namespace discrows {

constexpr double Pi = 3.14159265358979323846;

// Halves away from zero, as the raster rounds a point to its pixel, for |v| below 2^31.
inline int RoundHalfAway(double v)
{
    const int t = int(v);
    const double f = v - double(t);
    return t + int(f >= 0.5) - int(f <= -0.5);
}

// std::ceil for |v| below 2^31, without a call.
inline int Ceil(double v)
{
    const int t = int(v);
    return t + int(double(t) < v);
}

// The whole value nearest v, halves to even, for |v| below 2^51.
inline double Nearest(double v)
{
    return (v + 0x1.8p52) - 0x1.8p52;
}

// How far v lies from the nearest whole value, for |v| below 2^51.
inline double OffWhole(double v)
{
    return std::abs(v - Nearest(v));
}

// A row's pixels from its pieces [x0, x1) (a few, in any order), clipped to the width: the run from
// the first to the last, as a convex figure's interior meets its outline.
inline FigureRun Joined(const FigureRun* pieces, int count, int width)
{
    int x0 = width, x1 = 0;
    for (int i = 0; i < count; ++i) {
        const int a = std::max(pieces[i].x0, 0), b = std::min(pieces[i].x1, width);
        if (a < b) {
            x0 = std::min(x0, a);
            x1 = std::max(x1, b);
        }
    }
    return x0 < x1 ? FigureRun { x0, x1 } : FigureRun { 0, 0 };
}

} // namespace discrows
