/*
 * Turns a character code into calls on an output module by decoding the font's stored glyph
 * program. WireOutput comes first: it loads the font, picks the module and leaves matrix, box,
 * scaling and hints in the context for the later steps. RenderChar finds the character's record,
 * computes the escapement and hands the program to RunSimple or RunCompound, which both use
 * RunGlyphProgram to read and fit the edges and run the opcodes. A zero from the module's EndChar
 * or EndSubChar makes the same program run again.
 */
#include "fonts/GlyphProgram.h"

#include "fonts/BitmapGlyphs.h"
#include "fonts/ByteReader.h"
#include "fonts/CachedChars.h"
#include "fonts/FixedMath.h"
#include "fonts/FontInstances.h"
#include "fonts/GlyphScaling.h"
#include "fonts/HintFitting.h"
#include "fonts/PfrReader.h"
#include "fonts/ProgramReader.h"

#include <algorithm>

namespace fontengine {

namespace {

    // A module may ask for a character to be run again; no sound module needs this many passes.
    constexpr int MaxPasses = 1 << 16;

    // 0x10000 is 1.0 in 16.16.
    const int32_t IdentityMatrix[4] = { 0x10000, 0, 0, 0x10000 };

    // The sums wrap to 32 bits like the products.
    void Combine(const int32_t style[4], const int32_t output[4], int32_t combined[4])
    {
        // The product is for row vectors, so a point meets the style's matrix first and the
        // output's second. combined must not overlap the inputs, which are still read after the
        // first store.
        combined[0] = WrapAdd(Mul16(style[0], output[0]), Mul16(style[1], output[2]));
        combined[1] = WrapAdd(Mul16(style[0], output[1]), Mul16(style[1], output[3]));
        combined[2] = WrapAdd(Mul16(style[2], output[0]), Mul16(style[3], output[2]));
        combined[3] = WrapAdd(Mul16(style[2], output[1]), Mul16(style[3], output[3]));
    }

    // The closing line is added just when the pen is away from the start, so a contour that
    // already came back gets no zero-length segment. Callers test m_contourOpen first, as the
    // module would otherwise get an EndContour without its BeginContour.
    void CloseContour(FontEngineContext* context)
    {
        if (context->m_currentPoint != context->m_contourStart)
            context->m_pModule->LineTo(context, context->m_contourStart);
        context->m_pModule->EndContour(context);
        context->m_contourOpen = 0;
    }

    // Reads the edge coordinates at the head of a program into the context's two tables and leaves
    // r at the first opcode. False means a short read or more edges than a table holds.
    bool ReadEdges(FontEngineContext* context, ByteReader& r, uint8_t flags)
    {
        unsigned xCount = 0, yCount = 0;
        // One byte can carry both counts: 0x32 means 2 x edges and 3 y edges. Otherwise an axis
        // has its own count byte, or no edges when its flag is clear.
        if (flags & 4) {
            uint8_t both = r.U8();
            xCount = both & 15;
            yCount = both >> 4;
        } else {
            if (flags & 1)
                xCount = r.U8();
            if (flags & 2)
                yCount = r.U8();
        }
        // This must precede the loop, which writes straight into the tables; a count byte can ask
        // for 255 edges.
        if (xCount > context->m_xEdges.capacity || yCount > context->m_yEdges.capacity)
            return false;
        int16_t* xs = At<int16_t>(context, context->m_xEdges.edges);
        int16_t* ys = At<int16_t>(context, context->m_yEdges.edges);
        int32_t previous = 0;
        uint8_t mask = 0;
        // The x and y edges form one run: a mask byte serves eight edges of either axis, and
        // previous carries over from the last x edge to the first y edge. A set bit means a signed
        // 16-bit value, a clear one an unsigned step up. Mask 0x01, then -20 and a byte of 30,
        // gives edges -20 and 10.
        for (unsigned k = 0; k < xCount + yCount; ++k) {
            if (k % 8 == 0)
                mask = r.U8();
            int32_t v = (mask >> (k % 8)) & 1 ? r.S16() : Clamp16(previous + r.U8());
            previous = v;
            (k < xCount ? xs[k] : ys[k - xCount]) = int16_t(v);
        }
        context->m_xEdges.count = uint16_t(xCount);
        context->m_yEdges.count = uint16_t(yCount);
        if (flags & 8) {
            // Extra items are passed over. An item has its size byte, one more byte and then size
            // bytes, so a size of 3 takes 5 bytes in all.
            for (int count = r.U8(); count > 0 && !r.Failed(); --count) {
                uint8_t size = r.U8();
                r.Skip(1u + size);
            }
        }
        return !r.Failed();
    }

