// Curve subdivision by halving, and the bounding-box module of the box operations.
#include "fonts/CurveSubdivider.h"

#include <algorithm>

namespace fontengine {

// Lines go to the context's current output module, starting at m_currentPoint, which is p3
// afterwards. Depth 1 or less gives two lines and each further level doubles that, so depth 3
// gives eight.
void CurveSubdivider(FontEngineContext* context, uint32_t p1, uint32_t p2, uint32_t p3, int16_t depth)
{
    SubdivideCurve(context, p1, p2, p3, depth,
        [context](uint32_t point) { context->m_pModule->LineTo(context, point); });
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
        // Raising sub-pixel units by 16 - s bits makes them 16.16; multiplying also suits negative
        // escapements.
        box.escapementX = PointX(escapement) * (1 << context->m_fixedShift);
        box.escapementY = PointY(escapement) * (1 << context->m_fixedShift);
        // The box starts inside out, so the first point within ±32000 sets all four edges.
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
        // Control points count too: the curve stays within their hull, so the box encloses it
        // without a split but may be larger. For y values 0, 100, 100, 0 the curve peaks at 75,
        // the box at 100.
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
        // Still inside out means that no point was added; the box then becomes all zeros.
        if (box.xMax < box.xMin)
            box.xMin = box.xMax = box.yMin = box.yMax = 0;
        return 1;
    }

} // namespace

const GlyphOutputModule BoundingBoxModule = { BoxSetTransform, BoxBeginChar, BoxNothing, nullptr,
    BoxBeginContour, BoxCurveTo, BoxLineTo, BoxEndContour, BoxEndSubChar, BoxEndChar };

} // namespace fontengine
