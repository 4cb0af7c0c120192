#include "render/DiscRowsQuarter.h"

#include "render/DiscRowsMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace discrows;

// Columns of no pixel (a byte repeated, so that a table is set with memset).
constexpr int NoLow = 0x3F3F3F3F, NoHigh = int(0xC0C0C0C0);

// A point of the outline with its pixel and the first row at or below it.
struct Point {
    double x, y;
    int px, py, row;
};

Point Rounded(double x, double y)
{
    return Point { x, y, RoundHalfAway(x), RoundHalfAway(y), Ceil(y) };
}

// The pixels of the one-pixel line from a to b of at most two steps, b left out: the first pixel,
// and for two steps the one straight or diagonally on.
template <class Visit> void ShortLine(const Point& a, const Point& b, const Visit& visit)
{
    const int dx = b.px - a.px, dy = b.py - a.py, steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    visit(a.px, a.py);
    if (steps == 2)
        visit(a.px + (dx > 0) - (dx < 0), a.py + (dy > 0) - (dy < 0));
}

// Rows [first, first + Count) about the centre from the edges between each side's points (left
// then right, each in the outline's order), as the raster fills and outlines them; rows off the
// surface are left alone. False where a crossing lies near a pixel boundary, a side crosses a row
// twice or a line takes more than two steps.
class CentreRows {
public:
    static constexpr int Count = 4;

    CentreRows(int first, double error)
        : m_first(first)
        , m_error(error)
    {
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < Count; ++i) {
                m_low[side][i] = NoLow;
                m_high[side][i] = NoHigh;
                m_crossings[side][i] = 0;
            }
    }

    bool AddSide(int side, const Point* points, int count)
    {
        for (int k = 0; k + 1 < count; ++k) {
            const Point& p = points[k];
            const Point& q = points[k + 1];
            if (std::max(std::abs(q.px - p.px), std::abs(q.py - p.py)) > 2)
                return false;
            ShortLine(p, q, [&](int column, int row) {
                const unsigned at = unsigned(row - m_first);
                if (at < unsigned(Count)) {
                    m_low[side][at] = std::min(m_low[side][at], column);
                    m_high[side][at] = std::max(m_high[side][at], column);
                }
            });
            if (p.row == q.row)
                continue;
            const Point& a = p.row < q.row ? p : q;
            const Point& b = p.row < q.row ? q : p;
            const double slope = (b.x - a.x) / (b.y - a.y);
            const double margin = 8 * m_error * (1 + std::abs(slope)) + 1e-9;
            for (int row = std::max(a.row, m_first); row < std::min(b.row, m_first + Count); ++row) {
                const double at = a.x + (double(row) - a.y) * slope;
                const int i = row - m_first;
                if (OffWhole(at) <= margin || m_crossings[side][i] != 0)
                    return false;
                m_crossings[side][i] = 1;
                m_crossing[side][i] = Ceil(at - 1e-9);
            }
        }
        return true;
    }

    void Write(int width, int height, std::vector<FigureRun>& rows) const
    {
        for (int i = 0; i < Count; ++i) {
            const int row = m_first + i;
            if (unsigned(row) >= unsigned(height))
                continue;
            FigureRun pieces[3];
            int count = 0;
            for (int side = 0; side < 2; ++side)
                if (m_low[side][i] <= m_high[side][i])
                    pieces[count++] = FigureRun { m_low[side][i], m_high[side][i] + 1 };
            if (m_crossings[0][i] && m_crossings[1][i]) {
                const int c0 = std::min(m_crossing[0][i], m_crossing[1][i]);
                const int c1 = std::max(m_crossing[0][i], m_crossing[1][i]);
                if (c0 < c1)
                    pieces[count++] = FigureRun { c0, c1 };
            }
            rows[size_t(row)] = Joined(pieces, count, width);
        }
    }

private:
    int m_first;
    double m_error;
    int m_low[2][Count], m_high[2][Count], m_crossing[2][Count];
    uint8_t m_crossings[2][Count];
};

} // namespace