    // The opcodes after the edges (from start), to the end of the program; 0 or FONT_ERR_READ.
    template <PointSpace Space>
    int RunOpcodes(FontEngineContext* context, const uint8_t* program, uint32_t size, uint32_t start)
    {
        ProgramReader<Space> reader(context, program, size, start);
        const GlyphOutputModule* module = context->m_pModule;
        // A run that failed may have left the flag set.
        context->m_contourOpen = 0;
        for (;;) {
            unsigned opcode;
            if (!reader.Byte(&opcode))
                return FONT_ERR_READ;
            // The high four bits pick the operation. The low four give the format of its point or
            // edge, or the depth in opcodes 6 and 7.
            unsigned high = opcode >> 4, low = opcode & 15;
            uint32_t p[3];
            switch (high) {
            case 0:
                if (context->m_contourOpen)
                    CloseContour(context);
                return 0;
            case 1:
            case 2:
            case 3: {
                // Opcode 1 takes the line's end from a point, 2 and 3 from an edge. A line outside
                // a contour is a read error, since it has no starting point.
                bool ok = high == 1 ? reader.Point(low, &p[0]) : reader.Edge(high == 3, low, &p[0]);
                if (!ok || !context->m_contourOpen)
                    return FONT_ERR_READ;
                module->LineTo(context, p[0]);
                context->m_currentPoint = p[0];
                break;
            }
            case 4:
            case 5:
                // No opcode just closes a contour: the next start or the program's end does it.
                // The new start is decoded before the old contour is closed, so a program cut off
                // here adds no closing line.
                if (!reader.Point(low, &p[0]))
                    return FONT_ERR_READ;
                if (context->m_contourOpen)
                    CloseContour(context);
                module->BeginContour(context, p[0], uint8_t(high == 5));
                context->m_currentPoint = context->m_contourStart = p[0];
                context->m_contourOpen = 1;
                break;
            default: {
                // A general curve's formats of points 2 and 3 follow the arguments of point 1.
                bool general = high >= 8;
                // Opcodes 6 and 7 have fixed point formats (E, 8, B and B, 2, E), which frees
                // their low bits for the depth. From 8 up the depth is in the opcode's high half:
                // 0xA3 means depth 2 and format 3 for point 1.
                unsigned first = general ? low : high == 6 ? 0xE : 0xB;
                unsigned rest = high == 6 ? 0xB8 : 0xE2;
                int depth = general ? high & 7 : low & 7;
                // The order of these reads is the order of the data, and the first failure stops
                // the rest. The low half of rest is the format of point 2, the high half that of
                // point 3.
                if (!reader.Point(first, &p[0]) || (general && !reader.Byte(&rest))
                    || !reader.Point(rest & 15, &p[1]) || !reader.Point(rest >> 4, &p[2]))
                    return FONT_ERR_READ;
                if (!context->m_contourOpen)
                    return FONT_ERR_READ;
                module->CurveTo(context, p[0], p[1], p[2], int16_t(context->m_depthBase + depth));
                context->m_currentPoint = p[2];
                break;
            }
            }
        }
    }

    uint32_t Corner(const FontEngineContext* context, int which)
    {
        const int16_t* box = context->m_pixelBox;
        return which ? PackPoint(box[2], box[3]) : PackPoint(box[0], box[1]);
    }

