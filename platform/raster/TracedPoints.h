// The points of a traced outline as the figure spans take them: each made exact when asked for,
// or when a pixel decision lies within the error of it, those decisions tested for every point at
// once.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/raster/FigureSpans.h"

namespace platform {

// The points of a traced outline, each made exact when asked for or when a pixel depends on
// it within the error.
class TracedPoints {
public:
    // std::floor without a call; past 2^52 every double is whole.
    static double Floor(double v)
    {
        if (!(std::abs(v) < 0x1p52))
            return std::floor(v);
        int64_t t = int64_t(v);
        return double(t - int64_t(v < double(t)));
    }

    explicit TracedPoints(TracedOutline& outline)
        : m_outline(outline)
        , m_exact(outline.exact ? outline.points.size() : 0, 0)
    {
    }
    const Outline& All() const { return m_outline.points; }
    const TracedOutline& Traced() const { return m_outline; }
    // The points made exact, in the order they were.
    const std::vector<size_t>& Made() const { return m_made; }
    double Error() const { return m_outline.exact ? m_outline.error : 0; }
    bool IsExact(size_t i) const { return !m_outline.exact || m_exact[i]; }
    const PointF& Exact(size_t i)
    {
        if (!IsExact(i)) {
            m_outline.points[i] = m_outline.exact(i);
            m_exact[i] = 1;
            m_made.push_back(i);
        }
        return m_outline.points[i];
    }
    void MakeExact()
    {
        for (size_t i = 0; i < m_outline.points.size(); ++i)
            Exact(i);
    }
    // Points within the margin of a rounding point (half pixels across, whole and half pixels
    // down) and the ends of edges too near level to tell apart are made exact.
    void SettleDecisions() { SettleDecisions(m_outline.points.size(), m_outline.points.size()); }
    // For an outline whose point i + half is its point i turned half a turn: the first half's
    // points and edges settled, and each point that makes exact its turned point too, whose
    // decisions are the same turned.
    void SettleTurned(size_t half)
    {
        const size_t n = m_outline.points.size();
        SettleDecisions(half + 1, half);
        for (size_t k = 0, made = m_made.size(); k < made; ++k)
            Exact((m_made[k] + half) % n);
    }

private:
    // Points [0, count) and edges [0, edges) (edge i ends at point i + 1, the last at point 0).
    // Each point is tested, then the edge it ends, in one pass: an edge sees its ends as the
    // tests before it left them.
    void SettleDecisions(size_t count, size_t edges)
    {
        const double margin = 4 * Error();
        if (margin == 0)
            return;
        const Outline& p = m_outline.points;
        const size_t n = p.size();
        auto nearLevel = [&](size_t i, size_t j) { return std::abs(p[i].y - p[j].y) <= 2 * margin; };
        bool within = true;
        for (size_t i = 0; i < count; ++i) {
            if (NearDecision(p[i], margin, within))
                Exact(i);
            if (i > 0 && i - 1 < edges && nearLevel(i - 1, i)) {
                Exact(i - 1);
                Exact(i);
            }
        }
        // Past this the quick floor fails: every point and edge is tested the slow way too.
        if (!within) {
            SettleDecisionsOneByOne(margin);
            return;
        }
        for (size_t i = count > 0 ? count - 1 : 0; i < edges; ++i) {
            const size_t j = i + 1 < n ? i + 1 : 0;
            if (nearLevel(i, j)) {
                Exact(i);
                Exact(j);
            }
        }
    }

    // floor(v) for |v| below 2^51: the nearest whole value, less one when above v.
    static double FloorInRange(double v)
    {
        double nearest = (v + 0x1.8p52) - 0x1.8p52;
        return nearest - (nearest > v ? 1.0 : 0.0);
    }
    static bool NearWhole(double v, double margin) { return std::abs(v - FloorInRange(v + 0.5)) <= margin; }
    static bool NearHalf(double v, double margin) { return std::abs(v - FloorInRange(v) - 0.5) <= margin; }

    // Whether the point's x lies within the margin of a half pixel or its y within it of a whole
    // or half pixel, by a floor that needs no branch while the point lies within 2^50 pixels;
    // `within` is cleared for a point past them.
    static bool NearDecision(const PointF& point, double margin, bool& within)
    {
#if defined(__SSE2__)
        // x less a half, and twice y, against the nearest whole value: x near a half, or y
        // near a whole or a half, is one within the margin (twice it for y).
        const __m128d magic = _mm_set1_pd(0x1.8p52), sign = _mm_set1_pd(-0.0);
        const __m128d scale = _mm_set_pd(2.0, 1.0), shift = _mm_set_pd(0.0, 0.5);
        const __m128d limit = _mm_set_pd(2 * margin, margin);
        const __m128d v = _mm_loadu_pd(&point.x);
        within &= _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, v), _mm_set1_pd(0x1p50))) == 3;
        const __m128d u = _mm_sub_pd(_mm_mul_pd(v, scale), shift);
        const __m128d off = _mm_sub_pd(u, _mm_sub_pd(_mm_add_pd(u, magic), magic));
        return _mm_movemask_pd(_mm_cmple_pd(_mm_andnot_pd(sign, off), limit)) != 0;
#else
        within &= std::abs(point.x) < 0x1p50 && std::abs(point.y) < 0x1p50;
        return NearHalf(point.x, margin) | NearWhole(point.y, margin) | NearHalf(point.y, margin);
#endif
    }

    void SettleDecisionsOneByOne(double margin)
    {
        auto nearWhole = [&](double v) { return std::abs(v - Floor(v + 0.5)) <= margin; };
        auto nearHalf = [&](double v) { return std::abs(v - Floor(v) - 0.5) <= margin; };
        const Outline& p = m_outline.points;
        const size_t n = p.size();
        for (size_t i = 0; i < n; ++i)
            if (nearHalf(p[i].x) || nearWhole(p[i].y) || nearHalf(p[i].y))
                Exact(i);
        for (size_t i = 0; i < n; ++i) {
            size_t j = i + 1 < n ? i + 1 : 0;
            if (std::abs(p[i].y - p[j].y) <= 2 * margin) {
                Exact(i);
                Exact(j);
            }
        }
    }

    TracedOutline& m_outline;
    std::vector<uint8_t> m_exact;
    std::vector<size_t> m_made;
};

} // namespace platform