bool QuarterDiscRows(int x, int y, int r, int width, int height, std::vector<FigureRun>& rows)
{
    const double cx = x - 0.5, cy = y - 0.5, radius = r - 0.5;
    const int n = int(std::clamp(radius * 4, 16.0, 4096.0));
    // Point j of n at angle 2 pi j / n; the upper left quarter's points [r, half], the first just
    // left of the top, the last the leftmost. Edge r - 1 across the top is its own turned over.
    if (r < 8 || n != 4 * r - 2 || width <= 0 || height <= 0)
        return false;
    const int half = n / 2, turnX = 2 * x - 1, turnY = 2 * y - 1;
    const double error = 1e-9 + (std::abs(cx) + std::abs(cy) + radius) * 1e-12, margin = 4 * error;
    // The upper rows to find: those on the surface or turned onto it, above the rows about the
    // centre, which both halves reach.
    const int middle = y - 2;
    const int lo = std::max(std::min(0, turnY - (height - 1)), y - r - 2),
              hi = std::min(middle - 1, height - 1);
    if (int64_t(hi) - lo > 2 * int64_t(height) + 64)
        return false;
    // Points two rows or more above `lo` and their edges are left out: those before the point the
    // outline passes there (a few points early, and checked).
    int start = r;
    const double reach = (cy - (lo - 2.0)) / radius;
    if (reach < 1)
        start = std::clamp(int((Pi - std::asin(std::max(reach, -1.0))) * n / (2 * Pi)) - 4, r, half - 1);

    // Four runs side by side from exact starts, each turned by the same steps as alone: after 128
    // turns a sine or cosine lies within 1e-14 of the exact one, far inside the error.
    constexpr int Turns = 128, Runs = 4;
    const size_t points = size_t(half - r + 1);
    // Each run of points turned is written whole, past the last point into some slack.
    const size_t slack = size_t(Turns * Runs), span = points + slack;
    std::unique_ptr<double[]> coordinates(new double[2 * span]);
    double* xs = coordinates.get() - r;
    double* ys = xs + span;
    for (int pass = 0;; ++pass) {
        const double step = 2 * Pi / n, turnCos = std::cos(step), turnSin = std::sin(step);
        for (int group = start; group < half; group += Turns * Runs) {
            double c[Runs], s[Runs];
            for (int k = 0; k < Runs; ++k) {
                const double t = 2 * Pi * (group + k * Turns) / n;
                c[k] = std::cos(t);
                s[k] = std::sin(t);
            }
            double* runX = xs + group;
            double* runY = ys + group;
#if defined(__SSE2__)
            // Two runs in each pair of lanes, by the same steps.
            const __m128d centreX = _mm_set1_pd(cx), centreY = _mm_set1_pd(cy), scale = _mm_set1_pd(radius);
            const __m128d turnC = _mm_set1_pd(turnCos), turnS = _mm_set1_pd(turnSin);
            __m128d c01 = _mm_setr_pd(c[0], c[1]), c23 = _mm_setr_pd(c[2], c[3]);
            __m128d s01 = _mm_setr_pd(s[0], s[1]), s23 = _mm_setr_pd(s[2], s[3]);
            for (int i = 0; i < Turns; ++i) {
                const __m128d x01 = _mm_add_pd(centreX, _mm_mul_pd(scale, c01));
                const __m128d x23 = _mm_add_pd(centreX, _mm_mul_pd(scale, c23));
                const __m128d y01 = _mm_sub_pd(centreY, _mm_mul_pd(scale, s01));
                const __m128d y23 = _mm_sub_pd(centreY, _mm_mul_pd(scale, s23));
                _mm_storel_pd(runX + i, x01);
                _mm_storeh_pd(runX + Turns + i, x01);
                _mm_storel_pd(runX + 2 * Turns + i, x23);
                _mm_storeh_pd(runX + 3 * Turns + i, x23);
                _mm_storel_pd(runY + i, y01);
                _mm_storeh_pd(runY + Turns + i, y01);
                _mm_storel_pd(runY + 2 * Turns + i, y23);
                _mm_storeh_pd(runY + 3 * Turns + i, y23);
                const __m128d turned01 = _mm_sub_pd(_mm_mul_pd(c01, turnC), _mm_mul_pd(s01, turnS));
                const __m128d turned23 = _mm_sub_pd(_mm_mul_pd(c23, turnC), _mm_mul_pd(s23, turnS));
                s01 = _mm_add_pd(_mm_mul_pd(s01, turnC), _mm_mul_pd(c01, turnS));
                s23 = _mm_add_pd(_mm_mul_pd(s23, turnC), _mm_mul_pd(c23, turnS));
                c01 = turned01;
                c23 = turned23;
            }
#else
            for (int i = 0; i < Turns; ++i) {
                for (int k = 0; k < Runs; ++k) {
                    runX[k * Turns + i] = cx + radius * c[k];
                    runY[k * Turns + i] = cy - radius * s[k];
                    const double turned = c[k] * turnCos - s[k] * turnSin;
                    s[k] = s[k] * turnCos + c[k] * turnSin;
                    c[k] = turned;
                }
            }
#endif
        }
        if (pass > 0 || start == r || ys[start] < lo - 2.0)
            break;
        start = r;
    }
    // The leftmost point exactly: its y lies half a pixel from the centre's row, a rounding decision.
    {
        const double t = 2 * Pi * half / n;
        xs[half] = cx + radius * std::cos(t);
        ys[half] = cy - radius * std::sin(t);
    }
    // Each point's pixel and row, and how near it lies to a rounding across (a half pixel) or down
    // (a half or whole pixel: twice y near a whole one). Away from those the nearest whole values
    // are the rounding and the ceiling, found side by side. The leftmost point's y lies half a pixel
    // from the centre's row, and is rounded on its own.
    std::unique_ptr<int[]> pixels(new int[5 * points]);
    int* px = pixels.get() - r;
    int* py = px + points;
    int* pointRows = py + points;
    int* crossing0 = pointRows + points;
    int* crossing1 = crossing0 + points;
    int near = 0;
    int point = start;
#if defined(__SSE2__)
    // Two points at a time, by the same steps; the conversions round to nearest.
    const __m128d magic = _mm_set1_pd(0x1.8p52), sign = _mm_set1_pd(-0.0), halfPixel = _mm_set1_pd(0.5);
    auto off = [&](__m128d v) {
        return _mm_andnot_pd(sign, _mm_sub_pd(v, _mm_sub_pd(_mm_add_pd(v, magic), magic)));
    };
    __m128d nearPair = _mm_setzero_pd();
    for (; point + 2 <= half; point += 2) {
        const __m128d u = _mm_loadu_pd(xs + point), v = _mm_loadu_pd(ys + point);
        nearPair = _mm_or_pd(nearPair, _mm_cmple_pd(off(_mm_sub_pd(u, halfPixel)), _mm_set1_pd(margin)));
        nearPair = _mm_or_pd(nearPair, _mm_cmple_pd(off(_mm_add_pd(v, v)), _mm_set1_pd(2 * margin)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(px + point), _mm_cvtpd_epi32(u));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(py + point), _mm_cvtpd_epi32(v));
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(pointRows + point), _mm_cvtpd_epi32(_mm_add_pd(v, halfPixel)));
    }
    near |= _mm_movemask_pd(nearPair);
