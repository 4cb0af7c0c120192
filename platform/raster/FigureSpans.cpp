#include "platform/raster/FigureSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/raster/GdiConstants.h"
#include "platform/raster/LineRuns.h"
#include "platform/raster/PixelRounding.h"
#include "platform/raster/Stroke.h"
#include "platform/raster/TracedPoints.h"

namespace platform {

namespace {

    struct Crossing {
        double x;
        int direction;
    };

    // Items bucketed by row: counted first, then placed.
    template <class T> struct RowBuckets {
        LONG top = 0;
        std::vector<uint32_t> start;
        std::vector<T> items;

        void Reset(LONG firstRow, LONG rows)
        {
            top = firstRow;
            start.assign(size_t(rows) + 2, 0);
        }
        void Count(LONG y) { ++start[size_t(y - top) + 2]; }
        void Prepare()
        {
            for (size_t r = 2; r < start.size(); ++r)
                start[r] += start[r - 1];
            items.resize(start.back());
        }
        // After Prepare: start[r + 1] is where row r's next item goes.
        void Place(LONG y, const T& item) { items[start[size_t(y - top) + 1]++] = item; }
        // After placing: row r's items are [start[r], start[r + 1]).
        const T* Begin(LONG y) const { return items.data() + start[size_t(y - top)]; }
        const T* End(LONG y) const { return items.data() + start[size_t(y - top) + 1]; }
    };

    struct Run {
        LONG x0;
        LONG x1;
    };

    // ceil for the raster's coordinates.
    LONG Ceil(double v)
    {
        int64_t t = int64_t(v);
        return LONG(double(t) < v ? t + 1 : t);
    }

    // The whole value nearest v (ties to even) for |v| below 2^51; as far from v as
    // floor(v + 0.5) is.
    double NearestInRange(double v)
    {
        return (v + 0x1.8p52) - 0x1.8p52;
    }

    void RoundPoint(const Outline& outline, size_t i, POINT* rounded, LONG* ceilings)
    {
        rounded[i] = POINT { RoundHalfAway(outline[i].x), RoundHalfAway(outline[i].y) };
        ceilings[i] = Ceil(std::clamp(outline[i].y, -1e9, 1e9));
    }

    // Points [0, n) rounded to their pixels, and the ceilings of their y held within a billion
    // pixels; true when every one lies within the billion pixels.
    bool RoundPoints(const Outline& outline, size_t n, POINT* rounded, LONG* ceilings)
    {
        bool within = true;
        auto one = [&](size_t i) { RoundPoint(outline, i, rounded, ceilings); };
#if defined(__SSE2__)
        // Both coordinates at once for points within the billion pixels, by the same steps.
        const __m128d sign = _mm_set1_pd(-0.0), range = _mm_set1_pd(1e9);
        for (size_t i = 0; i < n; ++i) {
            const __m128d v = _mm_loadu_pd(&outline[i].x);
            if (_mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, v), range)) != 3) {
                one(i);
                within = false;
                continue;
            }
            RoundPointInRange(outline[i], rounded[i], ceilings[i]);
        }
        return within;
#else
        for (size_t i = 0; i < n; ++i)
            one(i);
        return false;
