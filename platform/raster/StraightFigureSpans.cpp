#include "platform/raster/StraightFigureSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/raster/LineRuns.h"

namespace platform {

namespace {

    // Points past this are left to the general way. Within it the scan converter's crossing
    // x = a.x + (y - a.y) * slope in doubles is within 4e-10 of the exact one, and an exact crossing
    // that is not whole lies at least 2^-20 (one over the edge's height) from a whole pixel, so
    // ceil(x - 1e-9) is the exact crossing's ceiling, found here in integers.
    constexpr double CoordinateLimit = 1 << 19;

    int64_t FloorDiv(int64_t a, int64_t b)
    {
        int64_t q = a / b;
        return q - int64_t((a % b != 0) && ((a < 0) != (b < 0)));
    }

    struct Run {
        LONG x0;
        LONG x1;
        bool operator<(const Run& other) const { return x0 < other.x0; }
    };

    struct RowRun {
        LONG y;
        Run run;
        bool operator<(const RowRun& other) const { return y < other.y; }
    };

} // namespace

bool StraightFigureSpans(const Outline& outline, int, const RECT& limit, std::vector<Span>& spans)
{
    spans.clear();
    const size_t n = outline.size();
    if (n == 0 || limit.left >= limit.right || limit.top >= limit.bottom)
        return true;
    for (const PointF& p : outline)
        if (!(std::abs(p.x) <= CoordinateLimit && std::abs(p.y) <= CoordinateLimit) || p.x != std::floor(p.x)
            || p.y != std::floor(p.y))
            return false;
    double minY = HUGE_VAL, maxY = -HUGE_VAL, lowY = HUGE_VAL, highY = -HUGE_VAL;
    for (size_t i = 0; i < n; ++i) {
        double a = outline[i].y, b = outline[i + 1 < n ? i + 1 : 0].y;
        lowY = std::min(lowY, a);
        highY = std::max(highY, a);
        if (a != b) {
            minY = std::min(minY, std::min(a, b));
            maxY = std::max(maxY, std::max(a, b));
        }
    }
    // Every row either part can touch, inside the limit.
    const LONG lo = std::max(limit.top, LONG(lowY) - 1);
    const LONG hi = std::min(limit.bottom, LONG(highY) + 2);
    if (lo >= hi)
        return true;
    const size_t rowCount = size_t(hi - lo);
    // Each row's interior: the run between its two crossings (empty with fewer), widened by every
    // outline run that meets it.
    std::unique_ptr<Run[]> joined(new Run[rowCount]());
    // Counts wider than a byte, whose stores the compiler need not take for stores to anything.
    std::unique_ptr<uint16_t[]> crossingCount(new uint16_t[rowCount]());

    // The interior: the ceiling of each edge's crossing of each row, stepped from row to row.
    if (minY <= maxY) {
        const LONG firstRow = std::max(limit.top, LONG(minY));
        const LONG endRow = std::min(LONG(maxY), limit.bottom);
        const LONG left = limit.left, right = limit.right;
        for (size_t i = 0; i < n; ++i) {
            PointF a = outline[i], b = outline[i + 1 < n ? i + 1 : 0];
            if (a.y == b.y)
                continue;
            if (a.y > b.y)
                std::swap(a, b);
            const LONG from = std::max(LONG(a.y), firstRow), to = std::min(LONG(b.y), endRow);
            if (from >= to)
                continue;
            // The crossing is (a.x dy + (y - a.y) dx) / dy: its ceiling q and q dy less that.
            const int64_t dx = int64_t(b.x) - int64_t(a.x), dy = int64_t(b.y) - int64_t(a.y);
            const int64_t dxq = FloorDiv(dx, dy), dxr = dx - dxq * dy;
            const int64_t numerator = int64_t(a.x) * dy + (int64_t(from) - int64_t(a.y)) * dx;
            int64_t q = -FloorDiv(-numerator, dy), remainder = q * dy - numerator;
            for (LONG y = from; y < to; ++y) {
                const size_t r = size_t(y - lo);
                const LONG x = std::clamp(LONG(q), left, right);
                const uint16_t count = crossingCount[r]++;
                if (count == 0)
                    joined[r] = Run { x, x };
                else if (count == 1)
                    joined[r] = Run { std::min(joined[r].x0, x), std::max(joined[r].x1, x) };
                else
                    return false;
                const int64_t over = dxr - remainder;
                q += dxq + int64_t(over > 0);
                remainder = over > 0 ? dy - over : -over;
            }
        }
    }

    // The outline: one-pixel lines between the points, the last pixel of each left to the next.
    // Runs that meet their row's interior widen it; the others wait apart.
    std::vector<RowRun> apart;
    // Copies of what the runs need, none of which a store to a run can change.
    auto add = [rows = joined.get(), top = int64_t(lo), aside = &apart](LONG y, LONG x0, LONG x1) {
        Run& row = rows[y - top];
        if (row.x0 < row.x1 && x0 <= row.x1 && x1 >= row.x0) {
            row.x0 = std::min(row.x0, x0);
            row.x1 = std::max(row.x1, x1);
        } else {
            aside->push_back(RowRun { y, Run { x0, x1 } });
        }
    };
    auto at = [&](size_t i) { return POINT { LONG(outline[i].x), LONG(outline[i].y) }; };
    bool moves = false;
    for (size_t i = 0; i < n; ++i) {
        POINT p = at(i), q = at(i + 1 < n ? i + 1 : 0);
        moves |= p.x != q.x || p.y != q.y;
        LineRuns(p, q, limit, add);
    }
    const POINT first = at(0);
    if (!moves && first.x >= limit.left && first.x < limit.right && first.y >= limit.top
        && first.y < limit.bottom)
        add(first.y, first.x, first.x + 1);
    std::stable_sort(apart.begin(), apart.end());

    // Each row: its widened interior, merged with the runs apart from it.
    spans.reserve(rowCount + apart.size());
    std::vector<Run> row;
    auto next = apart.begin();
    for (LONG y = lo; y < hi; ++y) {
        const Run& inside = joined[size_t(y - lo)];
        if (next == apart.end() || next->y != y) {
            if (inside.x0 < inside.x1)
                spans.push_back(Span { y, inside.x0, inside.x1 });
            continue;
        }
        row.clear();
        if (inside.x0 < inside.x1)
            row.push_back(inside);
        for (; next != apart.end() && next->y == y; ++next)
            row.push_back(next->run);
        AppendRunUnion(y, row, spans);
    }
    return true;
}

} // namespace platform