#endif
    for (; point < half; ++point) {
        const double u = xs[point], v = ys[point];
        near |= int(std::abs((u - 0.5) - Nearest(u - 0.5)) <= margin);
        near |= int(std::abs(2 * v - Nearest(2 * v)) <= 2 * margin);
        px[point] = int(Nearest(u));
        py[point] = int(Nearest(v));
        pointRows[point] = int(Nearest(v + 0.5));
    }
    px[half] = RoundHalfAway(xs[half]);
    py[half] = RoundHalfAway(ys[half]);
    pointRows[half] = Ceil(ys[half]);
    // Each edge's crossings of its first two rows (it crosses at most two), the first column right
    // of each, and how near a pixel boundary those it crosses lie, past the error and so the
    // boundaries turned over, which lie 2e-9 apart.
    point = start;
#if defined(__SSE2__)
    nearPair = _mm_setzero_pd();
    for (; point + 2 <= half; point += 2) {
        const __m128d ax = _mm_loadu_pd(xs + point), ay = _mm_loadu_pd(ys + point);
        const __m128d dx = _mm_sub_pd(_mm_loadu_pd(xs + point + 1), ax),
                      dy = _mm_sub_pd(_mm_loadu_pd(ys + point + 1), ay);
        const __m128d slope = _mm_and_pd(_mm_cmpneq_pd(dy, _mm_setzero_pd()), _mm_div_pd(dx, dy));
        const __m128i rowPair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pointRows + point));
        const __m128i nextPair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pointRows + point + 1));
        const __m128d spanned = _mm_cvtepi32_pd(_mm_sub_epi32(nextPair, rowPair));
        const __m128d at0 = _mm_add_pd(ax, _mm_mul_pd(_mm_sub_pd(_mm_cvtepi32_pd(rowPair), ay), slope));
        const __m128d at1 = _mm_add_pd(at0, slope);
        const __m128d edgeMargin = _mm_add_pd(
            _mm_mul_pd(_mm_set1_pd(8 * error), _mm_add_pd(_mm_set1_pd(1.0), _mm_andnot_pd(sign, slope))),
            _mm_set1_pd(1e-9));
        nearPair = _mm_or_pd(nearPair,
            _mm_and_pd(_mm_cmpge_pd(spanned, _mm_set1_pd(1.0)), _mm_cmple_pd(off(at0), edgeMargin)));
        nearPair = _mm_or_pd(nearPair,
            _mm_and_pd(_mm_cmpge_pd(spanned, _mm_set1_pd(2.0)), _mm_cmple_pd(off(at1), edgeMargin)));
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(crossing0 + point), _mm_cvtpd_epi32(_mm_add_pd(at0, halfPixel)));
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(crossing1 + point), _mm_cvtpd_epi32(_mm_add_pd(at1, halfPixel)));
    }
    near |= _mm_movemask_pd(nearPair);