    // Escapement of the character whose record follows its code.
    uint32_t ComputeEscapement(FontEngineContext* context, const uint8_t* fields)
    {
        // With flag 4 the record starts with its own signed advance; without it the font's
        // standard advance applies.
        int32_t advance = (context->m_physicalFlags & 4) ? int16_t(ReadBigEndian(fields, 2))
                                                         : int32_t(context->m_standardAdvance);
        uint16_t metrics = context->m_metricsResolution;
        // The advance becomes a 16.16 fraction, rounded by adding half the divisor: 500 units at a
        // metrics resolution of 1000 give 32768, or 0.5.
        int32_t e = int32_t(((int64_t(advance) << 16) + metrics / 2) / metrics);
        if (context->m_style.styleKind == FONT_STYLE_STROKED
            || context->m_style.styleKind == FONT_STYLE_EMBOLDENED) {
            // The thickness is in outline units, so it is divided by the outline resolution, not
            // the metrics resolution.
            uint16_t r = context->m_outlineResolution;
            e = WrapAdd(e, int32_t(((int64_t(context->m_style.thickness) << 16) + r / 2) / r));
        }
        context->m_emFraction = e;
        const int32_t* c = context->m_matrix;
        bool vertical = context->m_physicalFlags & 1;
        // A vertical advance runs along the y axis and so takes the second row of the matrix.
        int32_t ex = Mul16(e, vertical ? c[2] : c[0]);
        int32_t ey = Mul16(e, vertical ? c[3] : c[1]);
        int shift = context->m_fixedShift;
        int32_t half = 1 << (shift - 1);
        // Rounds to the nearest device step and clamps to what a packed point holds: with a shift
        // of 16, 0x98000 (9.5) becomes 10. The shift must be at least 1 for half to exist.
        int32_t qx = Clamp16((int64_t(ex) + half) >> shift);
        int32_t qy = Clamp16((int64_t(ey) + half) >> shift);
        // The rounded value is scaled back up, so the context's escapement agrees with the one the
        // module gets. Multiplying avoids a left shift of a negative number.
        context->m_lastEscapementX = qx * (1 << shift);
        context->m_lastEscapementY = qy * (1 << shift);
        return PackPoint(qx, qy);
    }

    struct GlyphLocation {
        uint32_t size;
        uint32_t offset;
    };

    // Which fields precede the size depends on the font's flags. With 0x34 there is a two-byte
    // advance, so the two-byte size is at fields + 2 and the three-byte offset at fields + 4.
    GlyphLocation ReadLocation(const FontEngineContext* context, const uint8_t* fields)
    {
        uint8_t flags = context->m_physicalFlags;
        const uint8_t* p = fields + ((flags & 4) ? 2 : 0) + ((flags & 8) ? 1 : 0);
        GlyphLocation location;
        int sizeBytes = (flags & 0x10) ? 2 : 1;
        location.size = ReadBigEndian(p, sizeBytes);
        location.offset = ReadBigEndian(p + sizeBytes, (flags & 0x20) ? 3 : 2);
        return location;
    }

    // Repeats the program until EndChar accepts the character. BeginChar is not called again
    // between passes, so a module that refuses must expect the contours to start over. Running out
    // of passes is a read error, not an endless loop.
    int RunSimple(FontEngineContext* context, const uint8_t* program, uint32_t size)
    {
        for (int pass = 0; pass < MaxPasses; ++pass) {
            int result = RunGlyphProgram(context, program + 1, size - 1, program[0]);
            if (result)
                return result;
            if (context->m_pModule->EndChar(context))
                return 0;
        }
        return FONT_ERR_READ;
    }

    // One entry of a compound glyph's list. The scales have 12 fraction bits, so 4096 is 1.0.
    struct Component {
        int32_t xScale, yScale;
        int32_t dx, dy;
        uint32_t size, offset;
    };

