/*
 * Moves stem edges to whole-pixel positions and derives from them a piecewise-linear map for other
 * coordinates. SetUpHints has to run first, leaving scaled blue zones and stem windows in the
 * context. FitEdges then works per glyph: it writes fitted edges into the edge tables, builds each
 * axis's map from the edge and fitted arrays, and sends edges left out of fitting through that
 * map. Stem reports and the origin correction come last because they read those results. Edges are
 * taken in pairs, and an odd last edge is fitted alone.
 */
#include "fonts/HintFitting.h"

#include "fonts/FixedMath.h"

#include <algorithm>

namespace fontengine {

namespace {

    // Rounds to the nearest pixel boundary, provided the mask clears the sub-pixel bits: with a
    // 256-unit pixel, 300 gives 256 and -200 gives -256.
    int32_t PixelRound(const FontEngineContext* context, int32_t v)
    {
        return (v + context->m_halfPixel) & int32_t(context->m_pixelMask);
    }

    // Adds no rounding of its own, so callers pass a sum that already carries it.
    int32_t Shifted(const FontEngineContext* context, int64_t v)
    {
        return Clamp32(v >> context->m_outputShift);
    }

    StemWindow MakeWindow(const FontEngineContext* context, uint16_t stem, int16_t scale)
    {
        int32_t w = Shifted(context, int64_t(stem) * scale + context->m_outputRound);
        int32_t snapped = std::max<int32_t>(PixelRound(context, w), context->m_pixel);
        // The constants are 16.16 fractions brought to sub-pixel units. With 8 sub-pixel bits, a
        // 256-unit pixel and w = 300, snapped is 256, lower is max(208, 71) = 208 and upper is
        // min(480, 453) = 453, so stems 208 to 453 units wide snap to 256.
        int t = 16 - context->m_subPixelBits;
        StemWindow window;
        window.lower = Clamp16(std::max(w - (23593 >> t), snapped - (47513 >> t)));
        window.upper = Clamp16(std::min(snapped + (0xE000 >> t), w + (39322 >> t)));
        window.snapped = Clamp16(snapped);
        return window;
    }

    int16_t* Edges(FontEngineContext* context, const EdgeTables& e)
    {
        return At<int16_t>(context, e.edges);
    }
    int16_t* Fitted(FontEngineContext* context, const EdgeTables& e)
    {
        return At<int16_t>(context, e.fitted);
    }

    // Writes n + 1 pieces, where piece i covers coordinates above e[i - 1] up to and including
    // e[i], matching the search in MapEdge. The outer pieces keep the plain scale a and only shift
    // to meet the first and last fitted edge.
    void BuildMap(FontEngineContext* context, const EdgeTables& table, uint16_t n, int16_t a, int32_t m)
    {
        const int16_t* e = Edges(context, table);
        const int16_t* f = Fitted(context, table);
        int16_t* scale = At<int16_t>(context, table.scales);
        Packed32* offset = At<Packed32>(context, table.offsets);
        int d = context->m_outputShift;
        int32_t r = context->m_outputRound;
        scale[0] = a;
        if (n == 0) {
            // The map offset already carries the rounding.
            offset[0].value = m;
            return;
        }
        offset[0].value = Clamp32((int64_t(f[0]) << d) + r - int64_t(e[0]) * a);
        for (int i = 1; i < n; ++i) {
            // Equal edges would divide by zero. MapEdge cannot stop at such a piece, since no
            // coordinate is above e[i - 1] and also at or below e[i], so zeros are enough there.
            if (e[i] > e[i - 1]) {
                // The slope is truncated, so the offset is anchored at the upper edge to keep that
                // edge exact. With d = 10 and r = 512, edges 100 and 200 fitted to 256 and 512
                // give slope 2621 and offset 600, and 150 maps to 384.
                scale[i] = Clamp16((int64_t(f[i] - f[i - 1]) << d) / (e[i] - e[i - 1]));
                offset[i].value = Clamp32((int64_t(f[i]) << d) + r - int64_t(scale[i]) * e[i]);
            } else {
                scale[i] = 0;
                offset[i].value = 0;
            }
        }
        scale[n] = a;
        offset[n].value = Clamp32((int64_t(f[n - 1]) << d) - int64_t(a) * e[n - 1] + r);
    }

