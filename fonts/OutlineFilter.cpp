// The stroking and emboldening filter: offsets every contour along its normals by half the style's
// width, joins the offset segments at the corners and forwards the result to the module behind it.
// The stroked style runs every character twice, the second time with the offset negated.
#include "fonts/EngineContext.h"
#include "fonts/FixedMath.h"

#include <algorithm>
#include <cstdlib>

namespace fontengine {

namespace {

    struct Vec {
        int64_t x, y;
    };

    Vec ToVec(uint32_t p)
    {
        return { PointX(p), PointY(p) };
    }
    uint32_t ToPoint(Vec v)
    {
        return PackPoint(Clamp16(v.x), Clamp16(v.y));
    }
    int64_t Cross(Vec a, Vec b)
    {
        return a.x * b.y - a.y * b.x;
    }
    int64_t Square(Vec v)
    {
        return v.x * v.x + v.y * v.y;
    }

    int64_t Product16(int32_t a, int32_t b)
    {
        return (int64_t(a) * b) >> 16;
    }

    const GlyphOutputModule& Next(const FontEngineContext* context)
    {
        return *context->m_pNextModule;
    }

    // Device half width of an axis whose scale (16.16 device units per outline unit) is given.
    int32_t HalfWidth(const FontEngineContext* context, int32_t width, int64_t scale)
    {
        int64_t w = (int64_t(width) * scale + 0x8000) >> 16;
        // The full width is rounded to whole pixels, and a positive width gets at least one pixel,
        // before halving: with a 256-unit pixel, both 320 and 80 become 256, giving a half width
        // of 128.
        w = (w + context->m_halfPixel) & int64_t(context->m_pixelMask);
        if (width > 0 && w < context->m_pixel)
            w = context->m_pixel;
        return int32_t((w + 1) >> 1);
    }

    // Modes 0 and 1 take the half width of the same axis, 2 and 3 that of the other, and odd modes
    // negate it; other modes leave this axis unshifted.
    int16_t AxisShift(int16_t mode, int32_t sameAxis, int32_t otherAxis)
    {
        switch (mode) {
        case 0:
            return Clamp16(sameAxis);
        case 1:
            return Clamp16(-sameAxis);
        case 2:
            return Clamp16(otherAxis);
        case 3:
            return Clamp16(-otherAxis);
        default:
            return 0;
        }
    }

