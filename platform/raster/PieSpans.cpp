#include "platform/raster/PieSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/raster/LineRuns.h"
#include "platform/raster/TracedPoints.h"

namespace platform {

namespace {

    // Points past this are left to the general way: their pixels and crossings fit in a LONG.
    constexpr double Reach = 1 << 26;
    // Outline runs a row holds before the figure is left to the general way.
    constexpr int MaxRuns = 4;
    // A row's crossing slot that no edge has filled.
    constexpr LONG NoCrossing = INT32_MIN;

    struct Run {
        LONG x0;
        LONG x1;
    };

    // lround for the raster's coordinates: halves away from zero.
    LONG RoundHalfAway(double v)
    {
        const int64_t t = int64_t(v);
        const double f = v - double(t);
        return LONG(t + int64_t(f >= 0.5) - int64_t(f <= -0.5));
    }

    LONG CeilOf(double v)
    {
        const int64_t t = int64_t(v);
        return LONG(double(t) < v ? t + 1 : t);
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
    for (size_t i = 0; i < n; ++i) {
        rounded[i] = POINT { RoundHalfAway(outline[i].x), RoundHalfAway(outline[i].y) };
        ceilings[i] = CeilOf(outline[i].y);
    }

    // The interior: each row's crossings, as the pixels they start, cut to the limit. With at most
    // two a row, one is of an edge going down and the other of one going up: each has its slot.
    std::unique_ptr<LONG[]> crossings(new LONG[rows * 2]);
    std::fill(crossings.get(), crossings.get() + rows * 2, NoCrossing);
    const double error = points.Error(), beyond = 2 + 8 * error;
    const LONG left = limit.left, right = limit.right;
    bool overflow = false;
    for (size_t i = 0; i < n && !overflow; ++i) {
        const size_t j = i + 1 < n ? i + 1 : 0;
        const LONG ci = ceilings[i], cj = ceilings[j];
        if (ci == cj)
            continue;
        const bool down = ci < cj;
        const LONG from = std::max(std::min(ci, cj), lo), to = std::min(std::max(ci, cj), hi);
        if (from >= to)
            continue;
        LONG* slot = crossings.get() + size_t(from - lo) * 2 + (down ? 0 : 1);
        LONG* const end = crossings.get() + size_t(to - lo) * 2 + (down ? 0 : 1);
        PointF a = outline[down ? i : j], b = outline[down ? j : i];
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
        double slope = (b.x - a.x) / (b.y - a.y);
        bool exact = points.IsExact(i) && points.IsExact(j);
        double margin = 8 * error * (1 + std::abs(slope));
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

    // The outline: one-pixel lines between the rounded points, the last pixel of each left to the
    // next. Pixels in line order touch the one before while the lines stay inside the limit: a
    // pixel in the pending run's row joins it, and the pending run goes to its row when one does
    // not, joining a run there that it touches.
    std::unique_ptr<Run[]> runs(new Run[rows * MaxRuns]);
    std::unique_ptr<int32_t[]> runCount(new int32_t[rows]());
    auto addRun = [&, top = lo, all = runs.get(), counts = runCount.get()](LONG y, LONG x0, LONG x1) {
        const size_t r = size_t(y - top);
        Run* row = all + r * MaxRuns;
        const int32_t count = counts[r];
        for (int32_t k = 0; k < count; ++k) {
            if (x0 <= row[k].x1 && x1 >= row[k].x0) {
                row[k].x0 = std::min(row[k].x0, x0);
                row[k].x1 = std::max(row[k].x1, x1);
                return;
            }
        }
        if (count == MaxRuns) {
            overflow = true;
            return;
        }
        row[count] = Run { x0, x1 };
        counts[r] = count + 1;
    };
    auto inside = [&](POINT p) {
        return p.x >= limit.left && p.x < limit.right && p.y >= limit.top && p.y < limit.bottom;
    };
    const LONG noRow = lo - 1;
    LONG pendingY = noRow, pendingX0 = 0, pendingX1 = 0;
    auto flush = [&]() {
        if (pendingY != noRow)
            addRun(pendingY, pendingX0, pendingX1);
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
    for (size_t i = 0; i < n && !overflow; ++i) {
        const POINT q = rounded[i + 1 < n ? i + 1 : 0];
        const LONG dx = q.x - p.x, dy = q.y - p.y;
        const LONG steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        if (steps <= 2 && inside(p) && inside(q)) {
            // Mostly the next point is a neighbour or one further: the line is its first pixel,
            // and for two steps the one straight or diagonally on.
            if (steps > 0)
                visit(p.x, p.y);
            if (steps == 2)
                visit(p.x + (dx > 0) - (dx < 0), p.y + (dy > 0) - (dy < 0));
        } else if (steps > 0) {
            // A long line, such as a radius, or one leaving the limit: a row at a time.
            flush();
            if (!(std::max(p.x, q.x) < limit.left || std::min(p.x, q.x) >= limit.right
                    || std::max(p.y, q.y) < limit.top || std::min(p.y, q.y) >= limit.bottom))
                LineRuns(p, q, limit, addRun);
        }
        position += steps;
        p = q;
    }
    if (position == 0 && inside(first))
        visit(first.x, first.y);
    flush();
    if (overflow)
        return false;

    // Each row: the interior's run between its two crossings, joined with the outline's runs.
    spans.reserve(rows + rows / 4);
    Run row[MaxRuns + 1];
    for (size_t r = 0; r < rows; ++r) {
        const LONG y = lo + LONG(r);
        const LONG c0 = crossings[r * 2], c1 = crossings[r * 2 + 1];
        const Run* outlineRuns = runs.get() + r * MaxRuns;
        const int32_t outlineCount = runCount[r];
        int count = 0;
        if (c0 != NoCrossing && c1 != NoCrossing && c0 != c1) {
            const Run inner { std::min(c0, c1), std::max(c0, c1) };
            // Mostly each outline run meets the interior's: the row is then one run.
            Run whole = inner;
            bool meets = true;
            for (int32_t k = 0; k < outlineCount; ++k) {
                const Run& o = outlineRuns[k];
                meets &= (o.x0 <= inner.x1) & (o.x1 >= inner.x0);
                whole.x0 = std::min(whole.x0, o.x0);
                whole.x1 = std::max(whole.x1, o.x1);
            }
            if (meets) {
                spans.push_back(Span { y, whole.x0, whole.x1 });
                continue;
            }
            row[count++] = inner;
        }
        for (int32_t k = 0; k < outlineCount; ++k)
            row[count++] = outlineRuns[k];
        if (count == 0)
            continue;
        // Insertion sort of at most five runs, then merged.
        for (int k = 1; k < count; ++k)
            for (int m = k; m > 0 && row[m].x0 < row[m - 1].x0; --m)
                std::swap(row[m], row[m - 1]);
        Run current = row[0];
        for (int k = 1; k < count; ++k) {
            if (row[k].x0 <= current.x1) {
                current.x1 = std::max(current.x1, row[k].x1);
                continue;
            }
            spans.push_back(Span { y, current.x0, current.x1 });
            current = row[k];
        }
        spans.push_back(Span { y, current.x0, current.x1 });
    }
    return true;
}

} // namespace platform
