/*
 * Captures the engine's characters as TrueType outlines and encodes them as glyph records, sharing
 * the state behind Writer(). SizeGlyph has the engine make a character, the Capture functions fill
 * w.glyph meanwhile, and the result is moved into w.glyphs. BoxGlyphs then measures those
 * characters, and BuildGlyphRecord encodes them, for WriteGlyph or another caller. Both passes
 * advance glyphIndex and glyphDataTotal, so these must start over before the second. Errors go to
 * lastError, which SizeGlyph and BuildGlyphRecord test before they start.
 */
#include "fonts/GlyphRecords.h"

#include "fonts/CharOutlineBoxes.h"
#include "fonts/TrueTypeHinting.h"
#include "fonts/TrueTypeWriterState.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace fontengine {

namespace {

    constexpr size_t MaxPoints = 0xFFFE; // point numbers are 16-bit
    constexpr size_t TypicalPoints = 64;
    constexpr int CurveSlotBits = 10;
    constexpr size_t CurveSlots = size_t(1) << CurveSlotBits;

    // The three lists run in parallel, one entry per point. The callbacks return nothing, so a
    // failure is left in lastError, where SizeGlyph looks once the character is made.
    void AddPoint(int16_t x, int16_t y, uint8_t onCurve)
    {
        WriterState& w = Writer();
        if (w.glyph.x.size() >= MaxPoints) {
            w.Fail(TTWRITE_ERR_MEMORY);
            return;
        }
        try {
            w.glyph.x.push_back(x);
            w.glyph.y.push_back(y);
            w.glyph.onCurve.push_back(onCurve);
        } catch (const std::bad_alloc&) {
            w.Fail(TTWRITE_ERR_MEMORY);
        }
    }

    // The list is flat: a stem's edges are two neighbouring entries.
    void AddStem(std::vector<int16_t>& list, int16_t e1, int16_t e2)
    {
        WriterState& w = Writer();
        try {
            list.push_back(e1);
            list.push_back(e2);
        } catch (const std::bad_alloc&) {
            w.Fail(TTWRITE_ERR_MEMORY);
        }
    }

    // The pairs of a curve by the offsets of its points from its start. Characters made of the
    // same parts (accented letters) repeat curves, so those of the write are kept by their offsets.
    RelativeQuadratics RelativeCurve(WriterState& w, const int32_t offsets[6])
    {
        // The table is made at the first curve. Without memory for it the curve is fitted
        // directly, which costs time but does not fail the write.
        if (w.curves.empty()) {
            try {
                w.curves.resize(CurveSlots);
            } catch (const std::bad_alloc&) {
                return FitQuadratics(offsets[0], offsets[1], offsets[2], offsets[3], offsets[4], offsets[5]);
            }
        }
        uint32_t hash = 0;
        for (int i = 0; i < 6; ++i)
            hash = (hash ^ uint32_t(offsets[i])) * 0x9E3779B1u;
        // The top ten bits of the hash pick one of 1024 slots. Curves that share a slot replace
        // each other, and the full comparison keeps one from getting the other's pairs. The used
        // flag keeps a fresh slot from matching a curve whose offsets are all zero.
        FittedCurve& slot = w.curves[hash >> (32 - CurveSlotBits)];
        if (!slot.used || !std::equal(offsets, offsets + 6, slot.offsets)) {
            slot.used = true;
            std::copy(offsets, offsets + 6, slot.offsets);
            slot.pairs
                = FitQuadratics(offsets[0], offsets[1], offsets[2], offsets[3], offsets[4], offsets[5]);
        }
        return slot.pairs;
    }

} // namespace

void CaptureVerticalStem(int16_t e1, int16_t e2, void*)
{
    AddStem(Writer().glyph.verticalStems, e1, e2);
}

void CaptureHorizontalStem(int16_t e1, int16_t e2, void*)
{
    AddStem(Writer().glyph.horizontalStems, e1, e2);
}

void CaptureMove(int16_t x, int16_t y, void*)
{
    // A move adds no point, it just sets the position that curves are measured from. The start
    // enters the list when the contour's last segment returns to it.
    CapturedGlyph& g = Writer().glyph;
    g.currentX = x;
    g.currentY = y;
}

void CaptureLine(int16_t x, int16_t y, void*)
{
    AddPoint(x, y, 1);
    CaptureMove(x, y, nullptr);
}

