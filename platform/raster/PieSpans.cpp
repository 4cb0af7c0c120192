#include "platform/raster/PieSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/raster/LineRuns.h"
#include "platform/raster/PixelRounding.h"
#include "platform/raster/TracedPoints.h"

namespace platform {

namespace {

    // Points past this are left to the general way: their pixels and crossings fit in a LONG.
    constexpr double Reach = 1 << 26;
    // A row's crossing slot that no edge has filled.
    constexpr LONG NoCrossing = INT32_MIN;

    struct Run {
        LONG x0;
        LONG x1;
    };

    // ceil for |v| below 2^31, with no branch.
    LONG CeilOf(double v)
    {
#if defined(__SSE2__)
        const __m128d x = _mm_set_sd(v), whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x));
        return _mm_cvttsd_si32(_mm_add_sd(whole, _mm_and_pd(_mm_cmplt_sd(whole, x), _mm_set_sd(1.0))));
#else
        const int64_t t = int64_t(v);
        return LONG(double(t) < v ? t + 1 : t);
#endif
    }

    // Each point rounded to its pixel, and the ceiling of its y.
    void RoundPoints(const Outline& outline, POINT* rounded, LONG* ceilings)
    {
        for (size_t i = 0; i < outline.size(); ++i)
            RoundPointInRange(outline[i], rounded[i], ceilings[i]);
    }

    // How far v lies from the nearest whole value, for |v| below 2^51.
    double OffWhole(double v)
    {
        return std::abs(v - ((v + 0x1.8p52) - 0x1.8p52));
    }

    // SplitColumn(parts, y) for rows [top, top + count), into columns[0, count); one more column
    // may be written past them.
    void SplitColumns(const ConvexParts& parts, LONG top, size_t count, LONG* columns)
    {
        const double dx = parts.through.x - parts.from.x, dy = parts.through.y - parts.from.y;
        if (!parts.split || dy == 0) {
            std::fill(columns, columns + count, LONG(INT32_MAX));
            return;
        }
        size_t r = 0;
#if defined(__SSE2__)
        // Two rows at once by the same steps; the ceiling of a value held within 2^30 is its
        // truncation, one more when that lies below it.
        const __m128d fromX = _mm_set1_pd(parts.from.x), fromY = _mm_set1_pd(parts.from.y);
        const __m128d across = _mm_set1_pd(dx), down = _mm_set1_pd(dy);
        const __m128d low = _mm_set1_pd(-0x1p30), high = _mm_set1_pd(0x1p30), unit = _mm_set1_pd(1.0);
        for (; r < count; r += 2) {
            const __m128d y = _mm_set_pd(double(top) + double(r + 1), double(top) + double(r));
            __m128d at = _mm_add_pd(fromX, _mm_div_pd(_mm_mul_pd(across, _mm_sub_pd(y, fromY)), down));
            at = _mm_min_pd(_mm_max_pd(at, low), high);
            const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(at));
            const __m128d ceiling = _mm_add_pd(whole, _mm_and_pd(_mm_cmplt_pd(whole, at), unit));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(columns + r), _mm_cvttpd_epi32(ceiling));
        }
#endif
        for (; r < count; ++r)
            columns[r] = SplitColumn(parts, top + LONG(r));
    }

} // namespace

