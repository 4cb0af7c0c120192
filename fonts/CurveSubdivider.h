// Curve subdivision by halving, over any line function: each module's curve goes to the lines it
// is split into, from the context's current point.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

namespace halving {

    inline int32_t Half(int32_t a, int32_t b)
    {
        return (a + b) >> 1;
    }
    inline int32_t Quarter(int32_t a, int32_t b, int32_t c)
    {
        return (a + 2 * b + c + 2) >> 2;
    }
    inline int32_t Middle(int32_t a, int32_t b, int32_t c, int32_t e)
    {
        return (a + 3 * b + 3 * c + e + 4) >> 3;
    }

} // namespace halving

template <typename Line>
void SubdivideCurve(
    FontEngineContext* context, uint32_t p1, uint32_t p2, uint32_t p3, int16_t depth, Line line);

// A curve of depth 2 or more split in two, out of line so that the common curve of depth 1 stays
// light.
template <typename Line>
[[gnu::noinline]] void SplitCurve(
    FontEngineContext* context, uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, int16_t depth, Line line)
{
    using namespace halving;
    int32_t x0 = PointX(p0), x1 = PointX(p1), x2 = PointX(p2), x3 = PointX(p3);
    int32_t y0 = PointY(p0), y1 = PointY(p1), y2 = PointY(p2), y3 = PointY(p3);
    int32_t mx = Middle(x0, x1, x2, x3), my = Middle(y0, y1, y2, y3);
    if (depth == 2) {
        // Both halves end at depth 1: their lines go out here, without a call for each half.
        line(PackPoint(Middle(x0, Half(x0, x1), Quarter(x0, x1, x2), mx),
            Middle(y0, Half(y0, y1), Quarter(y0, y1, y2), my)));
        line(PackPoint(mx, my));
        line(PackPoint(Middle(mx, Quarter(x1, x2, x3), Half(x2, x3), x3),
            Middle(my, Quarter(y1, y2, y3), Half(y2, y3), y3)));
        line(p3);
        context->m_currentPoint = p3;
        return;
    }
    SubdivideCurve(context, PackPoint(Half(x0, x1), Half(y0, y1)),
        PackPoint(Quarter(x0, x1, x2), Quarter(y0, y1, y2)), PackPoint(mx, my), int16_t(depth - 1), line);
    SubdivideCurve(context, PackPoint(Quarter(x1, x2, x3), Quarter(y1, y2, y3)),
        PackPoint(Half(x2, x3), Half(y2, y3)), p3, int16_t(depth - 1), line);
}

// Splits the curve from the current point through p1 and p2 to p3 in two until depth 1, which
// gives two lines; each line goes to `line`, and p3 becomes the current point.
template <typename Line>
void SubdivideCurve(
    FontEngineContext* context, uint32_t p1, uint32_t p2, uint32_t p3, int16_t depth, Line line)
{
    using namespace halving;
    uint32_t p0 = context->m_currentPoint;
    if (depth >= 2) {
        SplitCurve(context, p0, p1, p2, p3, depth, line);
        return;
    }
    line(PackPoint(Middle(PointX(p0), PointX(p1), PointX(p2), PointX(p3)),
        Middle(PointY(p0), PointY(p1), PointY(p2), PointY(p3))));
    line(p3);
    context->m_currentPoint = p3;
}

} // namespace fontengine
