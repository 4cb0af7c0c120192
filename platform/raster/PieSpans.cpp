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

} // namespace

bool PieSpans(TracedOutline& traced, const RECT& limit, std::vector<Span>& spans)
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
    // Each row's interior, widened by every outline run that meets it; the others wait apart.
    std::unique_ptr<Run[]> joined(new Run[rows]);
    for (size_t r = 0; r < rows; ++r) {
        const LONG c0 = crossings[r * 2], c1 = crossings[r * 2 + 1];
        joined[r] = c0 != NoCrossing && c1 != NoCrossing ? Run { std::min(c0, c1), std::max(c0, c1) }
                                                         : Run { 0, 0 };
    }

    // The outline: one-pixel lines between the rounded points, the last pixel of each left to the
    // next.
    std::vector<Span> apart;
    auto add = [all = joined.get(), top = lo, aside = &apart](LONG y, LONG x0, LONG x1) {
        Run& row = all[y - top];
        if ((row.x0 < row.x1) & (x0 <= row.x1) & (x1 >= row.x0)) {
            row.x0 = std::min(row.x0, x0);
            row.x1 = std::max(row.x1, x1);
        } else {
            aside->push_back(Span { y, x0, x1 });
        }
    };
    auto inside = [&](POINT p) {
        return (p.x >= limit.left) & (p.x < limit.right) & (p.y >= limit.top) & (p.y < limit.bottom);
    };
    // Pixels in line order touch the one before while the lines stay inside the limit: a pixel in
    // the pending run's row joins it, and the pending run goes to its row when one does not.
    const LONG noRow = lo - 1;
    LONG pendingY = noRow, pendingX0 = 0, pendingX1 = 0;
    auto flush = [&]() {
        if (pendingY != noRow)
            add(pendingY, pendingX0, pendingX1);
        pendingY = noRow;
    };
    auto visit = [&](LONG x, LONG y) {
        if (y == pendingY) {
            pendingX0 = std::min(pendingX0, x);
            pendingX1 = std::max(pendingX1, x + 1);
            return;
        }
        flush();
        pendingY = y;
        pendingX0 = x;
        pendingX1 = x + 1;
    };
    int64_t position = 0;
    const POINT first = rounded[0];
    POINT p = first;
    for (size_t i = 0; i < n; ++i) {
        const POINT q = rounded[i + 1 < n ? i + 1 : 0];
        const LONG dx = q.x - p.x, dy = q.y - p.y;
        const LONG steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        if ((steps <= 2) & inside(p) & inside(q)) {
            // Mostly the next point is a neighbour or one further: the line is its first pixel,
            // and for two steps the one straight or diagonally on.
            // The second pixel is found with no branch: with one step it is the first again.
            if (steps > 0)
                visit(p.x, p.y);
            const LONG two = steps == 2;
            visit(p.x + two * ((dx > 0) - (dx < 0)), p.y + two * ((dy > 0) - (dy < 0)));
        } else if (steps > 0
            && !(std::max(p.x, q.x) < limit.left || std::min(p.x, q.x) >= limit.right
                || std::max(p.y, q.y) < limit.top || std::min(p.y, q.y) >= limit.bottom)) {
            // A long line, such as a radius, or one leaving the limit: a row at a time.
            flush();
            LineRuns(p, q, limit, add);
        }
        position += steps;
        p = q;
    }
    if (position == 0 && inside(first))
        visit(first.x, first.y);
    flush();
    std::stable_sort(apart.begin(), apart.end(), [](const Span& a, const Span& b) { return a.y < b.y; });

    // Each row: its widened interior, merged with the runs apart from it. Rows with none apart
    // are written in place, the spans' count kept apart from the vector.
    spans.resize(rows + apart.size());
    size_t count = 0;
    std::vector<Run> row;
    auto next = apart.begin();
    for (size_t r = 0; r < rows; ++r) {
        const LONG y = lo + LONG(r);
        const Run& inner = joined[r];
        if (next == apart.end() || next->y != y) {
            spans[count] = Span { y, inner.x0, inner.x1 };
            count += inner.x0 < inner.x1;
            continue;
        }
        row.clear();
        if (inner.x0 < inner.x1)
            row.push_back(inner);
        for (; next != apart.end() && next->y == y; ++next)
            row.push_back(Run { next->x0, next->x1 });
        // A row's union holds no more spans than the runs it joins.
        std::sort(row.begin(), row.end(), [](const Run& a, const Run& b) { return a.x0 < b.x0; });
        Run current = row[0];
        for (size_t k = 1; k < row.size(); ++k) {
            if (row[k].x0 <= current.x1) {
                current.x1 = std::max(current.x1, row[k].x1);
                continue;
            }
            spans[count++] = Span { y, current.x0, current.x1 };
            current = row[k];
        }
        spans[count++] = Span { y, current.x0, current.x1 };
    }
    spans.resize(count);
    return true;
}

} // namespace platform