void CaptureCurve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, void*)
{
    WriterState& w = Writer();
    CapturedGlyph& g = w.glyph;
    int16_t q1x, q1y, q2x, q2y;
    // The offsets need 32 bits, since two 16-bit coordinates can differ by 65535.
    const int32_t offsets[6] = { x1 - g.currentX, y1 - g.currentY, x2 - g.currentX, y2 - g.currentY,
        x3 - g.currentX, y3 - g.currentY };
    PlaceQuadratics(RelativeCurve(w, offsets), g.currentX, g.currentY, &q1x, &q1y, &q2x, &q2y);
    // A cubic adds three points. The on-curve point between the two controls is implied by the
    // format and not stored.
    AddPoint(q1x, q1y, 0);
    AddPoint(q2x, q2y, 0);
    AddPoint(x3, y3, 1);
    CaptureMove(x3, y3, nullptr);
}

void CaptureClose(void*)
{
    WriterState& w = Writer();
    // A contour without points would repeat an end point, which readers refuse.
    if (w.glyph.x.size() <= w.glyph.contourStarts.back())
        return;
    // The entry is both the end of this contour and the start of the next. MaxPoints keeps the
    // cast from losing bits.
    try {
        w.glyph.contourStarts.push_back(uint16_t(w.glyph.x.size()));
    } catch (const std::bad_alloc&) {
        w.Fail(TTWRITE_ERR_MEMORY);
    }
}

uint32_t GlyphRecordSize(uint16_t contours, uint16_t points, uint16_t instructionLength)
{
    if (!contours)
        return 0;
    // The 12 bytes are the contour count, four box values and the instruction length; a point
    // takes a flag and two 16-bit deltas. One contour of 4 points with 3 instruction bytes gives
    // 37, made 38.
    uint32_t size = 12 + 2 * uint32_t(contours) + instructionLength + 5 * uint32_t(points);
    return size + (size & 1);
}

std::vector<uint8_t> EncodeGlyphRecord(
    const CapturedGlyph& glyph, const int16_t box[4], const std::vector<uint8_t>& instructions)
{
    std::vector<uint8_t> out;
    uint16_t contours = glyph.Contours(), points = glyph.Points();
    if (!contours)
        return out;
    out.resize(GlyphRecordSize(contours, points, uint16_t(instructions.size())));
    uint8_t* at = out.data();
    auto put = [&at](uint32_t v) {
        at[0] = uint8_t(v >> 8);
        at[1] = uint8_t(v);
        at += 2;
    };
    put(contours);
    for (int i = 0; i < 4; ++i)
        put(uint16_t(box[i]));
    // Since the points are reversed, the last contour comes first and its start becomes its end.
    // Starts 0 and 3 with 7 points give the ends 3 and 6, rising as the format requires.
    for (size_t k = contours; k-- > 0;)
        put(uint16_t(points - 1 - glyph.contourStarts[k]));
    put(uint16_t(instructions.size()));
    if (!instructions.empty())
        std::memcpy(at, instructions.data(), instructions.size());
    at += instructions.size();
    // Just the on-curve bit is set, so there are no repeated flags or short coordinates, and the
    // size depends on the counts alone.
    for (size_t i = points; i-- > 0;)
        *at++ = glyph.onCurve[i] ? 1 : 0;
    // Deltas run between points in written order, from 0. Captured x values 100 and 250 are
    // written as 250 and -150.
    for (const std::vector<int16_t>* axis : { &glyph.x, &glyph.y }) {
        int32_t previous = 0;
        for (size_t i = points; i-- > 0;) {
            put(uint16_t((*axis)[i] - previous));
            previous = (*axis)[i];
        }
    }
    // The pad byte, when there is one, is the zero the record was made with.
    return out;
}