#endif
    for (; point < half; ++point) {
        const double dx = xs[point + 1] - xs[point], dy = ys[point + 1] - ys[point],
                     slope = dy != 0 ? dx / dy : 0.0;
        const double at0 = xs[point] + (double(pointRows[point]) - ys[point]) * slope, at1 = at0 + slope;
        const double edgeMargin = 8 * error * (1 + std::abs(slope)) + 1e-9;
        const int spanned = pointRows[point + 1] - pointRows[point];
        const double off0 = std::abs(at0 - Nearest(at0)) - edgeMargin;
        const double off1 = std::abs(at1 - Nearest(at1)) - edgeMargin;
        near |= int(spanned >= 1) & int(off0 <= 0);
        near |= int(spanned >= 2) & int(off1 <= 0);
        crossing0[point] = int(Nearest(at0 + 0.5));
        crossing1[point] = int(Nearest(at1 + 0.5));
    }
    if (near)
        return false;
    // For each row the edges reach, from the first point's to the centre's: the left side's least
    // and greatest pixel, those of its edges walked back (which turned over are the right side's)
    // and its crossing, the first column right of it. One more entry above them takes what a row
    // does not.
    const int base = std::min({ lo, py[start], pointRows[start] }) - 1;
    const size_t stride = size_t(y + 2 - base);
    std::unique_ptr<int[]> table(new int[5 * stride]);
    int* lowF = table.get() - base;
    int* lowR = lowF + stride;
    int* crossing = lowR + stride;
    int* highF = crossing + stride;
    int* highR = highF + stride;
    // Each side's pixels reach every row from its first point's on, and the crossings every row
    // from the first point's row on: only the rows above hold none.
    std::fill(lowF + base, lowF + std::max(py[start], base + 1), NoLow);
    std::fill(lowR + base, lowR + std::max(py[start], base + 1), NoLow);
    std::fill(crossing + base, crossing + std::max(pointRows[start], base + 1), NoLow);
    const int unwritten = base;
    // Each edge with no branch: its crossings; its first pixel and the one on for two steps (else
    // the first again); walked back, the one back from its end (or the end), then the end. The
    // side's columns never rise and its rows never fall, on its edges and walked back, so a row's
    // last pixel is its least, and its first, where the row changes, its greatest: with `Highs`,
    // those alone, of the edges before `end`.
    auto walk = [&](auto highs, int end) {
        constexpr bool Highs = decltype(highs)::value;
        int forwardRow = INT32_MIN, backRow = INT32_MIN;
        auto forward = [&](int column, int row) {
            if constexpr (Highs)
                highF[row == forwardRow ? unwritten : row] = column;
            else
                lowF[row] = column;
            forwardRow = row;
        };
        auto back = [&](int column, int row) {
            if constexpr (Highs)
                highR[row == backRow ? unwritten : row] = column;
            else
                lowR[row] = column;
            backRow = row;
        };
        if (start == r) {
            // The edge across the top, from its turned-over start to this quarter's first point:
            // its start turned over is the first point.
            back(px[r], py[r]);
        }
        // Each point's pixel held from one edge to the next, as the tables' stores could change
        // what is read again.
        int ax = px[start], ay = py[start], aRow = pointRows[start];
        for (int j = start; j < end; ++j) {
            const int bx = px[j + 1], by = py[j + 1], bRow = pointRows[j + 1];
            if constexpr (!Highs) {
                // An edge's first two rows from its first point's, crossed or not: a row it does
                // not cross is written again by the edge that does, which comes later.
                const int first = crossing0[j], second = crossing1[j];
                crossing[aRow] = first;
                crossing[aRow + 1] = second;
            }
            // Steps of at most two, -2 <= dx <= 0 <= dy <= 2: the one on is one step each way
            // the line goes.
            const int dx = bx - ax, dy = by - ay;
            const int on = -((dy | -dx) >> 1), sx = (dx >> 31) & on, sy = ((dy + 1) >> 1) & on;
            forward(ax, ay);
            forward(ax + sx, ay + sy);
            back(bx - sx, by - sy);
            back(bx, by);
            ax = bx;
            ay = by;
            aRow = bRow;
        }
    };
    // The top edge's middle pixel, between its ends, is its own.
    int topRow = INT32_MIN, topMiddle = 0;
    if (start == r && turnX - 2 * px[r] == 2) {
        topRow = py[r];
        topMiddle = px[r] + 1;
    }
    walk(std::false_type {}, half);

    // The rows about the centre from the edges that reach them: each side's points a few from its
    // point on the centre's row, the rest of them the quarter's turned over or turned.
    int k = 2;
    auto reachesCentre = [&](int j) {
        const Point p = Rounded(xs[j], ys[j]);
        return p.py > middle - 1 || p.row > middle;
    };
    while (k <= 8 && half - k >= start && reachesCentre(half - k))
        ++k;
    if (k > 8 || half - k < start)
        return false;
    {
        Point left[17], right[17];
        for (int i = -k; i <= k; ++i) {
            const int j = half - std::abs(i);
            const double ly = i <= 0 ? ys[j] : turnY - ys[j];
            left[i + k] = Rounded(xs[j], ly);
            right[i + k] = Rounded(turnX - xs[j], turnY - ly);
        }
        // The rightmost point exactly: at angle 0.
        right[k] = Rounded(cx + radius * std::cos(0.0), cy - radius * std::sin(0.0));
        left[k] = Rounded(xs[half], ys[half]);
        CentreRows centre(middle, error);
        if (!centre.AddSide(0, left, 2 * k + 1) || !centre.AddSide(1, right, 2 * k + 1))
            return false;
        centre.Write(width, height, rows);
    }

    // The rows above the disc and below it are empty.
    std::fill(rows.begin(), rows.begin() + std::clamp(lo, 0, height), FigureRun { 0, 0 });
    std::fill(rows.begin() + std::clamp(turnY - lo + 1, 0, height), rows.end(), FigureRun { 0, 0 });
    // Each upper row, and the lower row it turns to: the left side's run, the interior's and the
    // right side's, joined.
    auto write = [&](int row, FigureRun run) {
        if (unsigned(row) < unsigned(height))
            rows[size_t(row)] = run;
    };
    // The rows below which each side's greatest pixels are found.
    int highsBelow = INT32_MIN;
    // Mostly the disc lies inside the surface across, and both a row and its turned row on it: a
    // row with an interior then runs from the least of its left pixels and crossing to the
    // greatest of the right side's.
    const bool across = x - r >= 0 && x + r <= width;
    const int both0 = std::max({ lo, 0, turnY - (height - 1) }),
              both1 = across ? std::min(hi, turnY) : both0 - 1;
    auto rowAt = [&](int row) {
        const int c = crossing[row];
        const bool inner = c != NoLow && 2 * c <= turnX;
        const int x0 = std::min(lowF[row], c), x1 = turnX + 1 - std::min(lowR[row], c);
        if (inner && lowF[row] != NoLow && lowR[row] != NoLow && x0 >= 0 && x1 <= width && turnX + 1 - x1 >= 0
            && turnX + 1 - x0 <= width) {
            write(row, FigureRun { x0, x1 });
            write(turnY - row, FigureRun { turnX + 1 - x1, turnX + 1 - x0 });
            return;
        }
        // Else each side's run from its least pixel to its greatest and the interior's, clipped to
        // the surface apart.
        if (row >= highsBelow) {
            // Inside the surface across, only the rows above the first with an interior need them,
            // from the edges above it.
            int top = lo, end = half;
            while (top <= hi && 2 * crossing[top] > turnX)
                ++top;
            highsBelow = INT32_MAX;
            if (across && row < top) {
                for (end = start; end < half && py[end] < top;)
                    ++end;
                highsBelow = top;
            }
            std::memset(highF + base, 0xC0, 2 * stride * sizeof(int));
            walk(std::true_type {}, end);
        }
        FigureRun pieces[4];
        int count = 0;
        if (lowF[row] <= highF[row])
            pieces[count++] = FigureRun { lowF[row], highF[row] + 1 };
        if (inner)
            pieces[count++] = FigureRun { c, turnX + 1 - c };
        if (lowR[row] <= highR[row])
            pieces[count++] = FigureRun { turnX - highR[row], turnX + 1 - lowR[row] };
        if (row == topRow)
            pieces[count++] = FigureRun { topMiddle, topMiddle + 1 };
        write(row, Joined(pieces, count, width));
        FigureRun turned[4];
        for (int i = 0; i < count; ++i)
            turned[i] = FigureRun { turnX + 1 - pieces[i].x1, turnX + 1 - pieces[i].x0 };
        write(turnY - row, Joined(turned, count, width));
    };
    for (int row = lo; row <= std::min(both0 - 1, hi); ++row)
        rowAt(row);
    auto wholeRow = [&](int row) {
        const int c = crossing[row];
        if (2 * c > turnX) {
            rowAt(row);
            return;
        }
        const int x0 = std::min(lowF[row], c), x1 = turnX + 1 - std::min(lowR[row], c);
        rows[size_t(row)] = FigureRun { x0, x1 };
        rows[size_t(turnY - row)] = FigureRun { turnX + 1 - x1, turnX + 1 - x0 };
    };
    int row = both0;