    void FitX(FontEngineContext* context, uint16_t n)
    {
        const TransformState& t = context->m_transform;
        const int16_t* e = Edges(context, context->m_xEdges);
        int16_t* f = Fitted(context, context->m_xEdges);
        const StemWindow& window = context->m_xWindow;
        int d = context->m_outputShift;
        for (int i = 0; i + 1 < n; i += 2) {
            int32_t w = Shifted(context, int64_t(e[i + 1] - e[i]) * t.xScale + context->m_outputRound);
            int32_t c = context->m_pixel;
            if (w >= context->m_pixel)
                c = (window.lower <= w && w <= window.upper) ? window.snapped : PixelRound(context, w);
            // Centres the rounded width on the scaled middle of the stem, then rounds the left
            // edge. At one unit per outline unit, a zero map offset and a 256-unit pixel, edges
            // 200 and 520 with c = 256 give 360 - 128 = 232, so the stem lands on 256 to 512.
            int64_t middle
                = int64_t((e[i] + e[i + 1]) >> 1) * t.xScale + t.xMapOffset - ((int64_t(c) << d) >> 1);
            int32_t left = PixelRound(context, Shifted(context, middle));
            f[i] = Clamp16(left);
            f[i + 1] = Clamp16(left + c);
        }
        if (n & 1)
            f[n - 1]
                = Clamp16(PixelRound(context, Shifted(context, int64_t(e[n - 1]) * t.xScale + t.xMapOffset)));
    }

    void FitY(FontEngineContext* context, uint16_t n)
    {
        const TransformState& t = context->m_transform;
        const int16_t* e = Edges(context, context->m_yEdges);
        int16_t* f = Fitted(context, context->m_yEdges);
        const StemWindow& window = context->m_yWindow;
        const BlueZone* zones = At<BlueZone>(context, context->m_blueZones);
        int d = context->m_outputShift;
        int32_t p = context->m_pixel, half = context->m_halfPixel;
        // The cursor carries over from one stem to the next, so stems and zones must both come in
        // ascending order; -1 means no zone is left to try.
        int cursor = context->m_zoneCount ? 0 : -1;
        for (int i = 0; i + 1 < n; i += 2) {
            int32_t b = Shifted(context, int64_t(e[i]) * t.yScale + t.yMapOffset);
            int32_t top = Shifted(context, int64_t(e[i + 1]) * t.yScale + t.yMapOffset);
            int32_t w = Shifted(context, int64_t(e[i + 1] - e[i]) * t.yScale + context->m_outputRound);
            // A zero width stays zero here, whereas FitX widens it to a pixel.
            if (w != 0)
                w = (window.lower <= w && w <= window.upper) ? window.snapped
                    : w < p                                  ? p
                                                             : PixelRound(context, w);
            int32_t bottomEdge = 0, topEdge = 0;
            bool placed = false;
            while (cursor >= 0 && !placed) {
                const BlueZone& zone = zones[cursor];
                // The first zone is matched by the stem's lower edge, later ones by its upper
                // edge.
                int32_t tested = cursor == 0 ? b : top;
                if (tested < zone.bottom)
                    break;
                if (tested > zone.top) {
                    cursor = cursor + 1 < context->m_zoneCount ? cursor + 1 : -1;
                    continue;
                }
                if (cursor == 0) {
                    // Overshoot in whole pixels, which needs p to be a power of two. With p = 256,
                    // half = 128 and reference 10, b = -200 gives 338 & -256 = 256, so the bottom
                    // edge drops to -256, while b = -50 gives 0.
                    int32_t o = context->m_suppressOvershoot ? 0 : (zone.reference + half - b) & -p;
                    bottomEdge = PixelRound(context, zone.reference) - o;
                    topEdge = bottomEdge + w;
                } else {
                    int32_t o = context->m_suppressOvershoot ? 0 : (top + half - zone.reference) & -p;
                    topEdge = PixelRound(context, zone.reference) + o;
                    bottomEdge = topEdge - w;
                }
                placed = true;
            }
            if (!placed) {
                int64_t middle
                    = int64_t((e[i] + e[i + 1]) >> 1) * t.yScale + t.yMapOffset - ((int64_t(w) << d) >> 1);
                bottomEdge = PixelRound(context, Shifted(context, middle));
                topEdge = bottomEdge + w;
            }
            f[i] = Clamp16(bottomEdge);
            f[i + 1] = Clamp16(topEdge);
        }
        if (n & 1)
            f[n - 1]
                = Clamp16(PixelRound(context, Shifted(context, int64_t(e[n - 1]) * t.yScale + t.yMapOffset)));
    }

    // Positions of the edges that take no part in fitting: their plain mapped values.
    void MapUnfitted(FontEngineContext* context, int axis, uint16_t from)
    {
        const EdgeTables& table = axis ? context->m_yEdges : context->m_xEdges;
        const int16_t* e = Edges(context, table);
        int16_t* f = Fitted(context, table);
        for (int i = from; i < table.count; ++i)
            f[i] = MapEdge(context, axis, e[i]);
    }

    void ReportStems(FontEngineContext* context, uint16_t kind, const EdgeTables& table, uint16_t n)
    {
        // The callback is optional; an unpaired last edge is not reported.
        if (!context->m_pModule->StemHint)
            return;
        const int16_t* f = Fitted(context, table);
        for (int i = 0; i + 1 < n; i += 2) {
            StemRecord stem { kind, f[i], f[i + 1] };
            context->m_pModule->StemHint(context, &stem);
        }
    }