#endif
    }

    // Rows of a figure with at most two crossings and a few outline runs each: the common case of
    // convex figures, held in flat arrays.
    struct SimpleRows {
        static constexpr int MaxRuns = 4;
        LONG top = 0;
        // Only the counted entries are read, so the others are left unset.
        std::unique_ptr<double[]> crossings; // two per row
        std::vector<uint8_t> crossingCount;
        std::unique_ptr<Run[]> runs; // MaxRuns per row
        std::vector<uint8_t> runCount;
        bool overflow = false;

        explicit SimpleRows(LONG firstRow, LONG rows)
            : top(firstRow)
            , crossings(new double[size_t(rows) * 2])
            , crossingCount(size_t(rows), 0)
            , runs(new Run[size_t(rows) * MaxRuns])
            , runCount(size_t(rows), 0)
        {
        }
        void AddCrossing(LONG y, double x)
        {
            size_t r = size_t(y - top);
            if (crossingCount[r] == 2) {
                overflow = true;
                return;
            }
            crossings[r * 2 + crossingCount[r]++] = x;
        }
        // Joins the run to a run of its row that it touches, or starts a run.
        void AddRun(LONG y, Run run)
        {
            size_t r = size_t(y - top);
            Run* row = runs.get() + r * MaxRuns;
            const int count = runCount[r];
            for (int i = 0; i < count; ++i) {
                if (run.x0 <= row[i].x1 && run.x1 >= row[i].x0) {
                    row[i].x0 = std::min(row[i].x0, run.x0);
                    row[i].x1 = std::max(row[i].x1, run.x1);
                    return;
                }
            }
            if (count == MaxRuns) {
                overflow = true;
                return;
            }
            row[count] = run;
            runCount[r] = uint8_t(count + 1);
        }
    };

    // The same spans as the general way below for figures whose rows SimpleRows holds; false when
    // a row holds more. With `turned`, for an outline of TracedOutline::halfTurn inside a limit that the half
    // turn maps onto itself, the rows the first half of the edges alone reaches and whose points decide
    // nothing near a pixel boundary give, turned, the rows the second half alone reaches: the
    // second half's edges are walked only for the other rows.
    bool SimpleFigureSpans(TracedPoints& points, const RECT& limit, LONG lo, LONG hi, LONG firstRow,
        LONG endRowCeil, bool fills, bool turned, std::vector<Span>& result)
    {
        const Outline& outline = points.All();
        const size_t n = outline.size();
        const double error = points.Error();
        const size_t half = turned ? n / 2 : n;
        // Settled points round and cross rows as their exact points do, so these hold while the
        // crossings make more of them exact.
        std::unique_ptr<POINT[]> rounded(new POINT[n]);
        std::unique_ptr<LONG[]> ceilings(new LONG[n]);
        // A turned outline's second half is rounded only where its edges are walked.
        const bool within = RoundPoints(outline, turned ? half + 1 : n, rounded.get(), ceilings.get());
        // How far a crossing lies from the nearest pixel boundary: between points within the
        // billion pixels, found with no branch.
        auto offBoundary = [within](double at) {
            return within ? std::abs(at - NearestInRange(at)) : std::abs(at - TracedPoints::Floor(at + 0.5));
        };
        SimpleRows rows(lo, hi - lo);
        const bool crosses = fills && firstRow < endRowCeil;
        auto crossEdge = [&](size_t i) {
            const size_t j = i + 1 < n ? i + 1 : 0;
            const LONG ci = ceilings[i], cj = ceilings[j];
            if (ci == cj)
                return;
            const bool down = ci < cj;
            PointF a = outline[down ? i : j], b = outline[down ? j : i];
            LONG from = std::max<LONG>(std::min(ci, cj), firstRow);
            LONG to = std::min<LONG>(std::max(ci, cj), endRowCeil);
            if (from >= to)
                return;
            double slope = (b.x - a.x) / (b.y - a.y);
            bool exact = points.IsExact(i) && points.IsExact(j);
            for (LONG y = from; y < to; ++y) {
                double x = a.x + (double(y) - a.y) * slope;
                if (!exact) {
                    // A crossing whose pixel the error could change is found from exact ends.
                    double at = x - 1e-9, margin = 8 * error * (1 + std::abs(slope));
                    if (offBoundary(at) <= margin) {
                        a = points.Exact(i);
                        b = points.Exact(j);
                        if (a.y > b.y)
                            std::swap(a, b);
                        slope = (b.x - a.x) / (b.y - a.y);
                        exact = true;
                        x = a.x + (double(y) - a.y) * slope;
                    }
                }
                rows.AddCrossing(y, x);
            }
        };
        if (crosses)
            for (size_t i = 0; i < half && !rows.overflow; ++i)
                crossEdge(i);
        const size_t rowCount = size_t(hi - lo);
        const TracedOutline& traced = points.Traced();
        // Rows turned from their turned rows, with two more entries past them, and the count of
        // rows not turned above each row.
        std::vector<uint8_t> turnedRows(turned ? rowCount + 2 : 0, 1);
        std::vector<uint32_t> directAbove(turned ? rowCount + 1 : 0, 0);
        if (turned) {
            // The first half's points lie on or above the centre, the second's on or below it, to
            // within the error: rows two above the centre's row the first half alone reaches, rows
            // two below it the second half alone.
            const LONG middle = LONG(traced.turnY >= 0 ? traced.turnY / 2 : -((1 - traced.turnY) / 2));
            // Rows that a point made exact, and so near a decision, may change.
            std::vector<uint8_t> decided(rowCount, 0);
            // Only the first half's points and edges count: the second half is rounded later.
            for (size_t i : points.Made()) {
                if (i > half)
                    continue;
                const POINT a = rounded[i > 0 ? i - 1 : i], b = rounded[i], c = rounded[i < half ? i + 1 : i];
                const LONG top = std::max(std::min({ a.y, b.y, c.y }) - 1, lo);
                const LONG bottom = std::min(std::max({ a.y, b.y, c.y }) + 1, LONG(hi - 1));
                for (LONG y = top; y <= bottom; ++y)
                    decided[size_t(y - lo)] = 1;
            }
            for (size_t r = 0; r < rowCount; ++r) {
                const int64_t y = int64_t(lo) + int64_t(r), source = int64_t(traced.turnY) - y;
                const bool apart = y >= int64_t(middle) + 2 && source <= int64_t(middle) - 2 && source >= lo;
                turnedRows[r] = uint8_t(apart && !decided[size_t(source - lo)]);
                directAbove[r + 1] = directAbove[r] + uint32_t(!turnedRows[r]);
            }
        }
        auto turnedRow = [&](size_t r) { return turnedRows[r] != 0; };
        // The second half's edges that reach a row not turned: edge half + i reaches the rows that
        // edge i reaches, turned, or one beside them where its points round the other way, found
        // from the counts of rows not turned above them.
        std::vector<uint8_t> needed(n - half, 0);
        const int64_t turnY = traced.turnY, last = int64_t(rowCount) - 1;
        for (size_t i = 0; i < n - half && !rows.overflow; ++i) {
            const LONG a = rounded[i].y, b = rounded[i + 1].y;
            const int64_t top = std::clamp<int64_t>(turnY - std::max(a, b) - 1 - lo, 0, last + 1);
            const int64_t bottom = std::clamp<int64_t>(turnY - std::min(a, b) + 1 - lo, -1, last);
            if (top <= bottom && directAbove[size_t(bottom + 1)] != directAbove[size_t(top)]) {
                needed[i] = 1;
                RoundPoint(outline, half + i, rounded.get(), ceilings.get());
                if (half + i + 1 < n)
                    RoundPoint(outline, half + i + 1, rounded.get(), ceilings.get());
                if (crosses)
                    crossEdge(half + i);
            }
        }
        if (rows.overflow)
            return false;
        auto inside = [&](POINT p) {
            return p.x >= limit.left && p.x < limit.right && p.y >= limit.top && p.y < limit.bottom;
        };
        // The outline's pixels come in line order, each touching the one before while the lines
        // stay inside the limit: a pixel in the pending run's row joins it, and the pending run goes
        // to its row when one does not. Where lines leave the limit the pending run goes too.
        const LONG noRow = lo - 1;
        LONG pendingY = noRow;
        Run pending { 0, 0 };
        auto flush = [&]() {
            if (pendingY != noRow)
                rows.AddRun(pendingY, pending);
            pendingY = noRow;
        };
        auto visit = [&](POINT pixel) {
            if (pixel.y == pendingY) {
                pending.x0 = std::min(pending.x0, pixel.x);
                pending.x1 = std::max(pending.x1, pixel.x + 1);
                return;
            }
            flush();
            pendingY = pixel.y;
            pending = Run { pixel.x, pixel.x + 1 };
        };
        auto addRun = [&](LONG y, LONG x0, LONG x1) { rows.AddRun(y, Run { x0, x1 }); };
        int64_t position = 0;
        const POINT first = rounded[0];
        POINT p = first;
        for (size_t i = 0; i < n && !rows.overflow; ++i) {
            if (i >= half) {
                // Edges of the second half not walked leave no pending run and no point to go on
                // from.
                if (!needed[i - half]) {
                    flush();
                    continue;
                }
                p = rounded[i];
            }
            POINT q = rounded[i + 1 < n ? i + 1 : 0];
            const LONG dx = q.x - p.x, dy = q.y - p.y;
            const int64_t steps = std::max(std::llabs(int64_t(dx)), std::llabs(int64_t(dy)));
            if (inside(p) && inside(q)) {
                // Mostly the next point is a neighbour or one further: the line is its first pixel,
                // and for two steps the one straight or diagonally on.
                if (steps <= 2) {
                    if (steps > 0)
                        visit(p);
                    if (steps == 2)
                        visit(POINT { p.x + (dx > 0) - (dx < 0), p.y + (dy > 0) - (dy < 0) });
                } else {
                    // A long line, such as a pie's radius, a row at a time.
                    flush();
                    LineRuns(p, q, limit, addRun);
                }
            } else {
                flush();
                if (!(std::max(p.x, q.x) < limit.left || std::min(p.x, q.x) >= limit.right
                        || std::max(p.y, q.y) < limit.top || std::min(p.y, q.y) >= limit.bottom))
                    LineRuns(p, q, limit, addRun);
            }
            position += steps;
            p = q;
        }
        if (position == 0 && inside(first))
            visit(first);
        flush();
        if (rows.overflow)
            return false;
        result.reserve(size_t(hi - lo) * 2);
        Run row[SimpleRows::MaxRuns + 1];
        // Where each row's spans start, for the rows turned from it.
        std::vector<uint32_t> starts(turned ? size_t(hi - lo) + 1 : 0);
        for (LONG y = lo; y < hi; ++y) {
            const size_t r = size_t(y - lo);
            if (turned) {
                starts[r] = uint32_t(result.size());
                if (turnedRow(r)) {
                    const size_t source = size_t(traced.turnY - y - lo);
                    for (uint32_t k = starts[source + 1]; k-- > starts[source];) {
                        const Span from = result[k];
                        result.push_back(Span { y, traced.turnX + 1 - from.x1, traced.turnX + 1 - from.x0 });
                    }
                    continue;
                }
            }
            int count = 0;
            if (rows.crossingCount[r] == 2) {
                double c0 = rows.crossings[r * 2], c1 = rows.crossings[r * 2 + 1];
                if (c1 < c0)
                    std::swap(c0, c1);
                LONG x0 = std::clamp<LONG>(Ceil(c0 - 1e-9), limit.left, limit.right);
                LONG x1 = std::clamp<LONG>(Ceil(c1 - 1e-9), limit.left, limit.right);
                if (x0 < x1)
                    row[count++] = Run { x0, x1 };
            }
            const Run* outlineRuns = rows.runs.get() + r * SimpleRows::MaxRuns;
            const int outlineCount = rows.runCount[r];
            if (count == 1) {
                // Mostly each outline run meets the interior's: the row is then one run.
                const Run inner = row[0];
                Run whole = inner;
                bool meets = true;
                for (int i = 0; i < outlineCount; ++i) {
                    const Run& o = outlineRuns[i];
                    meets &= (o.x0 <= inner.x1) & (o.x1 >= inner.x0);
                    whole.x0 = std::min(whole.x0, o.x0);
                    whole.x1 = std::max(whole.x1, o.x1);
                }
                if (meets) {
                    result.push_back(Span { y, whole.x0, whole.x1 });
                    continue;
                }
            }
            for (int i = 0; i < outlineCount; ++i)
                row[count++] = outlineRuns[i];
            if (count == 0)
                continue;
            // Insertion sort of at most five runs, then merged.
            for (int i = 1; i < count; ++i)
                for (int j = i; j > 0 && row[j].x0 < row[j - 1].x0; --j)
                    std::swap(row[j], row[j - 1]);
            Run current = row[0];
            for (int i = 1; i < count; ++i) {
                if (row[i].x0 <= current.x1) {
                    current.x1 = std::max(current.x1, row[i].x1);
                    continue;
                }
                result.push_back(Span { y, current.x0, current.x1 });
                current = row[i];
            }
            result.push_back(Span { y, current.x0, current.x1 });
        }
        return true;
    }

    // The least and greatest y of the points, and of the ends of edges that are not level.
    void ReachOfRows(const Outline& outline, double& lowY, double& highY, double& minY, double& maxY)
    {
        const size_t n = outline.size();
        size_t i = 0;
#if defined(__SSE2__)
        // Two edges at a time: the y of their first ends against those of their second.
        __m128d low = _mm_set1_pd(lowY), high = _mm_set1_pd(highY);
        __m128d least = _mm_set1_pd(minY), most = _mm_set1_pd(maxY);
        const __m128d none = _mm_set1_pd(HUGE_VAL), noneBelow = _mm_set1_pd(-HUGE_VAL);
        for (; i + 2 < n; i += 2) {
            const __m128d a = _mm_loadu_pd(&outline[i].x), b = _mm_loadu_pd(&outline[i + 1].x);
            const __m128d c = _mm_loadu_pd(&outline[i + 2].x);
            const __m128d from = _mm_unpackhi_pd(a, b), to = _mm_unpackhi_pd(b, c);
            const __m128d slanted = _mm_cmpneq_pd(from, to);
            low = _mm_min_pd(low, from);
            high = _mm_max_pd(high, from);
            const __m128d lower = _mm_min_pd(from, to), upper = _mm_max_pd(from, to);
            least = _mm_min_pd(least, _mm_or_pd(_mm_and_pd(slanted, lower), _mm_andnot_pd(slanted, none)));
            most = _mm_max_pd(most, _mm_or_pd(_mm_and_pd(slanted, upper), _mm_andnot_pd(slanted, noneBelow)));
        }
        double l[2], h[2], mn[2], mx[2];
        _mm_storeu_pd(l, low);
        _mm_storeu_pd(h, high);
        _mm_storeu_pd(mn, least);
        _mm_storeu_pd(mx, most);
        lowY = std::min(l[0], l[1]);
        highY = std::max(h[0], h[1]);
        minY = std::min(mn[0], mn[1]);
        maxY = std::max(mx[0], mx[1]);
#endif
        for (; i < n; ++i) {
            double a = outline[i].y, b = outline[i + 1 < n ? i + 1 : 0].y;
            lowY = std::min(lowY, a);
            highY = std::max(highY, a);
            if (a != b) {
                minY = std::min(minY, std::min(a, b));
                maxY = std::max(maxY, std::max(a, b));
            }
        }
    }

    // The least rectangle holding the limit that the outline's half turn maps onto itself; false
    // when the outline has no such turn or the rectangle is much larger than the limit.
    bool TurnedLimit(const TracedOutline& traced, const RECT& limit, RECT& turned)
    {
        if (traced.points.size() % 2 != 0)
            return false;
        const int64_t sx = int64_t(traced.turnX) + 1, sy = int64_t(traced.turnY) + 1;
        const int64_t left = std::min<int64_t>(limit.left, sx - limit.right);
        const int64_t right = std::max<int64_t>(limit.right, sx - limit.left);
        const int64_t top = std::min<int64_t>(limit.top, sy - limit.bottom);
        const int64_t bottom = std::max<int64_t>(limit.bottom, sy - limit.top);
        const int64_t width = int64_t(limit.right) - limit.left, height = int64_t(limit.bottom) - limit.top;
        if (right - left > 2 * width + 64 || bottom - top > 2 * height + 64)
            return false;
        turned = RECT { LONG(left), LONG(top), LONG(right), LONG(bottom) };
        return true;
    }

    // Removes what lies outside the limit from spans in row order.
    void CutToLimit(std::vector<Span>& spans, const RECT& limit)
    {
        size_t kept = 0;
        for (const Span& s : spans) {
            const LONG x0 = std::max(s.x0, limit.left), x1 = std::min(s.x1, limit.right);
            if (s.y >= limit.top && s.y < limit.bottom && x0 < x1)
                spans[kept++] = Span { s.y, x0, x1 };
        }
        spans.resize(kept);
    }

} // namespace