    // Prepares what depends on the matrix and style before contours arrive, then forwards the
    // transform. Answers 0 without forwarding when a non-isotropic matrix has a determinant too
    // near zero to invert.
    int FilterSetTransform(FontEngineContext* context, const TransformRecord* transform)
    {
        FilterState& f = context->m_filter;
        const int32_t* m = transform->matrix;
        for (int i = 0; i < 4; ++i)
            f.matrix[i] = m[i];
        // The matrix counts as isotropic when its rows are perpendicular and equally long within a
        // few 1/65536 units; normals can then be taken directly in device space.
        int64_t dot = Product16(m[0], m[2]) + Product16(m[1], m[3]);
        int64_t difference = (Product16(m[0], m[0]) + Product16(m[1], m[1]))
            - (Product16(m[2], m[2]) + Product16(m[3], m[3]));
        f.isotropic = dot >= -3 && dot <= 3 && std::llabs(difference) < 4;
        int64_t determinant = Product16(m[0], m[3]) - Product16(m[1], m[2]);
        if (!f.isotropic) {
            if (determinant >= -3 && determinant <= 3)
                return 0;
            int32_t det = Clamp32(determinant);
            f.inverse[0] = SaturatingDiv16(m[3], det);
            f.inverse[1] = SaturatingDiv16(-m[1], det);
            f.inverse[2] = SaturatingDiv16(-m[2], det);
            f.inverse[3] = SaturatingDiv16(m[0], det);
        }
        // Scales of the outline x and y axes in 16.16 device units per outline unit.
        int s = context->m_subPixelBits;
        // Squaring 16.16 values gives 32 fraction bits and the root brings back 16; the shift then
        // converts pixels to sub-pixel units.
        int64_t scaleX = int64_t(ISqrt(uint64_t(int64_t(m[0]) * m[0] + int64_t(m[1]) * m[1]))) << s;
        int64_t scaleY = f.isotropic
            ? scaleX
            : int64_t(ISqrt(uint64_t(int64_t(m[2]) * m[2] + int64_t(m[3]) * m[3]))) << s;

        int32_t width = context->m_style.thickness;
        // Mirroring and a negative width each reverse which turn is an outer corner, so both signs
        // are combined into one direction.
        int16_t direction = determinant < 0 ? -1 : 1;
        // Normals taken in outline space keep the outline's own orientation, which a mirroring
        // matrix does not turn, so the outline half width takes only the width's sign.
        int16_t widthSign = 1;
        if (width < 0) {
            direction = int16_t(-direction);
            widthSign = -1;
            width = -width;
        } else if (!f.isotropic && scaleX > 0 && scaleY > 0) {
            int64_t half = int64_t(context->m_halfPixel) << 16;
            // The least width that reaches about half a pixel on the axis with the larger scale.
            // With a half pixel of 128 and scales of 16 and 32 units, the axes need 8 and 4, so a
            // width below 4 is raised to 4.
            int64_t least = std::min((half + scaleX / 2) / scaleX, (half + scaleY / 2) / scaleY);
            width = int32_t(std::max<int64_t>(width, least));
        }
        int32_t h = HalfWidth(context, width, scaleX);
        int32_t v = HalfWidth(context, width, scaleY);
        f.baseDirection = direction;
        f.baseHalfWidthDevice = Clamp16(int64_t(h) * direction);
        f.baseHalfWidthOutline = Clamp16(int64_t((width + 1) >> 1) * widthSign);
        f.shiftX = AxisShift(context->m_transform.xMode, h, v);
        f.shiftY = AxisShift(context->m_transform.yMode, v, h);
        if (context->m_style.lineJoin == 0) {
            // The squared limit is 16.16 and at least 1.0: a limit of 2.0 is stored as 4.0. Other
            // joins store exactly 1.0, which EmitCorner takes as a bevel.
            int64_t limit = context->m_style.miterLimit;
            f.miterLimitSquared = Clamp32(std::max<int64_t>((limit * limit) >> 16, 0x10000));
        } else {
            f.miterLimitSquared = 0x10000;
        }
        f.halfWidthDevice = f.baseHalfWidthDevice;
        f.halfWidthOutline = f.baseHalfWidthOutline;
        f.direction = f.baseDirection;
        f.pass = 1;
        return Next(context).SetTransform(context, transform);
    }

    // Copies the base values over the working ones, undoing whatever sign the stroking passes
    // left.
    void Restart(FilterState& f)
    {
        f.halfWidthDevice = f.baseHalfWidthDevice;
        f.halfWidthOutline = f.baseHalfWidthOutline;
        f.direction = f.baseDirection;
    }

    void StrokeBeginChar(
        FontEngineContext* context, uint32_t escapement, uint32_t minCorner, uint32_t maxCorner)
    {
        context->m_filter.pass = 1;
        Restart(context->m_filter);
        Next(context).BeginChar(context, escapement, minCorner, maxCorner);
    }

    void StrokeBeginSubChar(FontEngineContext* context, uint32_t zero, uint32_t minCorner, uint32_t maxCorner)
    {
        context->m_filter.pass = 1;
        Restart(context->m_filter);
        Next(context).BeginSubChar(context, zero, minCorner, maxCorner);
    }

    void BoldBeginChar(
        FontEngineContext* context, uint32_t escapement, uint32_t minCorner, uint32_t maxCorner)
    {
        Restart(context->m_filter);
        Next(context).BeginChar(context, escapement, minCorner, maxCorner);
    }

    void BoldBeginSubChar(FontEngineContext* context, uint32_t zero, uint32_t minCorner, uint32_t maxCorner)
    {
        Next(context).BeginSubChar(context, zero, minCorner, maxCorner);
    }

    void ForwardStem(FontEngineContext* context, uint16_t kind, int32_t e1, int32_t e2)
    {
        if (!Next(context).StemHint)
            return;
        StemRecord stem { kind, Clamp16(e1), Clamp16(e2) };
        Next(context).StemHint(context, &stem);
    }

