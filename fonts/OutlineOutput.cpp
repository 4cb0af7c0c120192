// The outline output module: hands a character's outline to the application in whole device
// units. A contour handed over backwards is buffered in the work area; one longer than the buffer
// is handed over in pieces, one further run of the glyph program for each piece.
#include "fonts/EngineContext.h"

namespace fontengine {

namespace {

    // A buffered curve is three entries, two controls and then its end; a line is a single end
    // entry.
    enum : uint8_t { ENTRY_END = 0, ENTRY_CONTROL = 1 };

    // Adds the half pixel in 32 bits, so a value near 32767 does not overflow, then shifts with
    // the sign. With 4 sub-pixel bits and a half pixel of 8, 24 gives 2 and -24 gives -1: halves
    // go up.
    int16_t Round(const FontEngineContext* context, int16_t v)
    {
        return int16_t((int32_t(v) + context->m_halfPixel) >> context->m_subPixelBits);
    }
    int16_t RoundX(const FontEngineContext* context, uint32_t p)
    {
        return Round(context, PointX(p));
    }
    int16_t RoundY(const FontEngineContext* context, uint32_t p)
    {
        return Round(context, PointY(p));
    }

    // seen counts the contours met in this run, completed those fully handed over. They are equal
    // just for the contour whose turn it is: earlier ones were delivered in a previous run, later
    // ones wait behind an unfinished one.
    bool Active(const FontEngineContext* context)
    {
        return context->m_outline.seen == context->m_outline.completed;
    }

    // The three buffer arrays run in parallel under one index and hold unrounded points, so that
    // rounding happens once, on output.
    int16_t* BufferX(FontEngineContext* context)
    {
        return At<int16_t>(context, context->m_workX);
    }
    int16_t* BufferY(FontEngineContext* context)
    {
        return At<int16_t>(context, context->m_workY);
    }
    uint8_t* BufferKind(FontEngineContext* context)
    {
        return At<uint8_t>(context, context->m_workFlags);
    }

    void Append(FontEngineContext* context, uint32_t point, uint8_t kind)
    {
        OutlineState& o = context->m_outline;
        if (o.used >= context->m_workCount)
            return;
        uint16_t i = o.used++;
        BufferX(context)[i] = PointX(point);
        BufferY(context)[i] = PointY(point);
        BufferKind(context)[i] = kind;
    }

    // Adds a segment (controls then end point) to the buffer of a reversed contour. A segment that does
    // not fit ends the piece; the next piece starts again from the piece's last end point, so that a
    // curve keeps its controls across the break.
    void Collect(FontEngineContext* context, const uint32_t* controls, int controlCount, uint32_t end)
    {
        OutlineState& o = context->m_outline;
        if (!o.collecting || !o.used)
            return;
        uint32_t capacity = context->m_workCount;
        uint32_t entries = uint32_t(controlCount) + 1;
        // Three entries stay spare. With room for 10, a curve is still taken at 4 entries used (4
        // + 3 + 3 = 10), but at 7 it ends the piece.
        if (o.used + entries + 3 > capacity) {
            ++o.pieces;
            // In a repeat run the buffer now holds the wanted piece, so collecting stops. In the
            // first run pieceWanted is -1 and collecting goes on, which leaves the contour's last
            // piece in the buffer.
            if (o.pieceWanted >= 0 && o.pieces > o.pieceWanted) {
                o.collecting = 0;
                return;
            }
            uint16_t last = uint16_t(o.used - 1);
            uint32_t start = PackPoint(BufferX(context)[last], BufferY(context)[last]);
            o.used = 0;
            Append(context, start, ENTRY_END);
            // A curve too long even for the emptied buffer becomes a straight line to its end.
            if (o.used + entries > capacity)
                controlCount = 0;
        }
        for (int i = 0; i < controlCount; ++i)
            Append(context, controls[i], ENTRY_CONTROL);
        Append(context, end, ENTRY_END);
    }

    // Hands the buffer over backwards from the entry below the last one, which is the current point.
    void EmitBackwards(FontEngineContext* context)
    {
        const FontOutputSpec& spec = context->m_spec;
        const int16_t* x = BufferX(context);
        const int16_t* y = BufferY(context);
        const uint8_t* kind = BufferKind(context);
        auto rx = [context](int16_t v) { return Round(context, v); };
        for (int i = int(context->m_outline.used) - 2; i >= 0;) {
            // For the entries P0, P1, C1, C2, P2 the walk starts at C2, hands over the curve C2,
            // C1, P1, steps by 3 to P0 and hands over a line.
            if (kind[i] == ENTRY_CONTROL && i >= 2) {
                if (spec.curveTo)
                    spec.curveTo(rx(x[i]), rx(y[i]), rx(x[i - 1]), rx(y[i - 1]), rx(x[i - 2]), rx(y[i - 2]),
                        context->m_userValue);
                i -= 3;
            } else {
                spec.lineTo(rx(x[i]), rx(y[i]), context->m_userValue);
                --i;
            }
        }
    }

    int OutlineSetTransform(FontEngineContext*, const TransformRecord*)
    {
        return 1;
    }

