#include "render/DiscRowsQuarter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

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

// How far v lies from the nearest whole value, for |v| below 2^51.
double OffWhole(double v)
{
    return std::abs(v - ((v + 0x1.8p52) - 0x1.8p52));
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
    std::unique_ptr<int[]> pixels(new int[3 * points]);
    double* xs = coordinates.get() - r;
    double* ys = xs + points;
    int* px = pixels.get() - r;
    int* py = px + points;
    int* pointRows = py + points;
    for (int pass = 0;; ++pass) {
        // Four runs side by side from exact starts, each turned by the same steps as alone.
        constexpr int Every = 32, Together = 4;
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
    // Pixels and rows, and whether some point lies near a rounding across (a half pixel) or down (a
    // half or whole pixel: twice y near a whole one).
    bool near = false;
    for (int j = start; j < half; ++j) {
        const double px0 = xs[j], py0 = ys[j];
        px[j] = RoundHalfAway(px0);
        py[j] = RoundHalfAway(py0);
        pointRows[j] = Ceil(py0);
        near |= (OffWhole(px0 - 0.5) <= margin) | (OffWhole(2 * py0) <= 2 * margin);
    }
    px[half] = RoundHalfAway(xs[half]);
    py[half] = RoundHalfAway(ys[half]);
    pointRows[half] = Ceil(ys[half]);
    if (near)
        return false;

    // For each upper row: the left side's pixels, the ones of its edges walked back (which turned
    // over are the right side's) and its crossing, the first column right of it.
    const int tableRows = std::max(hi - lo + 1, 0);
    const size_t stride = size_t(tableRows) + 1;
    std::unique_ptr<int[]> table(new int[5 * stride]);
    int* lowF = table.get();
    int* lowR = lowF + stride;
    int* crossing = lowR + stride;
    int* highF = crossing + stride;
    int* highR = highF + stride;
    std::memset(lowF, 0x3F, 3 * stride * sizeof(int));
    std::memset(highF, 0xC0, 2 * stride * sizeof(int));
    auto slot = [lo, tableRows](int row) {
        const unsigned at = unsigned(row - lo);
        return at < unsigned(tableRows) ? at : unsigned(tableRows);
    };
    auto forward = [&](int column, int row) {
        const unsigned at = slot(row);
        lowF[at] = std::min(lowF[at], column);
        highF[at] = std::max(highF[at], column);
    };
    auto back = [&](int column, int row) {
        const unsigned at = slot(row);
        lowR[at] = std::min(lowR[at], column);
        highR[at] = std::max(highR[at], column);
    };
    // The edge across the top, from its turned-over start to this quarter's first point: its
    // start turned over is the first point, and its middle pixel, between the two, its own.
    int topRow = INT32_MIN, topMiddle = 0;
    if (start == r) {
        back(px[r], py[r]);
        if (turnX - 2 * px[r] == 2) {
            topRow = py[r];
            topMiddle = px[r] + 1;
        }
    }
    bool monotone = true;
    for (int j = start; j < half; ++j) {
        const int dx = px[j + 1] - px[j], dy = py[j + 1] - py[j];
        monotone &= (dx <= 0) & (dx >= -2) & (dy >= 0) & (dy <= 2) & (pointRows[j + 1] >= pointRows[j]);
        if (pointRows[j] != pointRows[j + 1]) {
            const double slope = (xs[j + 1] - xs[j]) / (ys[j + 1] - ys[j]);
            // Off the pixel boundaries by more than the error, and so the boundaries turned over,
            // which lie 2e-9 apart.
            const double edgeMargin = 8 * error * (1 + std::abs(slope)) + 1e-9;
            const int to = std::min(pointRows[j + 1], hi + 1);
            for (int row = std::max(pointRows[j], lo); row < to; ++row) {
                const double at = xs[j] + (double(row) - ys[j]) * slope;
                near |= OffWhole(at) <= edgeMargin;
                crossing[row - lo] = Ceil(at - 1e-9);
            }
        }
        const int steps = std::max(-dx, dy);
        if (steps == 0)
            continue;
        forward(px[j], py[j]);
        back(px[j + 1], py[j + 1]);
        if (steps == 2) {
            const int sx = -int(dx != 0), sy = int(dy != 0);
            forward(px[j] + sx, py[j] + sy);
            back(px[j + 1] - sx, py[j + 1] - sy);
        }
    }
    if (near || !monotone)
        return false;

    // The rows about the centre from the edges that reach them: each side's points a few from its
    // point on the centre's row, the rest of them the quarter's turned over or turned.
    int k = 2;
    while (k <= 8 && half - k >= start && (py[half - k] > middle - 1 || pointRows[half - k] > middle))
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
    for (int row = lo; row <= hi; ++row) {
        const int at = row - lo, c = crossing[at];
        const bool inner = c != NoLow && 2 * c <= turnX;
        const int x0 = std::min(lowF[at], inner ? c : NoLow);
        const int x1 = turnX + 1 - std::min(lowR[at], inner ? c : NoLow);
        const bool whole = inner && lowF[at] != NoLow && lowR[at] != NoLow;
        if (whole && x0 >= 0 && x1 <= width && turnX + 1 - x1 >= 0 && turnX + 1 - x0 <= width) {
            write(row, FigureRun { x0, x1 });
            write(turnY - row, FigureRun { turnX + 1 - x1, turnX + 1 - x0 });
            continue;
        }
        FigureRun pieces[4];
        int count = 0;
        if (lowF[at] <= highF[at])
            pieces[count++] = FigureRun { lowF[at], highF[at] + 1 };
        if (inner)
            pieces[count++] = FigureRun { c, turnX + 1 - c };
        if (lowR[at] <= highR[at])
            pieces[count++] = FigureRun { turnX - highR[at], turnX + 1 - lowR[at] };
        if (row == topRow)
            pieces[count++] = FigureRun { topMiddle, topMiddle + 1 };
        write(row, Joined(pieces, count, width));
        FigureRun turned[4];
        for (int i = 0; i < count; ++i)
            turned[i] = FigureRun { turnX + 1 - pieces[i].x1, turnX + 1 - pieces[i].x0 };
        write(turnY - row, Joined(turned, count, width));
    }
    return true;
}
