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
    void SettleDecisions(size_t count, size_t edges)
    {
        const double margin = 4 * Error();
        if (margin == 0)
            return;
        const Outline& p = m_outline.points;
        const size_t n = p.size();
        // The tests of every point at once, with a floor that needs no branch at these sizes,
        // then the few points they pick made exact.
        std::vector<uint8_t> picked(n);
        if (!PickNearDecisions(p, count, margin, picked.data())) {
            SettleDecisionsOneByOne(margin);
            return;
        }
        for (size_t i = 0; i < count; ++i)
            if (picked[i])
                Exact(i);
        // An edge's ends move by at most the error each as they are made exact: edges within
        // that much more of level are tested again in order, as the points become exact.
        PickNearLevel(p, edges, 2 * margin + 4 * Error(), picked.data());
        for (size_t i = 0; i < edges; ++i) {
            size_t j = i + 1 < n ? i + 1 : 0;
            if (picked[i] && std::abs(p[i].y - p[j].y) <= 2 * margin) {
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

    // Marks the points with x within the margin of a half pixel or y within it of a whole or
    // half pixel; false, with nothing decided, when a point lies too far out for the quick floor.
    static bool PickNearDecisions(const Outline& p, size_t n, double margin, uint8_t* picked)
    {
#if defined(__SSE2__)
        // x less a half, and twice y, against the nearest whole value: x near a half, or y
        // near a whole or a half, is one within the margin (twice it for y).
        const __m128d magic = _mm_set1_pd(0x1.8p52), sign = _mm_set1_pd(-0.0);
        const __m128d scale = _mm_set_pd(2.0, 1.0), shift = _mm_set_pd(0.0, 0.5);
        const __m128d limit = _mm_set_pd(2 * margin, margin);
        __m128d reach = _mm_setzero_pd();
        for (size_t i = 0; i < n; ++i) {
            const __m128d v = _mm_loadu_pd(&p[i].x);
            reach = _mm_max_pd(reach, _mm_andnot_pd(sign, v));
            const __m128d u = _mm_sub_pd(_mm_mul_pd(v, scale), shift);
            const __m128d off = _mm_sub_pd(u, _mm_sub_pd(_mm_add_pd(u, magic), magic));
            picked[i] = uint8_t(_mm_movemask_pd(_mm_cmple_pd(_mm_andnot_pd(sign, off), limit)) != 0);
        }
        double reaches[2];
        _mm_storeu_pd(reaches, reach);
        return reaches[0] < 0x1p50 && reaches[1] < 0x1p50;
#else
        double reach = 0;
        for (size_t i = 0; i < n; ++i) {
            reach = std::max(reach, std::max(std::abs(p[i].x), std::abs(p[i].y)));
            picked[i]
                = uint8_t(NearHalf(p[i].x, margin) | NearWhole(p[i].y, margin) | NearHalf(p[i].y, margin));
        }
        return reach < 0x1p50;
#endif
    }

    // Marks the edges whose ends' y lie within the margin of each other.
    static void PickNearLevel(const Outline& p, size_t edges, double margin, uint8_t* picked)
    {
        const size_t n = p.size();
        size_t i = 0;
#if defined(__SSE2__)
        const __m128d sign = _mm_set1_pd(-0.0), limit = _mm_set1_pd(margin);
        for (; i + 2 < n && i + 2 <= edges; i += 2) {
            const __m128d a = _mm_loadu_pd(&p[i].x), b = _mm_loadu_pd(&p[i + 1].x);
            const __m128d c = _mm_loadu_pd(&p[i + 2].x);
            const __m128d d = _mm_sub_pd(_mm_unpackhi_pd(a, b), _mm_unpackhi_pd(b, c));
            const int near = _mm_movemask_pd(_mm_cmple_pd(_mm_andnot_pd(sign, d), limit));
            picked[i] = uint8_t(near & 1);
            picked[i + 1] = uint8_t(near >> 1);
        }
#endif
        for (; i < edges; ++i)
            picked[i] = std::abs(p[i].y - p[i + 1 < n ? i + 1 : 0].y) <= margin;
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