    void BoldStemHint(FontEngineContext* context, const StemRecord* stem)
    {
        const FilterState& f = context->m_filter;
        if (stem->kind == STEM_VERTICAL) {
            // Where the shift equals the half width, moving the outline and offsetting it cancel
            // out at the first edge and add up at the second, hence twice the shift.
            ForwardStem(context, stem->kind, stem->edge1, stem->edge2 + 2 * f.shiftX);
        } else if (stem->edge1 == stem->edge2) {
            // A stem with equal edges keeps them equal: with shiftY 64, an edge at 700 becomes 828
            // twice, while one at or below 0 stays where it is.
            int32_t e = stem->edge1 > 0 ? stem->edge2 + 2 * f.shiftY : stem->edge2;
            ForwardStem(context, stem->kind, stem->edge1 > 0 ? e : stem->edge1, e);
        } else {
            ForwardStem(context, stem->kind, stem->edge1, stem->edge2 + 2 * f.shiftY);
        }
    }

    void StrokeStemHint(FontEngineContext* context, const StemRecord* stem)
    {
        const FilterState& f = context->m_filter;
        // Stems are reported in the first pass alone, so the second run does not repeat them.
        if (!f.pass)
            return;
        int32_t grow = 2 * (stem->kind == STEM_VERTICAL ? f.shiftX : f.shiftY);
        // Each edge is stroked as a line of its own and so becomes a stem: with a shift of 64,
        // edges 100 and 500 give 100 to 228 and 500 to 628.
        ForwardStem(context, stem->kind, stem->edge1, stem->edge1 + grow);
        if (stem->edge2 != stem->edge1)
            ForwardStem(context, stem->kind, stem->edge2, stem->edge2 + grow);
    }

    uint32_t Shift(const FontEngineContext* context, uint32_t point)
    {
        return PackPoint(PointX(point) + context->m_filter.shiftX, PointY(point) + context->m_filter.shiftY);
    }

    void FilterBeginContour(FontEngineContext* context, uint32_t point, uint8_t outer)
    {
        FilterState& f = context->m_filter;
        // The point is only remembered; the contour is opened downstream when the first corner is
        // emitted.
        f.previousPoint = f.cornerPrevious = Shift(context, point);
        f.outer = outer;
        f.outputPending = 1;
        f.ringCount = 0;
        f.ringOldest = 0;
        f.segmentCount = 0;
    }

    // Normal offset of the segment d; false for a zero-length segment.
    bool NormalOffset(const FontEngineContext* context, Vec d, int16_t* nx, int16_t* ny)
    {
        const FilterState& f = context->m_filter;
        if (d.x == 0 && d.y == 0)
            return false;
        // Turns d by a quarter and scales it to the half width: d = (300, 400) with half width 50
        // has length 500 and gives (40, -30).
        if (f.isotropic) {
            int64_t length = ISqrt(uint64_t(Square(d)));
            if (!length)
                return false;
            *nx = Clamp16(d.y * f.halfWidthDevice / length);
            *ny = Clamp16(-(d.x * f.halfWidthDevice / length));
            return true;
        }
        const int32_t* inv = f.inverse;
        // The normal is taken in outline space, where the stroke has an even width, and mapped
        // back by the matrix. Only the direction of u matters, so it may keep six extra bits here
        // and be halved below.
        Vec u { (d.x * inv[0] + d.y * inv[2] + 512) >> 10, (d.x * inv[1] + d.y * inv[3] + 512) >> 10 };
        while (std::llabs(u.x) > 32766 || std::llabs(u.y) > 32766) {
            u.x /= 2;
            u.y /= 2;
        }
        int64_t length = ISqrt(uint64_t(Square(u)));
        if (!length)
            return false;
        int64_t r = u.y * f.halfWidthOutline / length;
        int64_t t = -(u.x * f.halfWidthOutline / length);
        const int32_t* m = f.matrix;
        int s = context->m_subPixelBits;
        *nx = Clamp16(((r * m[0] + t * m[2]) * (int64_t(1) << s) + 0x8000) >> 16);
        *ny = Clamp16(((r * m[1] + t * m[3]) * (int64_t(1) << s) + 0x8000) >> 16);
        return true;
    }

    // The first point opens the downstream contour and is kept so that FilterEndContour can close
    // back to it.
    void Emit(FontEngineContext* context, Vec point)
    {
        FilterState& f = context->m_filter;
        uint32_t p = ToPoint(point);
        if (f.outputPending) {
            f.outputPending = 0;
            f.firstOutput = p;
            Next(context).BeginContour(context, p, f.outer);
        } else {
            Next(context).LineTo(context, p);
        }
    }