    // Averages how far fitting moved the first even-indexed and the last odd-indexed edge within
    // the advance. The result stays zero if neither exists or if bit 0 of the physical flags is
    // set.
    void ComputeOriginCorrection(FontEngineContext* context, uint16_t n)
    {
        context->m_originCorrection = 0;
        if (context->m_physicalFlags & 1)
            return;
        const int16_t* e = Edges(context, context->m_xEdges);
        const int16_t* scale = At<int16_t>(context, context->m_xEdges.scales);
        const Packed32* offset = At<Packed32>(context, context->m_xEdges.offsets);
        int32_t advance
            = int32_t((int64_t(context->m_outlineResolution) * context->m_emFraction + 0x8000) >> 16);
        int32_t low = std::min(0, advance), high = std::max(0, advance);
        int firstEven = -1, lastOdd = -1;
        for (int i = 0; i < n; ++i) {
            if (e[i] < low || e[i] > high)
                continue;
            if (!(i & 1) && firstEven < 0)
                firstEven = i;
            if (i & 1)
                lastOdd = i;
        }
        int64_t sum = 0;
        int count = 0;
        for (int i : { firstEven, lastOdd }) {
            if (i < 0)
                continue;
            int64_t plain = (int64_t(context->m_transform.xScale) * e[i] + context->m_outputRound)
                >> context->m_outputShift;
            int64_t fitted = (int64_t(scale[i]) * e[i] + offset[i].value) >> context->m_outputShift;
            sum += plain - fitted;
            ++count;
        }
        if (count)
            context->m_originCorrection = int32_t((sum + count / 2) / count);
    }

} // namespace

void SetUpHints(FontEngineContext* context)
{
    const TransformState& t = context->m_transform;
    // Without y hinting the zone count stays zero, which makes FitY skip zone matching.
    context->m_zoneCount = 0;
    context->m_suppressOvershoot = 0;
    if (t.yHinted) {
        const int16_t* blue = At<int16_t>(context, context->m_blueValues);
        BlueZone* zones = At<BlueZone>(context, context->m_blueZones);
        int fuzz = context->m_blueFuzz;
        // The fuzz widens a zone at both ends but leaves its reference alone. Before scaling,
        // pairs (-15, 0) and (700, 715) with fuzz 1 cover -16 to 1 with reference 0 and 699 to 716
        // with reference 700.
        for (int i = 0; i + 1 < context->m_blueCount; i += 2) {
            BlueZone& zone = zones[i / 2];
            zone.bottom = Clamp16(Shifted(context, int64_t(t.yScale) * (blue[i] - fuzz) + t.yMapOffset));
            zone.top = Clamp16(Shifted(context, int64_t(t.yScale) * (blue[i + 1] + fuzz) + t.yMapOffset));
            zone.reference = Clamp16(Shifted(context, int64_t(t.yScale) * (i ? blue[i] : 0) + t.yMapOffset));
        }
        context->m_zoneCount = uint16_t(context->m_blueCount / 2);
        // Holds while yScale times the resolution is below the shifted blue scale, so overshoot
        // returns as the size grows.
        context->m_suppressOvershoot = int64_t(t.yScale) * context->m_outlineResolution
            < (int64_t(context->m_blueScale) << context->m_coefficientShift);
    }
    if (t.xHinted)
        context->m_xWindow = MakeWindow(context, context->m_verticalStem, t.xScale);
    if (t.yHinted)
        context->m_yWindow = MakeWindow(context, context->m_horizontalStem, t.yScale);
}

void FitEdges(FontEngineContext* context, uint16_t xCount, uint16_t yCount)
{
    const TransformState& t = context->m_transform;
    if (!context->m_xEdges.count && !context->m_yEdges.count) {
        // Nothing to fit, map or report: each axis maps by its scale and offset alone.
        context->m_mapCount[0] = context->m_mapCount[1] = 0;
        // With a map count of zero, MapEdge takes piece 0 without looking at an edge.
        At<int16_t>(context, context->m_xEdges.scales)[0] = t.xScale;
        At<Packed32>(context, context->m_xEdges.offsets)[0].value = t.xMapOffset;
        At<int16_t>(context, context->m_yEdges.scales)[0] = t.yScale;
        At<Packed32>(context, context->m_yEdges.offsets)[0].value = t.yMapOffset;
        context->m_originCorrection = 0;
        return;
    }
    FitX(context, xCount);
    FitY(context, yCount);
    // MapEdge reads these counts and the pieces, so both must be in place before MapUnfitted runs.
    context->m_mapCount[0] = xCount;
    context->m_mapCount[1] = yCount;
    BuildMap(context, context->m_xEdges, xCount, t.xScale, t.xMapOffset);
    BuildMap(context, context->m_yEdges, yCount, t.yScale, t.yMapOffset);
    MapUnfitted(context, 0, xCount);
    MapUnfitted(context, 1, yCount);
    ReportStems(context, STEM_VERTICAL, context->m_xEdges, xCount);
    ReportStems(context, STEM_HORIZONTAL, context->m_yEdges, yCount);
    ComputeOriginCorrection(context, xCount);
}

} // namespace fontengine