    void OutlineBeginChar(FontEngineContext* context, uint32_t escapement, uint32_t, uint32_t)
    {
        OutlineState& o = context->m_outline;
        // Multiplied rather than shifted, because a coordinate can be negative and shifting a
        // negative value left was undefined before C++20.
        o.escapementX = PointX(escapement) * (1 << context->m_fixedShift);
        o.escapementY = PointY(escapement) * (1 << context->m_fixedShift);
        o.seen = o.completed = 0;
        o.pieceWanted = -1;
    }

    void OutlineBeginSubChar(FontEngineContext* context, uint32_t, uint32_t, uint32_t)
    {
        // A subcharacter counts its contours afresh, while the escapement set by OutlineBeginChar
        // is left alone.
        OutlineState& o = context->m_outline;
        o.seen = o.completed = 0;
        o.pieceWanted = -1;
    }

    // A hint goes out once: a repeat run is inactive until it reaches the unfinished contour, and
    // from there pieceWanted holds hints back until that contour is closed.
    void OutlineStemHint(FontEngineContext* context, const StemRecord* stem)
    {
        const OutlineState& o = context->m_outline;
        if (!Active(context) || o.pieceWanted >= 0)
            return;
        FontStemProc proc
            = stem->kind == STEM_VERTICAL ? context->m_spec.verticalStem : context->m_spec.horizontalStem;
        if (proc)
            proc(Round(context, stem->edge1), Round(context, stem->edge2), context->m_userValue);
    }

    void OutlineBeginContour(FontEngineContext* context, uint32_t point, uint8_t outer)
    {
        if (!Active(context))
            return;
        OutlineState& o = context->m_outline;
        o.reversed = ContourReversed(context, outer);
        if (!o.reversed) {
            context->m_spec.moveTo(RoundX(context, point), RoundY(context, point), context->m_userValue);
            return;
        }
        // No moveTo yet: backwards the contour starts at its last point, which is known at
        // OutlineEndContour.
        o.used = 0;
        o.pieces = 0;
        o.collecting = 1;
        Append(context, point, ENTRY_END);
    }

    void OutlineLineTo(FontEngineContext* context, uint32_t point)
    {
        if (!Active(context))
            return;
        if (!context->m_outline.reversed) {
            context->m_spec.lineTo(RoundX(context, point), RoundY(context, point), context->m_userValue);
            return;
        }
        Collect(context, nullptr, 0, point);
    }

    void OutlineCurveTo(FontEngineContext* context, uint32_t c1, uint32_t c2, uint32_t end, int16_t)
    {
        if (!Active(context))
            return;
        if (!context->m_outline.reversed) {
            context->m_spec.curveTo(RoundX(context, c1), RoundY(context, c1), RoundX(context, c2),
                RoundY(context, c2), RoundX(context, end), RoundY(context, end), context->m_userValue);
            return;
        }
        const uint32_t controls[2] = { c1, c2 };
        Collect(context, controls, 2, end);
    }

    void OutlineEndContour(FontEngineContext* context)
    {
        OutlineState& o = context->m_outline;
        if (Active(context)) {
            bool done = true;
            if (o.reversed) {
                // Two breaks make pieces 0, 1 and 2. The first run hands over piece 2 and asks for
                // 1, the next run gives 1 and the last gives 0, which closes the contour. The
                // moveTo belongs to the first run alone, since a later piece starts where the one
                // before it ended.
                if (o.pieceWanted < 0 && o.used) {
                    uint16_t last = uint16_t(o.used - 1);
                    context->m_spec.moveTo(Round(context, BufferX(context)[last]),
                        Round(context, BufferY(context)[last]), context->m_userValue);
                    EmitBackwards(context);
                    if (o.pieces > 0) {
                        o.pieceWanted = int16_t(o.pieces - 1);
                        done = false;
                    }
                } else if (o.pieceWanted >= 0) {
                    EmitBackwards(context);
                    if (o.pieceWanted > 0) {
                        --o.pieceWanted;
                        done = false;
                    }
                }
            }
            if (done) {
                if (context->m_spec.closePath)
                    context->m_spec.closePath(context->m_userValue);
                ++o.completed;
                o.pieceWanted = -1;
            }
        }
        // Skipped contours count too, which is how a repeat run finds its place.
        ++o.seen;
    }

    // Returns 0 when the glyph program has to run again. seen restarts for that run, while
    // completed and pieceWanted survive to say where to resume.
    int OutlineEnd(FontEngineContext* context)
    {
        OutlineState& o = context->m_outline;
        if (o.seen == o.completed)
            return 1;
        o.seen = 0;
        return 0;
    }

} // namespace

const GlyphOutputModule OutlineOutput
    = { OutlineSetTransform, OutlineBeginChar, OutlineBeginSubChar, OutlineStemHint, OutlineBeginContour,
          OutlineCurveTo, OutlineLineTo, OutlineEndContour, OutlineEnd, OutlineEnd };

// OutlineCurveTo, the one handler that buffers control points, is absent here, so a reversed
// contour holds end points alone.
const GlyphOutputModule OutlineOutputFlattened
    = { OutlineSetTransform, OutlineBeginChar, OutlineBeginSubChar, OutlineStemHint, OutlineBeginContour,
          CurveSubdivider, OutlineLineTo, OutlineEndContour, OutlineEnd, OutlineEnd };

} // namespace fontengine