bool PieSpans(TracedOutline& traced, const RECT& limit, const ConvexParts& parts, std::vector<Span>& spans)
{
    spans.clear();
    TracedPoints points(traced);
    const Outline& outline = points.All();
    const size_t n = outline.size();
    if (n == 0 || limit.left >= limit.right || limit.top >= limit.bottom)
        return true;
    for (const PointF& p : outline)
        if (!(std::abs(p.x) < Reach && std::abs(p.y) < Reach))
            return false;
    points.SettleDecisions();
    double lowY = HUGE_VAL, highY = -HUGE_VAL;
    for (const PointF& p : outline) {
        lowY = std::min(lowY, p.y);
        highY = std::max(highY, p.y);
    }
    // Every row either part can touch, inside the limit.
    const LONG lo = std::max(limit.top, LONG(std::floor(lowY)) - 1);
    const LONG hi = std::min(limit.bottom, LONG(std::ceil(highY)) + 2);
    if (lo >= hi)
        return true;
    const size_t rows = size_t(hi - lo);

    // Settled points round and cross rows as their exact points do.
    std::unique_ptr<POINT[]> rounded(new POINT[n]);
    std::unique_ptr<LONG[]> ceilings(new LONG[n]);
    RoundPoints(outline, rounded.get(), ceilings.get());

    // The interior: each row's crossings, as the pixels they start, cut to the limit. With at most
    // two a row, one is of an edge going down and the other of one going up: each has its slot,
    // and a spare pair takes what crosses no row.
    std::unique_ptr<LONG[]> crossings(new LONG[rows * 2 + 2]);
    std::fill(crossings.get(), crossings.get() + rows * 2 + 2, NoCrossing);
    const double error = points.Error(), beyond = 2 + 8 * error;
    const LONG left = limit.left, right = limit.right;
    bool overflow = false;
    for (size_t i = 0; i < n && !overflow; ++i) {
        const size_t j = i + 1 < n ? i + 1 : 0;
        const LONG ci = ceilings[i], cj = ceilings[j];
        // An edge that crosses no row, as most of a flat stretch of the arc.
        if (ci == cj)
            continue;
        const bool down = ci < cj;
        const LONG from = std::max(std::min(ci, cj), lo), to = std::min(std::max(ci, cj), hi);
        PointF a = outline[down ? i : j], b = outline[down ? j : i];
        if (to - from <= 1) {
            // Mostly an edge of the arc crosses one row or none, found with no branch but the
            // rare one for a crossing near a pixel boundary.
            const bool crosses = from < to;
            const double slope = (b.x - a.x) / (b.y - a.y);
            double x = a.x + (double(from) - a.y) * slope;
            const bool near = OffWhole(x - 1e-9) <= 8 * error * (1 + std::abs(slope));
            if ((crosses & near) && !(points.IsExact(i) && points.IsExact(j))) {
                a = points.Exact(i);
                b = points.Exact(j);
                if (a.y > b.y)
                    std::swap(a, b);
                x = a.x + (double(from) - a.y) * ((b.x - a.x) / (b.y - a.y));
            }
            const size_t on = crosses, at = on * (size_t(from - lo) * 2 + !down) + (1 - on) * rows * 2;
            overflow |= crosses & (crossings[at] != NoCrossing);
            crossings[at] = std::clamp(CeilOf(std::clamp(x, -Reach, Reach) - 1e-9), left, right);
            continue;
        }
        LONG* slot = crossings.get() + size_t(from - lo) * 2 + (down ? 0 : 1);
        LONG* const end = crossings.get() + size_t(to - lo) * 2 + (down ? 0 : 1);
        // An edge wholly beyond the limit's left or right side crosses each row where the row is
        // cut to that side.
        if (std::max(a.x, b.x) < left - beyond || std::min(a.x, b.x) > right + beyond) {
            const LONG side = a.x < left ? left : right;
            for (; slot != end; slot += 2) {
                overflow |= *slot != NoCrossing;
                *slot = side;
            }
            continue;
        }
        // A long edge, such as a radius, is crossed from its exact ends, with no test a row.
        if (to - from >= 16) {
            a = points.Exact(i);
            b = points.Exact(j);
            if (a.y > b.y)
                std::swap(a, b);
            const double slope = (b.x - a.x) / (b.y - a.y);
            for (LONG y = from; slot != end; slot += 2, ++y) {
                overflow |= *slot != NoCrossing;
                *slot = std::clamp(CeilOf(a.x + (double(y) - a.y) * slope - 1e-9), left, right);
            }
            continue;
        }
        double slope = (b.x - a.x) / (b.y - a.y);
        bool exact = points.IsExact(i) && points.IsExact(j);
        const double margin = 8 * error * (1 + std::abs(slope));
        for (LONG y = from; slot != end; slot += 2, ++y) {
            double x = a.x + (double(y) - a.y) * slope;
            // A crossing whose pixel the error could change is found from exact ends.
            if (!exact && OffWhole(x - 1e-9) <= margin) {
                a = points.Exact(i);
                b = points.Exact(j);
                if (a.y > b.y)
                    std::swap(a, b);
                slope = (b.x - a.x) / (b.y - a.y);
                exact = true;
                x = a.x + (double(y) - a.y) * slope;
            }
            overflow |= *slot != NoCrossing;
            *slot = std::clamp(CeilOf(x - 1e-9), left, right);
        }
    }
    if (overflow)
        return false;
    // Each row's pixels on either side of the parts' line, from the first to the last: the
    // interior's between its two crossings, widened by the outline's pixels.
    std::unique_ptr<LONG[]> split(new LONG[rows + 1]);
    SplitColumns(parts, lo, rows, split.get());
    std::unique_ptr<Run[]> sides(new Run[rows * 2]);
    for (size_t r = 0; r < rows; ++r) {
        const LONG s = split[r];
        const LONG c0 = crossings[r * 2], c1 = crossings[r * 2 + 1];
        const bool both = c0 != NoCrossing && c1 != NoCrossing;
        const LONG a = both ? std::min(c0, c1) : 0, b = both ? std::max(c0, c1) : 0;
        sides[r * 2] = a < std::min(b, s) ? Run { a, std::min(b, s) } : Run { INT32_MAX, INT32_MIN };
        sides[r * 2 + 1] = std::max(a, s) < b ? Run { std::max(a, s), b } : Run { INT32_MAX, INT32_MIN };
    }
    auto add = [&](LONG y, LONG x0, LONG x1) {
        const size_t r = size_t(y - lo);
        const LONG s = split[r];
        Run& leftSide = sides[r * 2];
        Run& rightSide = sides[r * 2 + 1];
        if (x0 < s) {
            leftSide.x0 = std::min(leftSide.x0, x0);
            leftSide.x1 = std::max(leftSide.x1, std::min(x1, s));
        }
        if (x1 > s) {
            rightSide.x0 = std::min(rightSide.x0, std::max(x0, s));
            rightSide.x1 = std::max(rightSide.x1, x1);
        }
    };
    // One pixel goes to its side of the line with no branch.
    auto visit = [&](LONG x, LONG y) {
        const size_t r = size_t(y - lo);
        Run& side = sides[r * 2 + size_t(x >= split[r])];
        side.x0 = std::min(side.x0, x);
        side.x1 = std::max(side.x1, x + 1);
    };
    auto inside = [&](POINT p) {
        return (p.x >= limit.left) & (p.x < limit.right) & (p.y >= limit.top) & (p.y < limit.bottom);
    };
    // The outline: one-pixel lines between the rounded points, the last pixel of each left to the
    // next.
    POINT p = rounded[0];
    bool pInside = inside(p);
    for (size_t i = 0; i < n; ++i) {
        const POINT q = rounded[i + 1 < n ? i + 1 : 0];
        const bool qInside = inside(q);
        const LONG dx = q.x - p.x, dy = q.y - p.y;
        const LONG ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        if ((ax <= 2) & (ay <= 2) & pInside & qInside) {
            // Mostly the next point is a neighbour or one further: the line is its first pixel,
            // and for two steps the one straight or diagonally on (a step of d - d / 2 each way).
            // With none or one step the second pixel is the first again: a point that does not
            // move is the next line's first pixel, or the whole outline.
            const LONG two = (ax == 2) | (ay == 2);
            visit(p.x, p.y);
            visit(p.x + two * (dx - dx / 2), p.y + two * (dy - dy / 2));
        } else if ((ax | ay) != 0
            && !(std::max(p.x, q.x) < limit.left || std::min(p.x, q.x) >= limit.right
                || std::max(p.y, q.y) < limit.top || std::min(p.y, q.y) >= limit.bottom)) {
            // A long line, such as a radius, or one leaving the limit: a row at a time.
            LineRuns(p, q, limit, add);
        }
        p = q;
        pInside = qInside;
    }
    spans.resize(rows * 2);
    size_t count = 0;
    for (size_t r = 0; r < rows; ++r) {
        const LONG y = lo + LONG(r);
        const Run l = sides[r * 2], h = sides[r * 2 + 1];
        const bool hasLeft = l.x0 < l.x1, hasRight = h.x0 < h.x1;
        if (hasLeft & hasRight & (l.x1 >= h.x0)) {
            spans[count++] = Span { y, l.x0, h.x1 };
            continue;
        }
        spans[count] = Span { y, l.x0, l.x1 };
        count += hasLeft;
        spans[count] = Span { y, h.x0, h.x1 };
        count += hasRight;
    }
    spans.resize(count);
    return true;
}

} // namespace platform