std::vector<Span> FilledOutlineSpans(const Outline& outline, int fillMode, const RECT& limit)
{
    return FilledOutlineSpans(TracedOutline { outline, 0, nullptr }, fillMode, limit);
}

std::vector<Span> FilledOutlineSpans(TracedOutline traced, int fillMode, const RECT& limit)
{
    std::vector<Span> result;
    TracedPoints points(traced);
    const Outline& outline = points.All();
    const size_t n = outline.size();
    if (n == 0 || limit.left >= limit.right || limit.top >= limit.bottom)
        return result;
    // A figure that a half turn maps onto itself is found in a limit the turn maps onto itself, its
    // first half settled.
    RECT turnedLimit;
    const bool turnable = traced.halfTurn && TurnedLimit(traced, limit, turnedLimit);
    if (turnable)
        points.SettleTurned(n / 2);
    else
        points.SettleDecisions();
    double minY = HUGE_VAL, maxY = -HUGE_VAL, lowY = HUGE_VAL, highY = -HUGE_VAL;
    ReachOfRows(outline, lowY, highY, minY, maxY);
    // Every row either part can touch, inside the limit.
    const LONG lo = LONG(std::max(double(limit.top), std::floor(std::max(lowY, -1e9)) - 1));
    const LONG hi = LONG(std::min(double(limit.bottom), std::ceil(std::min(highY, 1e9)) + 2));
    if (lo >= hi)
        return result;
    const LONG rows = hi - lo;

    LONG firstRow = 0, endRowCeil = 0;
    const bool fills = minY <= maxY;
    if (fills) {
        firstRow = std::max<LONG>(limit.top, LONG(std::ceil(std::max(minY, -1e9))));
        double endRow = std::min(maxY, double(limit.bottom));
        endRowCeil = double(firstRow) < endRow ? LONG(std::ceil(endRow)) : firstRow;
    }
    // Mostly every row has two crossings with the fill's run between them and the outline's runs at
    // its ends: then the rule needs no sorting, whatever the fill mode. A turned figure is cut to
    // the limit after.
    if (turnable) {
        const LONG tlo = LONG(std::max(double(turnedLimit.top), std::floor(std::max(lowY, -1e9)) - 1));
        const LONG thi = LONG(std::min(double(turnedLimit.bottom), std::ceil(std::min(highY, 1e9)) + 2));
        LONG tFirstRow = 0, tEndRowCeil = 0;
        if (fills) {
            tFirstRow = std::max<LONG>(turnedLimit.top, LONG(std::ceil(std::max(minY, -1e9))));
            double endRow = std::min(maxY, double(turnedLimit.bottom));
            tEndRowCeil = double(tFirstRow) < endRow ? LONG(std::ceil(endRow)) : tFirstRow;
        }
        if (tlo < thi
            && SimpleFigureSpans(
                points, turnedLimit, tlo, thi, tFirstRow, tEndRowCeil, fills, true, result)) {
            CutToLimit(result, limit);
            return result;
        }
        result.clear();
    } else if (SimpleFigureSpans(points, limit, lo, hi, firstRow, endRowCeil, fills, false, result)) {
        return result;
    }
    result.clear();
    points.MakeExact();

    // The interior: each edge's crossings go straight to the rows it crosses, computed as the scan
    // converter computes them.
    RowBuckets<Crossing> crossings;
    crossings.Reset(lo, rows);
    auto edgeRows = [&](size_t i, PointF& a, PointF& b, LONG& from, LONG& to) {
        a = outline[i];
        b = outline[(i + 1) % n];
        if (a.y == b.y)
            return false;
        if (a.y > b.y)
            std::swap(a, b);
        from = std::max<LONG>(LONG(std::max(std::ceil(a.y), -1e9)), firstRow);
        to = std::min<LONG>(LONG(std::min(std::ceil(b.y), 1e9)), endRowCeil);
        return from < to;
    };
    if (fills && firstRow < endRowCeil) {
        for (size_t i = 0; i < n; ++i) {
            PointF a, b;
            LONG from, to;
            if (edgeRows(i, a, b, from, to))
                for (LONG y = from; y < to; ++y)
                    crossings.Count(y);
        }
        crossings.Prepare();
        for (size_t i = 0; i < n; ++i) {
            PointF a, b;
            LONG from, to;
            if (!edgeRows(i, a, b, from, to))
                continue;
            const int direction = outline[(i + 1) % n].y > outline[i].y ? 1 : -1;
            const double slope = (b.x - a.x) / (b.y - a.y);
            for (LONG y = from; y < to; ++y)
                crossings.Place(y, Crossing { a.x + (double(y) - a.y) * slope, direction });
        }
    } else {
        crossings.Prepare();
    }

    // The outline: runs of one-pixel lines between the rounded points, the last pixel of each
    // line left to the next.
    std::vector<Span> strokeRuns;
    strokeRuns.reserve(n * 2);
    int64_t position = 0;
    auto addPixel = [&](LONG, POINT p) { AddPixel(strokeRuns, p); };
    POINT first { RoundHalfAway(outline[0].x), RoundHalfAway(outline[0].y) }, p = first;
    for (size_t i = 0; i < n; ++i) {
        POINT q
            = i + 1 < n ? POINT { RoundHalfAway(outline[i + 1].x), RoundHalfAway(outline[i + 1].y) } : first;
        LinePixels(p, q, limit, addPixel);
        position += std::max(std::llabs(int64_t(q.x) - p.x), std::llabs(int64_t(q.y) - p.y));
        p = q;
    }
    if (position == 0 && first.x >= limit.left && first.x < limit.right && first.y >= limit.top
        && first.y < limit.bottom)
        addPixel(0, first);
    RowBuckets<Run> stroke;
    stroke.Reset(lo, rows);
    for (const Span& s : strokeRuns)
        stroke.Count(s.y);
    stroke.Prepare();
    for (const Span& s : strokeRuns)
        stroke.Place(s.y, Run { s.x0, s.x1 });

    // Each row: the interior's runs by the fill rule, then the outline's, merged.
    std::vector<Crossing> row;
    std::vector<Run> runs;
    result.reserve(size_t(rows) * 2);
    for (LONG y = lo; y < hi; ++y) {
        runs.clear();
        const Crossing* c0 = crossings.Begin(y);
        const size_t count = size_t(crossings.End(y) - c0);
        if (count >= 2) {
            row.assign(c0, c0 + count);
            std::sort(row.begin(), row.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            int winding = 0;
            for (size_t i = 0; i + 1 < row.size(); ++i) {
                winding += fillMode == WINDING ? row[i].direction : 1;
                bool inside = fillMode == WINDING ? winding != 0 : (winding & 1);
                if (!inside)
                    continue;
                LONG x0
                    = LONG(std::clamp(std::ceil(row[i].x - 1e-9), double(limit.left), double(limit.right)));
                LONG x1 = LONG(
                    std::clamp(std::ceil(row[i + 1].x - 1e-9), double(limit.left), double(limit.right)));
                if (x0 < x1)
                    runs.push_back(Run { x0, x1 });
            }
        }
        runs.insert(runs.end(), stroke.Begin(y), stroke.End(y));
        if (runs.empty())
            continue;
        AppendRunUnion(y, runs, result);
    }
    return result;
}

} // namespace platform