int SizeGlyph(FontEngineContext* context, uint16_t code, void*)
{
    WriterState& w = Writer();
    if (w.lastError)
        return w.lastError;
    uint16_t g = w.glyphIndex;
    // The tables have glyphCount entries, so further characters are passed over without an error.
    if (g >= w.glyphCount)
        return 0;
    w.codes[g] = code;
    w.statistics[g] = {};
    w.glyph = CapturedGlyph {};
    try {
        w.glyph.Reserve(TypicalPoints);
    } catch (const std::bad_alloc&) {
        w.Fail(TTWRITE_ERR_MEMORY);
        return w.lastError;
    }
    int32_t advance = 0, y = 0;
    int result = FontEngineMakeChar(context, code, &advance, &y);
    // An error raised inside a capture callback shows up just here.
    if (!result)
        result = w.lastError;
    if (result) {
        w.Fail(result);
        return w.lastError;
    }
    HorizontalMetric& m = w.metrics[g];
    // Rounds 16.16 to whole units: 600.5 becomes 601.
    m.advance = uint16_t((int64_t(advance) + 0x8000) >> 16);
    // The counts must be taken before w.glyph is moved away below.
    GlyphStatistics& s = w.statistics[g];
    s.contours = w.glyph.Contours();
    s.points = w.glyph.Points();
    w.largestPoints = std::max(w.largestPoints, s.points);
    w.largestContours = std::max(w.largestContours, s.contours);
    w.largestAdvance = std::max(w.largestAdvance, int32_t(m.advance));
    w.glyphOffsets[g] = w.glyphDataTotal;
    w.glyphDataTotal += GlyphRecordSize(s.contours, s.points, 0);
    try {
        w.glyphs[g] = std::move(w.glyph);
    } catch (const std::bad_alloc&) {
        w.Fail(TTWRITE_ERR_MEMORY);
        return w.lastError;
    }
    // The index advances only on success, so BoxGlyphs asks for completed characters alone.
    w.glyphIndex = uint16_t(g + 1);
    return 0;
}

int BoxGlyphs()
{
    WriterState& w = Writer();
    std::vector<std::array<int16_t, 6>> boxes;
    try {
        boxes.resize(w.glyphIndex);
    } catch (const std::bad_alloc&) {
        w.Fail(TTWRITE_ERR_MEMORY);
        return w.lastError;
    }
    size_t done = 0;
    int result = GetCharOutlineBoxes(
        w.context, w.codes.data(), boxes.size(), reinterpret_cast<int16_t(*)[6]>(boxes.data()), &done);
    // After an error, the boxes finished before it are still stored. They stay unscaled here;
    // BuildGlyphRecord scales them.
    for (size_t g = 0; g < done; ++g) {
        const std::array<int16_t, 6>& box = boxes[g];
        w.metrics[g].leftSideBearing = ScaleToEm(box[2]);
        w.boxes[g] = { box[2], box[3], box[4], box[5] };
    }
    if (result)
        w.Fail(result);
    return w.lastError;
}

int WriteGlyph()
{
    std::vector<uint8_t> record;
    int result = BuildGlyphRecord(record);
    // A glyph without contours writes nothing. Errors from building are already recorded, so just
    // a write error is added.
    if (!result && !record.empty()) {
        result = WriteBytes(record.data(), record.size());
        if (result)
            Writer().Fail(result);
    }
    return Writer().lastError;
}

int BuildGlyphRecord(std::vector<uint8_t>& record)
{
    WriterState& w = Writer();
    record.clear();
    if (w.lastError)
        return w.lastError;
    // glyphIndex must be below glyphCount here, as there is no test like the one in SizeGlyph.
    uint16_t g = w.glyphIndex;
    const CapturedGlyph& glyph = w.glyphs[g];
    int result = 0;
    uint32_t size = 0;
    uint16_t instructionLength = 0;
    if (glyph.Contours()) {
        InstructionBuilder::Program program = GenerateGlyphInstructions(w.hinting, glyph);
        if (program.failed)
            result = TTWRITE_ERR_MEMORY;
        else {
            const std::array<int16_t, 4>& box = w.boxes[g];
            int16_t scaled[4]
                = { ScaleToEm(box[0]), ScaleToEm(box[1]), ScaleToEm(box[2]), ScaleToEm(box[3]) };
            try {
                record = EncodeGlyphRecord(glyph, scaled, program.bytes);
                size = uint32_t(record.size());
            } catch (const std::bad_alloc&) {
                result = TTWRITE_ERR_MEMORY;
            }
            instructionLength = uint16_t(program.bytes.size());
            w.largestInstructions = std::max(w.largestInstructions, instructionLength);
            w.largestPushSection = std::max(w.largestPushSection, program.pushSectionLength);
        }
    }
    // Replaces the offset from the sizing pass, which left out instructions. An empty glyph adds
    // 0, so the next one gets the same offset: sizes 34, 0 and 20 give offsets 0, 34 and 34.
    w.glyphOffsets[g] = w.glyphDataTotal;
    w.glyphDataTotal += size;
    w.statistics[g].instructionLength = instructionLength;
    w.glyphIndex = uint16_t(g + 1);
    if (result)
        w.Fail(result);
    return w.lastError;
}

} // namespace fontengine