    // Where the offset lines through a (along da) and b (along db) meet; false when they are parallel.
    bool Intersect(Vec a, Vec da, Vec b, Vec db, Vec* x)
    {
        int64_t denominator = Cross(da, db);
        if (denominator == 0)
            return false;
        // Multiplying before dividing keeps precision. With a = (0, 10) along (100, 0) and b =
        // (110, 0) along (0, 50), the fraction is 5500 / 5000 and the lines meet at (110, 10).
        int64_t numerator = Cross({ b.x - a.x, b.y - a.y }, db);
        x->x = a.x + da.x * numerator / denominator;
        x->y = a.y + da.y * numerator / denominator;
        return true;
    }

    // Squared length of a device vector, in outline space for a non-isotropic matrix (16.16 scale).
    int64_t Distance(const FilterState& f, Vec v)
    {
        if (f.isotropic)
            return Square(v);
        Vec u { (v.x * f.inverse[0] + v.y * f.inverse[2]) >> 16,
            (v.x * f.inverse[1] + v.y * f.inverse[3]) >> 16 };
        return Square(u);
    }

    bool OppositeSides(int64_t point, int64_t reference, int64_t from)
    {
        // False when either value coincides with from, as the product is then zero.
        return (point - from) * (reference - from) < 0;
    }

    // Joins the two oldest ring segments at their shared vertex, then drops the older one, so the
    // ring must hold at least two entries. An entry is a segment's end point with its normal
    // offset; pa therefore ends the incoming offset segment and pb starts the outgoing one.
    void EmitCorner(FontEngineContext* context)
    {
        FilterState& f = context->m_filter;
        const RingEntry& vertex = f.ring[f.ringOldest];
        const RingEntry& next = f.ring[(f.ringOldest + 1) & 7];
        Vec v = ToVec(vertex.point);
        Vec previous = ToVec(f.cornerPrevious);
        Vec following = ToVec(next.point);
        Vec a { vertex.nx, vertex.ny }, b { next.nx, next.ny };
        Vec pa { v.x + a.x, v.y + a.y }, pb { v.x + b.x, v.y + b.y };
        Vec incoming { v.x - previous.x, v.y - previous.y },
            outgoing { following.x - v.x, following.y - v.y };
        int64_t turn = Cross(a, b) * f.direction;

        // Positive on the outer side of the corner, where the offset segments leave a gap to fill.
        if (turn > 0) {
            bool verticalThenHorizontal = v.x == previous.x && v.y == following.y;
            bool horizontalThenVertical = v.y == previous.y && v.x == following.x;
            // A right-angle miter has a squared ratio of 2, hence the test for a limit of at least
            // 2.0; the tip is read straight off the two axis-parallel segments.
            if ((verticalThenHorizontal || horizontalThenVertical) && f.miterLimitSquared > 0x1FFFF) {
                Emit(context, verticalThenHorizontal ? Vec { pa.x, pb.y } : Vec { pb.x, pa.y });
            } else if (f.miterLimitSquared <= 0x10000) {
                Emit(context, pa);
                Emit(context, pb);
            } else {
                // m is the middle of the bevel, and da / dm equals the squared ratio of miter
                // length to half width. For a right angle with half width 100, da = 10000 and dm =
                // 5000, so the ratio is 2.
                Vec m { (pa.x + pb.x) >> 1, (pa.y + pb.y) >> 1 };
                Vec toA { pa.x - v.x, pa.y - v.y }, toM { m.x - v.x, m.y - v.y };
                int64_t da = Distance(f, toA), dm = Distance(f, toM);
                if (dm == 0 || ((int64_t(f.miterLimitSquared) * dm) >> 16) < da) {
                    Emit(context, pa);
                    Emit(context, pb);
                } else if (da * 0x10000 < int64_t(0x11000) * dm) {
                    // Below a ratio of 1.0625 the corner is almost straight and one point stands
                    // for both.
                    Emit(context, pa);
                } else if (f.isotropic) {
                    // Stretches the vector to the bevel's middle by da / dm to reach the tip: (50,
                    // 50) with ratio 2 becomes (100, 100).
                    Emit(context, { v.x + (toM.x * da + dm / 2) / dm, v.y + (toM.y * da + dm / 2) / dm });
                } else {
                    Vec x;
                    Emit(context, Intersect(pa, incoming, pb, outgoing, &x) ? x : pa);
                }
            }
        } else {
            Vec x;
            if (!Intersect(pa, incoming, pb, outgoing, &x))
                x = { (pa.x + pb.x) >> 1, (pa.y + pb.y) >> 1 };
            Vec start { previous.x + a.x, previous.y + a.y }, end { following.x + b.x, following.y + b.y };
            // A crossing beyond the far end of either offset segment means that segment is too
            // short for the offset, so both near ends are emitted instead of the crossing.
            if (OppositeSides(x.x, pa.x, start.x) || OppositeSides(x.y, pa.y, start.y)
                || OppositeSides(x.x, pb.x, end.x) || OppositeSides(x.y, pb.y, end.y)) {
                Emit(context, pa);
                Emit(context, pb);
            } else {
                Emit(context, x);
            }
        }
        f.cornerPrevious = vertex.point;
        f.ringOldest = (f.ringOldest + 1) & 7;
        --f.ringCount;
    }

