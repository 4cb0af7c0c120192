/*
 * Turns blue zones, standard stems and a glyph's captured stem edges into TrueType bytecode and
 * the control values it reads. The font program defines three functions, the control value program
 * runs function 0 for each zone, and glyph programs call functions 1 and 2, so function numbers,
 * operand order and cvt entry numbers must agree across all of them. For a glyph, each axis with
 * stems is handled on its own: points are classified, stems are placed, remaining extrema follow
 * the placed edges, and IUP moves the rest. Both axes append to one instruction stream, x first.
 */
#include "fonts/TrueTypeHinting.h"

#include <algorithm>
#include <new>

namespace fontengine {

namespace {

    constexpr uint16_t FarValue = 4096; // two ems
    // In 26.6 pixels, 48 / 64 = 0.75. Functions 1 and 2 use it so that a stem takes the standard
    // width only when its own width is that close.
    constexpr uint16_t SmallCutIn = 48; // 0.75 pixel
    constexpr uint16_t LargeCutIn = 640; // 10 pixels
    constexpr uint16_t DropoutControl = 356; // on at 100 pixels per em and below
    // A list is flushed once it exceeds this size, so at most 21 points go into one instruction.
    constexpr size_t PendingLimit = 20;

    // Keeps the low 16 bits, high byte first: -2 becomes FF FE.
    void PutWord(std::vector<uint8_t>& out, int32_t v)
    {
        out.push_back(uint8_t(uint16_t(v) >> 8));
        out.push_back(uint8_t(v));
    }

    // Places the stems of one axis and answers the touched points (captured indexes).
    class AxisHinter {
    public:
        AxisHinter(
            InstructionBuilder& builder, const HintingValues& values, const CapturedGlyph& glyph, bool yAxis)
            : m_b(builder)
            , m_values(values)
            , m_glyph(glyph)
            , m_y(yAxis)
            , m_coord(yAxis ? glyph.y : glyph.x)
        {
        }

        // Looks at each point p1 between its two neighbours, wrapping inside the contour. For
        // points 10 to 13 and i = 12, p1 is 13 and p2 is 10. An on-curve point not exceeded on one
        // side counts as an extremum, so points on flat runs count too.
        void Classify()
        {
            const std::vector<int16_t>& stems = m_y ? m_glyph.horizontalStems : m_glyph.verticalStems;
            for (size_t k = 0; k + 1 < m_glyph.contourStarts.size(); ++k) {
                size_t start = m_glyph.contourStarts[k], end = m_glyph.contourStarts[k + 1];
                size_t length = end - start;
                if (!length)
                    continue;
                for (size_t i = start; i < end; ++i) {
                    size_t p1 = start + (i - start + 1) % length, p2 = start + (i - start + 2) % length;
                    int16_t c = m_coord[p1], a = m_coord[i], b = m_coord[p2];
                    if (m_glyph.onCurve[p1] && ((c >= a && c >= b) || (c <= a && c <= b)))
                        m_extrema.push_back(p1);
                    if (std::find(stems.begin(), stems.end(), m_coord[i]) != stems.end())
                        m_edgePoints.push_back(i);
                }
            }
        }

        // Stems are taken as pairs of edges in list order. A later stem whose primary edge has
        // already been placed is skipped by PlaceStem.
        void PlaceStems()
        {
            const std::vector<int16_t>& stems = m_y ? m_glyph.horizontalStems : m_glyph.verticalStems;
            for (size_t s = 0; s + 1 < stems.size(); s += 2)
                PlaceStem(stems[s], stems[s + 1]);
        }

        // Must run after all stems are placed, since it uses their touched points as references.
        // Sorting brings extrema with the same neighbours together, so that they share one
        // instruction.
        void InterpolateExtrema()
        {
            if (m_touched.empty())
                return;
            auto byCoord = [this](size_t a, size_t b) { return m_coord[a] < m_coord[b]; };
            std::vector<size_t> touched = m_touched, extrema = m_extrema;
            std::stable_sort(touched.begin(), touched.end(), byCoord);
            std::stable_sort(extrema.begin(), extrema.end(), byCoord);
            int32_t first = m_coord[touched.front()], last = m_coord[touched.back()];
            for (size_t e : extrema) {
                int32_t c = m_coord[e];
                // Beyond the outermost touched points there is nothing to interpolate between, so
                // the extremum moves by the same amount as the nearest one.
                if (c < first || c > last) {
                    SetRp1(c < first ? touched.front() : touched.back(), true);
                    AddPending(m_shift, e, &AxisHinter::FlushShift);
                    continue;
                }
                size_t u = 0;
                while (m_coord[touched[u]] < c)
                    ++u;
                // Touched coordinates are stem edges, so this extremum is also an edge point and
                // PlaceStem has already moved it.
                if (m_coord[touched[u]] == c)
                    continue;
                // Here c lies strictly between two touched coordinates, so u is at least 1. With
                // touched points at 0, 700 and 1400, an extremum at 900 gives u = 2 and is
                // interpolated between 700 and 1400.
                size_t l = touched[u - 1], r = touched[u];
                // Pending points belong to the old reference pair and must be emitted before
                // either reference changes.
                if (m_rp1 != long(l) || m_rp2 != long(r))
                    FlushInterpolation();
                SetRp1(l, false);
                if (m_rp2 != long(r)) {
                    m_b.Add(TT_SRP2, { Number(r) });
                    m_rp2 = long(r);
                }
                AddPending(m_interpolate, e, &AxisHinter::FlushInterpolation);
            }
            FlushShift();
            FlushInterpolation();
        }