#if defined(__SSE2__)
    // Four rows at a time where each has an interior: a row's run from the least of its left pixels
    // and crossing, to the least of the right side's turned over; its turned row the same turned,
    // the four of them in the other order.
    const __m128i past = _mm_set1_epi32(turnX + 1), limit = _mm_set1_epi32(turnX);
    auto least = [](__m128i a, __m128i b) {
        const __m128i greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
    };
    for (; row + 4 <= both1 + 1; row += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(crossing + row));
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(_mm_add_epi32(c, c), limit)) != 0) {
            for (int i = 0; i < 4; ++i)
                wholeRow(row + i);
            continue;
        }
        const __m128i x0 = least(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lowF + row)), c);
        const __m128i turnedX0 = least(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lowR + row)), c);
        const __m128i x1 = _mm_sub_epi32(past, turnedX0), turnedX1 = _mm_sub_epi32(past, x0);
        FigureRun* upper = rows.data() + row;
        FigureRun* lower = rows.data() + (turnY - row - 3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(upper), _mm_unpacklo_epi32(x0, x1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(upper + 2), _mm_unpackhi_epi32(x0, x1));
        const __m128i first = _mm_unpacklo_epi32(turnedX0, turnedX1),
                      last = _mm_unpackhi_epi32(turnedX0, turnedX1);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(lower + 2), _mm_shuffle_epi32(first, _MM_SHUFFLE(1, 0, 3, 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lower), _mm_shuffle_epi32(last, _MM_SHUFFLE(1, 0, 3, 2)));
    }
#endif
    for (; row <= both1; ++row)
        wholeRow(row);
    for (row = std::max(both1 + 1, both0); row <= hi; ++row)
        rowAt(row);
    return true;
}
