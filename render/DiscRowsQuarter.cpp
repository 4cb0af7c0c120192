#include "render/DiscRowsQuarter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Halves away from zero, as the raster rounds a point to its pixel, for |v| below 2^31.
int RoundHalfAway(double v)
{
    const int t = int(v);
    const double f = v - double(t);
    return t + int(f >= 0.5) - int(f <= -0.5);
}

// std::ceil for |v| below 2^31, without a call.
int Ceil(double v)
{
    const int t = int(v);
    return t + int(double(t) < v);
}

// The whole value nearest v, halves to even, for |v| below 2^51.
double Nearest(double v)
{
    return (v + 0x1.8p52) - 0x1.8p52;
}

// How far v lies from the nearest whole value, for |v| below 2^51.
double OffWhole(double v)
{
    return std::abs(v - Nearest(v));
}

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

// A row's pixels from its pieces [x0, x1) (at most four, in any order), clipped to the width: the
// run from the first to the last, as a convex figure's interior meets its outline.
FigureRun Joined(const FigureRun* pieces, int count, int width)
{
    int x0 = width, x1 = 0;
    for (int i = 0; i < count; ++i) {
        const int a = std::max(pieces[i].x0, 0), b = std::min(pieces[i].x1, width);
        if (a < b) {
            x0 = std::min(x0, a);
            x1 = std::max(x1, b);
        }
    }
    return x0 < x1 ? FigureRun { x0, x1 } : FigureRun { 0, 0 };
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

    const size_t points = size_t(half - r + 1);
    std::unique_ptr<double[]> coordinates(new double[2 * points]);
    double* xs = coordinates.get() - r;
    double* ys = xs + points;
    for (int pass = 0;; ++pass) {
        // Four runs side by side from exact starts, each turned by the same steps as alone: after
        // 128 turns a sine or cosine lies within 1e-14 of the exact one, far inside the error.
        constexpr int Every = 128, Together = 4;
        const double step = 2 * Pi / n, turnCos = std::cos(step), turnSin = std::sin(step);
        for (int group = start; group < half; group += Every * Together) {
            double c[Together], s[Together];
            for (int k = 0; k < Together; ++k) {
                const double t = 2 * Pi * (group + k * Every) / n;
                c[k] = std::cos(t);
                s[k] = std::sin(t);
            }
            for (int i = 0; i < Every; ++i) {
                for (int k = 0; k < Together; ++k) {
                    const int j = group + k * Every + i;
                    if (i > 0) {
                        const double turned = c[k] * turnCos - s[k] * turnSin;
                        s[k] = s[k] * turnCos + c[k] * turnSin;
                        c[k] = turned;
                    }
                    if (j < half) {
                        xs[j] = cx + radius * c[k];
                        ys[j] = cy - radius * s[k];
                    }
                }
            }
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
    for (int j = start; j < half; ++j) {
        const double u = xs[j], v = ys[j];
        near |= int(std::abs((u - 0.5) - Nearest(u - 0.5)) <= margin);
        near |= int(std::abs(2 * v - Nearest(2 * v)) <= 2 * margin);
        px[j] = int(Nearest(u));
        py[j] = int(Nearest(v));
        pointRows[j] = int(Nearest(v + 0.5));
    }
    px[half] = RoundHalfAway(xs[half]);
    py[half] = RoundHalfAway(ys[half]);
    pointRows[half] = Ceil(ys[half]);
    // Each edge's crossings of its first two rows (it crosses at most two), the first column right
    // of each, and how near a pixel boundary those it crosses lie, past the error and so the
    // boundaries turned over, which lie 2e-9 apart.
    for (int j = start; j < half; ++j) {
        const double dx = xs[j + 1] - xs[j], dy = ys[j + 1] - ys[j], slope = dy != 0 ? dx / dy : 0.0;
        const double at0 = xs[j] + (double(pointRows[j]) - ys[j]) * slope, at1 = at0 + slope;
        const double edgeMargin = 8 * error * (1 + std::abs(slope)) + 1e-9;
        const int spanned = pointRows[j + 1] - pointRows[j];
        const double off0 = std::abs(at0 - Nearest(at0)) - edgeMargin;
        const double off1 = std::abs(at1 - Nearest(at1)) - edgeMargin;
        near |= int(spanned >= 1) & int(off0 <= 0);
        near |= int(spanned >= 2) & int(off1 <= 0);
        crossing0[j] = int(Nearest(at0 + 0.5));
        crossing1[j] = int(Nearest(at1 + 0.5));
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
    std::memset(table.get(), 0x3F, 3 * stride * sizeof(int));
    const int unwritten = base;
    // Each edge with no branch: its crossings; its first pixel and the one on for two steps (else
    // the first again); walked back, the one back from its end (or the end), then the end. The
    // side's columns never rise and its rows never fall, on its edges and walked back, so a row's
    // last pixel is its least, and its first, where the row changes, its greatest: with `Highs`,
    // those too.
    auto walk = [&](auto highs) {
        constexpr bool Highs = decltype(highs)::value;
        int forwardRow = INT32_MIN, backRow = INT32_MIN;
        auto forward = [&](int column, int row) {
            lowF[row] = column;
            if constexpr (Highs)
                highF[row == forwardRow ? unwritten : row] = column;
            forwardRow = row;
        };
        auto back = [&](int column, int row) {
            lowR[row] = column;
            if constexpr (Highs)
                highR[row == backRow ? unwritten : row] = column;
            backRow = row;
        };
        if (start == r) {
            // The edge across the top, from its turned-over start to this quarter's first point:
            // its start turned over is the first point.
            back(px[r], py[r]);
        }
        for (int j = start; j < half; ++j) {
            // Steps of at most two, -2 <= dx <= 0 <= dy <= 2: the one on is one step each way
            // the line goes.
            const int dx = px[j + 1] - px[j], dy = py[j + 1] - py[j];
            const int row = pointRows[j], spanned = pointRows[j + 1] - row;
            crossing[spanned >= 1 ? row : unwritten] = crossing0[j];
            crossing[spanned >= 2 ? row + 1 : unwritten] = crossing1[j];
            const int on = -((dy | -dx) >> 1), sx = (dx >> 31) & on, sy = ((dy + 1) >> 1) & on;
            forward(px[j], py[j]);
            forward(px[j] + sx, py[j] + sy);
            back(px[j + 1] - sx, py[j + 1] - sy);
            back(px[j + 1], py[j + 1]);
        }
    };
    // The top edge's middle pixel, between its ends, is its own.
    int topRow = INT32_MIN, topMiddle = 0;
    if (start == r && turnX - 2 * px[r] == 2) {
        topRow = py[r];
        topMiddle = px[r] + 1;
    }
    walk(std::false_type {});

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

    // Each upper row, and the lower row it turns to: the left side's run, the interior's and the
    // right side's, joined.
    auto write = [&](int row, FigureRun run) {
        if (unsigned(row) < unsigned(height))
            rows[size_t(row)] = run;
    };
    bool highs = false;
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
        if (!highs) {
            std::memset(highF + base, 0xC0, 2 * stride * sizeof(int));
            walk(std::true_type {});
            highs = true;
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
    for (int row = both0; row <= both1; ++row) {
        const int c = crossing[row];
        if (2 * c > turnX) {
            rowAt(row);
            continue;
        }
        const int x0 = std::min(lowF[row], c), x1 = turnX + 1 - std::min(lowR[row], c);
        rows[size_t(row)] = FigureRun { x0, x1 };
        rows[size_t(turnY - row)] = FigureRun { turnX + 1 - x1, turnX + 1 - x0 };
    }
    for (int row = std::max(both1 + 1, both0); row <= hi; ++row)
        rowAt(row);
    return true;
}