    private:
        uint16_t Number(size_t p) const { return m_glyph.TrueTypeNumber(p); }
        bool IsTouchedAt(int32_t c) const
        {
            return std::any_of(m_touched.begin(), m_touched.end(), [&](size_t t) { return m_coord[t] == c; });
        }
        bool HasEdgePoint(int32_t c) const
        {
            return std::any_of(
                m_edgePoints.begin(), m_edgePoints.end(), [&](size_t p) { return m_coord[p] == c; });
        }

        // Rounds the primary edge to the grid or to its zone, then places the other edge at a
        // distance from it. Both edges need a captured point, which also guarantees that a
        // reference is found below.
        void PlaceStem(int16_t edge1, int16_t edge2)
        {
            // On the y axis a stem at or below the baseline is anchored by its first edge and a
            // higher one by its second; on the x axis the first edge always anchors.
            bool primaryIsFirst = !m_y || edge1 < 1;
            int16_t primary = primaryIsFirst ? edge1 : edge2, secondary = primaryIsFirst ? edge2 : edge1;
            if (IsTouchedAt(primary) || !HasEdgePoint(primary) || !HasEdgePoint(secondary))
                return;
            int zone = m_y ? m_values.ZoneOf(primary) : -1;
            long reference = -1;
            std::vector<size_t> collected;
            for (size_t i = m_edgePoints.size(); i-- > 0;) {
                size_t p = m_edgePoints[i];
                if (m_coord[p] == primary) {
                    if (reference < 0) {
                        reference = long(p);
                        // MIAP and MDAP both set rp0 and rp1 to this point, so the other points of
                        // the edge can follow it through ALIGNRP or SHP.
                        if (zone >= 0)
                            m_b.Add(TT_MIAP_ROUND, { uint16_t(zone), Number(p) });
                        else
                            m_b.Add(TT_MDAP_ROUND, { Number(p) });
                    } else
                        m_b.Add(zone >= 0 ? TT_ALIGNRP : TT_SHP_RP1, { Number(p) });
                } else if (m_coord[p] == secondary && primary != secondary)
                    collected.push_back(p);
            }
            uint16_t cvt = m_y ? m_values.HorizontalStemEntry() : m_values.VerticalStemEntry();
            uint16_t ref = Number(size_t(reference));
            // Operands are listed in the order they are popped: the function number, the reference
            // for SRP0, then the cvt entry and the point for MIRP.
            if (collected.size() == 1)
                m_b.Add(TT_CALL, { 1, ref, cvt, Number(collected[0]) });
            else if (collected.size() > 1) {
                m_b.Add(TT_CALL, { 2, ref, cvt, Number(collected[0]), Number(collected[1]) });
                std::vector<uint16_t> rest;
                for (size_t i = 2; i < collected.size(); ++i)
                    rest.push_back(Number(collected[i]));
                if (rest.size() > 1)
                    m_b.Add(TT_SLOOP, { uint16_t(rest.size()) });
                // MIRP inside function 2 left rp2 on the first secondary point, so these points
                // shift with it. No instruction that changes rp2 may come between.
                if (!rest.empty())
                    m_b.Add(TT_SHP_RP2, rest);
            }
            m_touched.push_back(size_t(reference));
            if (!collected.empty())
                m_touched.push_back(collected[0]);
        }

        // SHP depends on rp1 alone but IP on rp1 and rp2, so both pending lists may have to go out
        // first. With flushBoth false, the caller has already flushed the interpolations.
        void SetRp1(size_t point, bool flushBoth)
        {
            if (m_rp1 == long(point))
                return;
            if (flushBoth)
                FlushInterpolation();
            FlushShift();
            m_b.Add(TT_SRP1, { Number(point) });
            m_rp1 = long(point);
        }

        void AddPending(std::vector<uint16_t>& list, size_t point, void (AxisHinter::*flush)())
        {
            list.push_back(Number(point));
            if (list.size() > PendingLimit)
                (this->*flush)();
        }

        void Flush(std::vector<uint16_t>& list, uint8_t opcode)
        {
            if (list.empty())
                return;
            // The loop count falls back to 1 after each use, so a single point needs no SLOOP.
            if (list.size() > 1)
                m_b.Add(TT_SLOOP, { uint16_t(list.size()) });
            m_b.Add(opcode, list);
            list.clear();
        }
        void FlushShift() { Flush(m_shift, TT_SHP_RP1); }
        void FlushInterpolation() { Flush(m_interpolate, TT_IP); }