    void Push(FilterState& f, const RingEntry& entry)
    {
        // The index wraps at eight. FilterLineTo emits a corner on reaching seven entries, so at
        // most six are waiting when FilterEndContour adds its own.
        f.ring[(f.ringOldest + f.ringCount) & 7] = entry;
        ++f.ringCount;
    }

    void FilterLineTo(FontEngineContext* context, uint32_t point)
    {
        FilterState& f = context->m_filter;
        uint32_t p = Shift(context, point);
        Vec from = ToVec(f.previousPoint), to = ToVec(p);
        RingEntry entry { p, 0, 0 };
        // A segment without a usable normal is dropped without moving previousPoint, so the next
        // one starts from the last point kept.
        if (!NormalOffset(context, { to.x - from.x, to.y - from.y }, &entry.nx, &entry.ny))
            return;
        if (f.segmentCount == 0)
            f.firstSegment = entry;
        ++f.segmentCount;
        Push(f, entry);
        f.previousPoint = p;
        if (f.ringCount == 7)
            EmitCorner(context);
    }

    void FilterEndContour(FontEngineContext* context)
    {
        FilterState& f = context->m_filter;
        // Such a contour was not opened downstream, so there is nothing to close.
        if (!f.segmentCount)
            return;
        // The first segment is added again so that the last vertex is joined to it; the loop stops
        // once only that copy is left. No closing segment is made here, so the last LineTo has to
        // return to the start point.
        Push(f, f.firstSegment);
        while (f.ringCount >= 2)
            EmitCorner(context);
        f.ringCount = 0;
        if (f.outputPending)
            return;
        Next(context).LineTo(context, f.firstOutput);
        Next(context).EndContour(context);
    }

    // Moves the offset to the other side and keeps the outer-corner test in step with it.
    void Negate(FilterState& f)
    {
        f.halfWidthDevice = int16_t(-f.halfWidthDevice);
        f.halfWidthOutline = int16_t(-f.halfWidthOutline);
        f.direction = int16_t(-f.direction);
    }

    int StrokeEndSubChar(FontEngineContext* context)
    {
        FilterState& f = context->m_filter;
        Negate(f);
        // Answering 0 after the first pass asks for another run; only the second pass ends the
        // character downstream. By then two negations have restored the original signs.
        if (f.pass) {
            f.pass = 0;
            return 0;
        }
        int done = Next(context).EndSubChar(context);
        // The next module wants a further run, which again needs both passes.
        if (!done)
            f.pass = 1;
        return done;
    }

    int StrokeEndChar(FontEngineContext* context)
    {
        FilterState& f = context->m_filter;
        Negate(f);
        if (f.pass) {
            f.pass = 0;
            return 0;
        }
        int done = Next(context).EndChar(context);
        f.pass = 1;
        return done;
    }

    int BoldEndSubChar(FontEngineContext* context)
    {
        return Next(context).EndSubChar(context);
    }
    int BoldEndChar(FontEngineContext* context)
    {
        return Next(context).EndChar(context);
    }

} // namespace

// Entries are positional. The two tables share the transform and contour handlers and differ in
// the character, sub-character and stem functions.
const GlyphOutputModule OutlineFilterStroking
    = { FilterSetTransform, StrokeBeginChar, StrokeBeginSubChar, StrokeStemHint, FilterBeginContour,
          CurveSubdivider, FilterLineTo, FilterEndContour, StrokeEndSubChar, StrokeEndChar };

const GlyphOutputModule OutlineFilterEmboldening
    = { FilterSetTransform, BoldBeginChar, BoldBeginSubChar, BoldStemHint, FilterBeginContour,
          CurveSubdivider, FilterLineTo, FilterEndContour, BoldEndSubChar, BoldEndChar };

} // namespace fontengine