    // lastDx and lastDy carry the offsets from one component to the next: format 0 repeats them,
    // format 3 sets 0. Flags of 0x06 read dx as a signed byte and dy as 16 bits.
    bool ReadComponent(ByteReader& r, Component& c, int32_t& lastDx, int32_t& lastDy)
    {
        uint8_t flags = r.U8();
        c.xScale = (flags & 0x10) ? r.S16() : 4096;
        c.yScale = (flags & 0x20) ? r.S16() : 4096;
        auto offset = [&r](unsigned format, int32_t last) -> int32_t {
            switch (format) {
            case 1:
                return r.S16();
            case 2:
                return r.S8();
            case 3:
                return 0;
            default:
                return last;
            }
        };
        c.dx = lastDx = offset(flags & 3, lastDx);
        c.dy = lastDy = offset((flags >> 2) & 3, lastDy);
        c.size = (flags & 0x40) ? r.U16() : r.U8();
        c.offset = (flags & 0x80) ? r.U24() : r.U16();
        return !r.Failed();
    }

    void ApplyComponentTransform(FontEngineContext* context, const Component& c)
    {
        TransformState& t = context->m_transform;
        // The offsets go through the matrix before this component's scale is applied, so the scale
        // resizes the shape but not its displacement.
        t.xOffset = Clamp32(t.xOffset + int64_t(c.dx) * t.xx + int64_t(c.dy) * t.yx);
        t.yOffset = Clamp32(t.yOffset + int64_t(c.dx) * t.xy + int64_t(c.dy) * t.yy);
        // 2048 is half of 4096 and rounds to nearest: an xx of 16384 with a scale of 2048 (0.5)
        // becomes 8192.
        auto scale = [](int16_t v, int32_t s) { return Clamp16((int64_t(v) * s + 2048) >> 12); };
        t.xx = scale(t.xx, c.xScale);
        t.xy = scale(t.xy, c.xScale);
        t.yx = scale(t.yx, c.yScale);
        t.yy = scale(t.yy, c.yScale);
        DeriveAxisAlignment(context);
    }

    int RunCompound(FontEngineContext* context, const uint8_t* program, uint32_t size)
    {
        ByteReader header(program, size, 1);
        int count = program[0] & 0x3F;
        if (program[0] & 0x40) {
            for (int items = header.U8(); items > 0 && !header.Failed(); --items) {
                uint8_t itemSize = header.U8();
                header.Skip(1u + itemSize);
            }
        }
        if (header.Failed())
            return FONT_ERR_READ;
        // A repeated pass reads the component list again from here.
        uint32_t componentsStart = header.Position();
        const TransformState saved = context->m_transform;
        int result = FONT_ERR_READ;
        for (int pass = 0; pass < MaxPasses; ++pass) {
            ByteReader r(program, size, componentsStart);
            // Component programs are placed behind the compound program, one after the other,
            // because r is still reading the compound's own bytes.
            uint32_t position = size;
            int32_t lastDx = 0, lastDy = 0;
            result = 0;
            for (int i = 0; i < count && !result; ++i) {
                Component c;
                if (!ReadComponent(r, c, lastDx, lastDy)) {
                    result = FONT_ERR_READ;
                    break;
                }
                // Without this the scales and offsets of earlier components would pile up.
                context->m_transform = saved;
                ApplyComponentTransform(context, c);
                const uint8_t* part = FetchComponentProgram(context, c.size, c.offset, position);
                // A component must itself be a simple glyph.
                if (!part || (part[0] & 0x80)) {
                    result = FONT_ERR_READ;
                    break;
                }
                position += c.size;
                context->m_pModule->BeginSubChar(context, 0, Corner(context, 0), Corner(context, 1));
                int subPass = 0;
                // A component is repeated by itself until EndSubChar accepts it. subPass reaches
                // MaxPasses just when the module refused every time.
                do {
                    result = RunGlyphProgram(context, part + 1, c.size - 1, part[0]);
                } while (!result && !context->m_pModule->EndSubChar(context) && ++subPass < MaxPasses);
                if (!result && subPass == MaxPasses)
                    result = FONT_ERR_READ;
            }
            context->m_originCorrection = 0;
            if (result || context->m_pModule->EndChar(context))
                break;
            // This survives only if no pass is left; otherwise the next one clears it.
            result = FONT_ERR_READ;
        }
        // This also runs after a failure, so the next character does not inherit a component's
        // transform.
        context->m_transform = saved;
        return result;
    }