        InstructionBuilder& m_b;
        const HintingValues& m_values;
        const CapturedGlyph& m_glyph;
        bool m_y;
        const std::vector<int16_t>& m_coord;
        std::vector<size_t> m_extrema, m_edgePoints, m_touched;
        std::vector<uint16_t> m_shift, m_interpolate;
        // Points last set by SRP1 and SRP2, or -1 when unknown. PlaceStem changes the real
        // reference points without recording them here, so stems must not be placed after
        // interpolation has begun.
        long m_rp1 = -1, m_rp2 = -1;
    };

} // namespace

// Zones are stored from the bottom up but numbered from the top down, as in the cvt. With three
// zones, the pair at i = 4 is entry 0 and the pair at i = 0 is entry 2. Where zones overlap, the
// lowest wins.
int HintingValues::ZoneOf(int32_t y) const
{
    size_t b = blues.size() & ~size_t(1);
    for (size_t i = 0; i + 1 < b; i += 2)
        if (blues[i] - fuzz <= y && y <= blues[i + 1] + fuzz)
            return int((b - i - 2) / 2);
    return -1;
}

std::vector<uint8_t> BuildControlValueTable(const HintingValues& values)
{
    std::vector<uint8_t> out;
    size_t zones = values.ZoneCount(), b = zones * 2;
    // Each zone is represented by its bottom edge, except the lowest, which uses its top. With six
    // blues the entries are blues[4], blues[2] and blues[1].
    for (size_t z = 0; z < zones; ++z)
        PutWord(out, z + 1 == zones ? values.blues[1] : values.blues[b - 2 - 2 * z]);
    PutWord(out, values.verticalStem);
    PutWord(out, values.horizontalStem);
    PutWord(out, FarValue);
    return out;
}

InstructionBuilder::Program BuildFontProgram(const HintingValues& values)
{
    InstructionBuilder b;
    // Compares the threshold with the current pixels per em. When the size is larger, the zone's
    // cvt entry is overwritten with the far value, which is out of reach of the cut-in, so MIAP
    // just rounds the point. The last POP removes the zone number left on the stack.
    b.Add(TT_FDEF, { 0 });
    b.Add(TT_MPPEM);
    b.Add(TT_LT);
    b.Add(TT_IF);
    b.Add(TT_DUP);
    b.Add(TT_PUSHB_1, { values.FarEntry() });
    b.Add(TT_RCVT);
    b.Add(TT_WCVTP);
    b.Add(TT_EIF);
    b.Add(TT_POP);
    b.Add(TT_ENDF);
    for (uint16_t function = 1; function <= 2; ++function) {
        b.Add(TT_FDEF, { function });
        b.Add(TT_PUSHB_1, { SmallCutIn });
        b.Add(TT_SCVTCI);
        b.Add(TT_SRP0);
        b.Add(TT_MIRP_RP0_MIN_ROUND_BLACK);
        if (function == 2)
            b.Add(TT_SHP_RP2);
        // Restores the wide cut-in for the MIAP instructions of the stems that follow.
        b.Add(TT_PUSHW_1, { LargeCutIn });
        b.Add(TT_SCVTCI);
        b.Add(TT_ENDF);
    }
    return b.Finish();
}

InstructionBuilder::Program BuildControlValueProgram(const HintingValues& values)
{
    InstructionBuilder b;
    b.Add(TT_SCANCTRL, { DropoutControl });
    b.Add(TT_SCANTYPE, { 0 });
    // The zones are measured along y, and MPPEM reads the size along the current projection
    // vector.
    b.Add(TT_SVTCA_Y);
    for (uint16_t z = 0; z < values.ZoneCount(); ++z)
        b.Add(TT_CALL, { 0, values.blueScaleThreshold, z });
    b.Add(TT_SCVTCI, { LargeCutIn });
    return b.Finish();
}

InstructionBuilder::Program GenerateGlyphInstructions(const HintingValues& values, const CapturedGlyph& glyph)
{
    bool vertical = !glyph.verticalStems.empty(), horizontal = !glyph.horizontalStems.empty();
    if (!vertical && !horizontal)
        return {};
    InstructionBuilder b;
    try {
        // Glyph programs start with their vectors on the x axis, so only the y part needs an
        // SVTCA.
        if (vertical) {
            AxisHinter x(b, values, glyph, false);
            x.Classify();
            x.PlaceStems();
            x.InterpolateExtrema();
        }
        if (horizontal) {
            b.Add(TT_SVTCA_Y);
            AxisHinter y(b, values, glyph, true);
            y.Classify();
            y.PlaceStems();
            y.InterpolateExtrema();
        }
    } catch (const std::bad_alloc&) {
        InstructionBuilder::Program failed;
        failed.failed = true;
        return failed;
    }
    // IUP moves the untouched points between touched ones, so it comes after every point has been
    // placed.
    if (vertical)
        b.Add(TT_IUP_X);
    if (horizontal)
        b.Add(TT_IUP_Y);
    return b.Finish();
}

} // namespace fontengine
