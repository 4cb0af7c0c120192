// Curve subdivision by halving, and the bounding-box module of the box operations.
#include "fonts/EngineContext.h"

#include <algorithm>

namespace fontengine {

namespace {

    int32_t Half(int32_t a, int32_t b)
    {
        return (a + b) >> 1;
    }
    int32_t Quarter(int32_t a, int32_t b, int32_t c)
    {
        return (a + 2 * b + c + 2) >> 2;
    }
    int32_t Middle(int32_t a, int32_t b, int32_t c, int32_t e)
    {
        return (a + 3 * b + 3 * c + e + 4) >> 3;
    }

    void SendLine(FontEngineContext* context, uint32_t point)
    {
        context->m_pModule->LineTo(context, point);
        context->m_currentPoint = point;
    }

} // namespace

void CurveSubdivider(FontEngineContext* context, uint32_t p1, uint32_t p2, uint32_t p3, int16_t depth)
{
    uint32_t p0 = context->m_currentPoint;
    int32_t x0 = PointX(p0), x1 = PointX(p1), x2 = PointX(p2), x3 = PointX(p3);
    int32_t y0 = PointY(p0), y1 = PointY(p1), y2 = PointY(p2), y3 = PointY(p3);
    uint32_t middle = PackPoint(Middle(x0, x1, x2, x3), Middle(y0, y1, y2, y3));
    if (depth >= 2) {
        CurveSubdivider(context, PackPoint(Half(x0, x1), Half(y0, y1)),
            PackPoint(Quarter(x0, x1, x2), Quarter(y0, y1, y2)), middle, int16_t(depth - 1));
        CurveSubdivider(context, PackPoint(Quarter(x1, x2, x3), Quarter(y1, y2, y3)),
            PackPoint(Half(x2, x3), Half(y2, y3)), p3, int16_t(depth - 1));
        return;
    }
    SendLine(context, middle);
    SendLine(context, p3);
}

namespace {

    void AddPoint(FontEngineContext* context, uint32_t point)
    {
        BoxState& box = context->m_box;
        box.xMin = std::min(box.xMin, PointX(point));
        box.xMax = std::max(box.xMax, PointX(point));
        box.yMin = std::min(box.yMin, PointY(point));
        box.yMax = std::max(box.yMax, PointY(point));
    }

    int BoxSetTransform(FontEngineContext*, const TransformRecord*)
    {
        return 1;
    }

    void BoxBeginChar(FontEngineContext* context, uint32_t escapement, uint32_t, uint32_t)
    {
        BoxState& box = context->m_box;
        box.escapementX = PointX(escapement) * (1 << context->m_fixedShift);
        box.escapementY = PointY(escapement) * (1 << context->m_fixedShift);
        box.xMin = box.yMin = 32000;
        box.xMax = box.yMax = -32000;
    }

    void BoxNothing(FontEngineContext*, uint32_t, uint32_t, uint32_t) { }
    void BoxBeginContour(FontEngineContext* context, uint32_t point, uint8_t)
    {
        AddPoint(context, point);
    }
    void BoxLineTo(FontEngineContext* context, uint32_t point)
    {
        AddPoint(context, point);
    }

    void BoxCurveTo(FontEngineContext* context, uint32_t p1, uint32_t p2, uint32_t p3, int16_t)
    {
        AddPoint(context, p1);
        AddPoint(context, p2);
        AddPoint(context, p3);
    }

    void BoxEndContour(FontEngineContext*) { }
    int BoxEndSubChar(FontEngineContext*)
    {
        return 1;
    }

    int BoxEndChar(FontEngineContext* context)
    {
        BoxState& box = context->m_box;
        if (box.xMax < box.xMin)
            box.xMin = box.xMax = box.yMin = box.yMax = 0;
        return 1;
    }

} // namespace

const GlyphOutputModule BoundingBoxModule = { BoxSetTransform, BoxBeginChar, BoxNothing, nullptr,
    BoxBeginContour, BoxCurveTo, BoxLineTo, BoxEndContour, BoxEndSubChar, BoxEndChar };

} // namespace fontengine