    void HandTransformToModule(FontEngineContext* context)
    {
        if (!context->m_pModule)
            return;
        TransformRecord transform;
        // Dividing turns the scale of a whole em into that of one outline unit: 786432 (12.0) at a
        // resolution of 2048 gives 384.
        for (int i = 0; i < 4; ++i)
            transform.matrix[i] = context->m_matrix[i] / int32_t(context->m_outlineResolution);
        transform.flags
            = context->m_style.styleKind == FONT_STYLE_EMBOLDENED ? uint32_t(TRANSFORM_EMBOLDENED) : 0u;
        context->m_pModule->SetTransform(context, &transform);
    }

    // An instance's character from a physical font of another source: the scaling follows that font's
    // resolution, and so do the clip limits, the hints for the size and the module's transform.
    void RescaleForCurrentFont(FontEngineContext* context)
    {
        // The steps keep WireOutput's order, scaling first. A null sink means no bitmap is being
        // made, hence no clip limits.
        SetUpScaling(context);
        if (context->m_pSink)
            ComputeClipLimits(context);
        SetUpHints(context);
        HandTransformToModule(context);
    }

} // namespace

int WireOutput(FontEngineContext* context, uint16_t moduleMode)
{
    // The font is loaded first because the box and resolution used below are those of the loaded
    // font.
    int result = context->m_currentInstance >= 0 ? LoadInstanceFont(context)
                                                 : LoadLogicalFont(context, context->m_currentFont);
    if (result)
        return result;
    if (context->m_currentInstance >= 0) {
        const InstanceSlot& slot = *Slot(context, context->m_currentInstance);
        for (int i = 0; i < 4; ++i)
            context->m_boxInForce[i] = slot.box[i];
    } else {
        for (int i = 0; i < 4; ++i)
            context->m_boxInForce[i] = context->m_fontBox[i];
    }

    FontStyle& style = context->m_style;
    const GlyphOutputModule* module
        = ModuleForMode(moduleMode, moduleMode == FONT_MODE_OUTLINE && context->m_spec.curveTo);
    context->m_pModule = module;
    context->m_pNextModule = nullptr;
    // Emboldening overrides the style's own join with join 0 and a limit of 4.0 in 16.16.
    if (style.styleKind == FONT_STYLE_EMBOLDENED) {
        style.lineJoin = 0;
        style.miterLimit = 0x40000;
    }
    // The filter goes in front: the interpreter calls it through m_pModule, and the module of the
    // mode waits in m_pNextModule.
    if (module && style.styleKind != FONT_STYLE_FILLED) {
        context->m_pModule
            = style.styleKind == FONT_STYLE_STROKED ? &OutlineFilterStroking : &OutlineFilterEmboldening;
        context->m_pNextModule = module;
    }
    if (style.styleKind != FONT_STYLE_FILLED) {
        // The box grows by the reach of the outline on both sides. Join 0 reaches further, up to
        // the miter limit times h, which is capped at half the outline resolution. A thickness of
        // 40 at resolution 1000 gives h = 21, a limit still at 4.0, s = 85 and a growth of 106.
        int32_t h = (style.thickness >> 1) + 1;
        int32_t s = h;
        if (h > 0 && style.lineJoin == 0) {
            int32_t limit = int32_t((int64_t(context->m_outlineResolution) * 32768 + h / 2) / h);
            style.miterLimit = std::min(style.miterLimit, limit);
            s = int16_t(((int64_t(style.miterLimit) * h) >> 16) + 1);
        }
        int32_t grow = h + s;
        context->m_boxInForce[0] -= grow;
        context->m_boxInForce[1] -= grow;
        context->m_boxInForce[2] += grow;
        context->m_boxInForce[3] += grow;
    }

    // The test is on the spec's mode, not moduleMode, so a box operation under an outline spec
    // leaves out the style's matrix too.
    Combine(context->m_spec.mode == FONT_MODE_OUTLINE ? IdentityMatrix : style.matrix, context->m_spec.matrix,
        context->m_matrix);
    SetUpScaling(context);

    // Cleared first, so that modes without bitmaps do not keep an earlier sink or cache entry in
    // use.
    context->m_cacheInUse = 0;
    context->m_pSink = nullptr;
    if (moduleMode == FONT_MODE_BLACK || moduleMode == FONT_MODE_GRAY) {
        context->m_bitsPerPixel = moduleMode == FONT_MODE_GRAY ? context->m_spec.grayBits : 1;
        ComputeClipLimits(context);
        context->m_pSink = &CallbackSink;
        context->m_cacheInUse = AdmitToCache(context);
    } else if (moduleMode == FONT_MODE_OUTLINE) {
        context->m_orientation = context->m_spec.orientation ? *context->m_spec.orientation : 0;
    }
    SetUpHints(context);
    HandTransformToModule(context);
    return 0;
}

const uint8_t* FindCharRecord(FontEngineContext* context, uint16_t code)
{
    const uint8_t* record = SearchCharRecords(context, code, nullptr);
    return record ? record + ((context->m_physicalFlags & 2) ? 2 : 1) : nullptr;
}

int RenderChar(FontEngineContext* context, uint16_t code, bool escapementOnly)
{
    const uint8_t* fields;
    if (context->m_currentInstance >= 0) {
        uint16_t found = code;
        const uint8_t* record;
        // A positive result is an error to pass on; a negative one means the instance has no such
        // character.
        int result = FindNextCode(context, context->m_currentInstance, &found, &record);
        if (result > 0)
            return result;
        if (result != 0)
            return FONT_ERR_NO_CHAR;
        // This comes before the escapement, which is then measured with this font's scaling.
        if (context->m_physicalSource != context->m_scaledSource)
            RescaleForCurrentFont(context);
        fields = record + ((context->m_physicalFlags & 2) ? 2 : 1);
    } else {
        int result = LoadLogicalFont(context, context->m_currentFont);
        if (result)
            return result;
        fields = FindCharRecord(context, code);
        if (!fields)
            return FONT_ERR_NO_CHAR;
    }
    uint32_t escapement = ComputeEscapement(context, fields);
    if (context->m_residency & RESIDENT_STRIKE_IN_USE) {
        // A character of the strike in use is drawn, and measured, from its bitmap.
        int result = RenderBitmapGlyph(context, code, escapement, escapementOnly);
        // FONT_ERR_NO_CHAR means the strike lacks this code, and the outline takes over. Success
        // and other errors are final.
        if (result != FONT_ERR_NO_CHAR)
            return result;
    }
    // Placed before the module test, so a mode without a module can still measure.
    if (escapementOnly)
        return 0;
    if (!context->m_pModule)
        return FONT_ERR_MODE;

    GlyphLocation location = ReadLocation(context, fields);
    const uint8_t* program = FetchGlyphProgram(context, location.size, location.offset);
    if (!program)
        return FONT_ERR_READ;
    context->m_pModule->BeginChar(context, escapement, Corner(context, 0), Corner(context, 1));
    context->m_contourOpen = 0;
    return (program[0] & 0x80) ? RunCompound(context, program, location.size)
                               : RunSimple(context, program, location.size);
}

int RunGlyphProgram(FontEngineContext* context, const uint8_t* program, uint32_t size, uint8_t flags)
{
    if (flags & 0x80)
        return FONT_ERR_READ;
    ByteReader r(program, size);
    if (!ReadEdges(context, r, flags))
        return FONT_ERR_READ;
    const TransformState& t = context->m_transform;
    // Fitting comes before the opcodes, whose points can refer to edges. An axis that is not
    // hinted passes 0 here, but its edges stay in the table.
    FitEdges(context, t.xHinted ? context->m_xEdges.count : 0, t.yHinted ? context->m_yEdges.count : 0);

    // The point space is settled once for the pass, so the opcode loop does not test it at each
    // point.
    uint32_t start = r.Position();
    switch (CurrentPointSpace(context)) {
    case PointSpace::UprightLinear:
        return RunOpcodes<PointSpace::UprightLinear>(context, program, size, start);
    case PointSpace::Upright:
        return RunOpcodes<PointSpace::Upright>(context, program, size, start);
    default:
        return RunOpcodes<PointSpace::General>(context, program, size, start);
    }
}

} // namespace fontengine
