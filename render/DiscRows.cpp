#include "render/DiscRows.h"

#include "render/DiscRowsMath.h"
#include "render/DiscRowsQuarter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using namespace discrows;

constexpr int MinRadius = 8, MaxRadius = 1 << 16, CentreLimit = 1 << 20;

// A point of the outline with its pixel and the ceiling of its y, the first row it lies above.
struct Point {
    double x, y;
    int px, py, row;
    bool exact;
};

Point MakePoint(double x, double y, bool exact)
{
    return Point { x, y, RoundHalfAway(x), RoundHalfAway(y), Ceil(y), exact };
}

// The box's outline as the raster traces it: n points around the centre (x - 1/2, y - 1/2) at
// radius r - 1/2, point j at angle 2 pi j / n. The upper half's points [0, n / 2] are turned out
// from exact starts every few points, within `error` of their exact place; a lower point is its
// upper one turned half a turn about the centre. Points are made exact where a pixel decision lies
// near.
class DiscOutline {
public:
    // Points that lie two rows or more above row `top` and their edges are left out.
    DiscOutline(int x, int y, int r, int top)
        : m_cx(x - 0.5)
        , m_cy(y - 0.5)
        , m_radius(r - 0.5)
        , m_n(int(std::clamp(m_radius * 4, 16.0, 4096.0)))
        , m_half(m_n / 2)
        , m_turnX(2 * x - 1)
        , m_turnY(2 * y - 1)
        , m_x(new double[size_t(m_half) + 1])
        , m_y(new double[size_t(m_half) + 1])
        , m_px(new int[size_t(m_half) + 1])
        , m_py(new int[size_t(m_half) + 1])
        , m_row(new int[size_t(m_half) + 1])
        , m_exact(new uint8_t[size_t(m_half) + 1]())
        , m_error(1e-9 + (std::abs(m_cx) + std::abs(m_cy) + m_radius) * 1e-12)
        , m_start(FirstLeft())
    {
        // The left side's points rise to the top with their index falling: the last one two rows
        // above `top`, from the angle where the outline passes there (a few points early, and
        // checked).
        const double reach = (m_cy - (top - 2.0)) / m_radius;
        if (reach < 1) {
            const int guess = int((Pi - std::asin(std::max(reach, -1.0))) * m_n / (2 * Pi)) - 4;
            m_start = std::clamp(guess, FirstLeft(), m_half);
        }
        Trace();
        if (m_start > FirstLeft() && !(m_y[size_t(m_start)] < top - 2.0)) {
            m_start = FirstLeft();
            Trace();
        }
    }

    int Count() const { return m_n; }
    int Half() const { return m_half; }
    // The first edge of the left side: edges [0, FirstLeft()) run up on the right, the rest of the
    // upper ones down on the left, point j of the one turned over about the centre's column to
    // point Half() - j of the other.
    int FirstLeft() const { return (m_n - 2) / 4 + 1; }
    // The left side's points traced, [LeftStart(), n / 2], and the right side's edges,
    // [0, RightEdges()): those that reach two rows above the top.
    int LeftStart() const { return m_start; }
    int RightEdges() const { return m_start == FirstLeft() ? FirstLeft() : m_half - m_start; }
    bool Traced(int j) const { return j >= 0 && j <= m_half && (j <= RightEdges() || j >= m_start); }
    // The least and greatest rows of the edges on either side of traced point j.
    void RowsAround(int j, int& low, int& high) const
    {
        low = std::min(m_py[size_t(j)], m_row[size_t(j)]);
        high = std::max(m_py[size_t(j)], m_row[size_t(j)]);
        for (const int k : { j - 1, j + 1 }) {
            if (Traced(k)) {
                low = std::min({ low, m_py[size_t(k)], m_row[size_t(k)] });
                high = std::max({ high, m_py[size_t(k)], m_row[size_t(k)] });
            }
        }
    }
    int TurnX() const { return m_turnX; }
    int TurnY() const { return m_turnY; }
    double Error() const { return m_error; }
    const double* Xs() const { return m_x.get(); }
    const double* Ys() const { return m_y.get(); }
    const uint8_t* ExactFlags() const { return m_exact.get(); }
    const int* Px() const { return m_px.get(); }
    const int* Py() const { return m_py.get(); }
    const int* Rows() const { return m_row.get(); }
    Point Upper(int j) const
    {
        const size_t i = size_t(j);
        return Point { m_x[i], m_y[i], m_px[i], m_py[i], m_row[i], m_exact[i] != 0 };
    }
    // Upper points made exact, in the order they were.
    const std::vector<int>& Made() const { return m_made; }

    Point Exact(int j) const
    {
        const double t = 2 * Pi * j / m_n;
        return MakePoint(m_cx + m_radius * std::cos(t), m_cy - m_radius * std::sin(t), true);
    }
    void MakeUpperExact(int j)
    {
        const size_t i = size_t(j);
        if (m_exact[i])
            return;
        const Point p = Exact(j);
        m_x[i] = p.x;
        m_y[i] = p.y;
        m_exact[i] = 1;
        m_made.push_back(j);
    }
    // Point j of the lower half [n / 2, n]: exact when its upper one was made exact, else that one
    // turned.
    Point Lower(int j) const
    {
        if (j == m_half || j == m_n)
            return Upper(j == m_n ? 0 : m_half);
        const Point p = Upper(j - m_half);
        if (p.exact)
            return Exact(j);
        const double x = m_turnX - p.x, y = m_turnY - p.y;
        return Point { x, y, m_turnX - p.px, m_turnY - p.py, Ceil(y), false };
    }

    // Points within the margin of a rounding (half pixels) or of a row (whole pixels down) made
    // exact, and the ends of edges too near level. A point's pixel and row stay as they were.
    void SettleDecisions()
    {
        // The tests of every left point at once, then the few points they pick made exact with
        // their turned-over points: a point near a half pixel across, or near a whole or half pixel
        // down (twice y near a whole one), or the ends of an edge whose ends' y lie within twice
        // the margin (the left side's edges and the one before them).
        const double margin = 4 * m_error;
        const int first = m_start == FirstLeft() ? m_start - 1 : m_start;
        std::unique_ptr<uint8_t[]> picked(new uint8_t[size_t(m_half) + 1]);
        for (int j = first; j <= m_half; ++j) {
            const double x = m_x[size_t(j)], y = m_y[size_t(j)];
            const double next = m_y[size_t(std::min(j + 1, m_half))];
            picked[size_t(j)] = uint8_t(int(OffWhole(x - 0.5) <= margin) | int(OffWhole(2 * y) <= 2 * margin)
                | (uint8_t(std::abs(y - next) <= 2 * margin && j < m_half) << 1));
        }
        if (first < m_start)
            picked[size_t(first)] &= 2;
        for (int j = first; j <= m_half; ++j) {
            if (picked[size_t(j)] == 0)
                continue;
            if (picked[size_t(j)] & 1)
                MakePickedExact(j);
            if (picked[size_t(j)] & 2) {
                MakePickedExact(j);
                MakePickedExact(j + 1);
            }
        }
    }

    // Made exact with its turned-over point (of the upper half).
    void MakeUpperExactBoth(int j)
    {
        MakeUpperExact(j);
        MakeUpperExact(m_half - j);
    }

private:
    // Made exact, its pixel and row those of the exact point.
    void MakePickedExact(int j)
    {
        for (const int k : { j, m_half - j }) {
            MakeUpperExact(k);
            const size_t i = size_t(k);
            m_px[i] = RoundHalfAway(m_x[i]);
            m_py[i] = RoundHalfAway(m_y[i]);
            m_row[i] = Ceil(m_y[i]);
        }
    }

    // The left side's points [LeftStart(), n / 2] in four runs side by side, each turned by the
    // same steps as alone, then their pixels; the right side's are those turned over.
    void Trace()
    {
        constexpr int Every = 32, Together = 4;
        const int first = m_start;
        const double step = 2 * Pi / m_n, turnCos = std::cos(step), turnSin = std::sin(step);
        for (int group = first; group <= m_half; group += Every * Together) {
            double c[Together], s[Together];
            for (int k = 0; k < Together; ++k) {
                const double t = 2 * Pi * (group + k * Every) / m_n;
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
                    if (j <= m_half) {
                        m_x[size_t(j)] = m_cx + m_radius * c[k];
                        m_y[size_t(j)] = m_cy - m_radius * s[k];
                    }
                }
            }
        }
        for (int j = first; j <= m_half; ++j) {
            m_px[size_t(j)] = RoundHalfAway(m_x[size_t(j)]);
            m_py[size_t(j)] = RoundHalfAway(m_y[size_t(j)]);
            m_row[size_t(j)] = Ceil(m_y[size_t(j)]);
        }
        for (int j = 0; j <= std::min(m_half - first, FirstLeft() - 1); ++j) {
            const size_t from = size_t(m_half - j), i = size_t(j);
            m_x[i] = m_turnX - m_x[from];
            m_y[i] = m_y[from];
            m_px[i] = m_turnX - m_px[from];
            m_py[i] = m_py[from];
            m_row[i] = m_row[from];
        }
    }

    double m_cx, m_cy, m_radius;
    int m_n, m_half;
    int m_turnX, m_turnY;
    std::unique_ptr<double[]> m_x, m_y;
    std::unique_ptr<int[]> m_px, m_py, m_row;
    std::unique_ptr<uint8_t[]> m_exact;
    double m_error;
    std::vector<int> m_made;
    int m_start;
};

// Columns of no pixel and of no crossing: beyond any the outline reaches, and still so turned
// (a byte repeated, so that a table is set with memset).
constexpr int NoLow = 0x3F3F3F3F, NoHigh = int(0xC0C0C0C0), NoCrossing = NoLow;

bool IsCrossing(int c)
{
    return unsigned(c + (1 << 28)) < unsigned(1 << 29);
}

// What rows [top, top + count) gather from some of the edges, for each side (0 right, 1 left): the
// outline's pixels as the least and greatest column (NoLow and NoHigh for none), and the
// interior's crossing as the first column right of it (NoCrossing for none). One more row takes
// what falls outside.
class RowTable {
public:
    // With `stretches` (of rows, first and last), only their rows are set up, and only those may
    // be gathered and read.
    RowTable(int top, int count, const std::vector<std::pair<int, int>>* stretches = nullptr)
        : m_top(top)
        , m_count(count)
        , m_stride(size_t(count) + 1)
        , m_values(new int[6 * m_stride])
    {
        if (!stretches) {
            std::memset(m_values.get(), 0x3F, 2 * m_stride * sizeof(int));
            std::memset(m_values.get() + 2 * m_stride, 0xC0, 2 * m_stride * sizeof(int));
            std::memset(m_values.get() + 4 * m_stride, 0x3F, 2 * m_stride * sizeof(int));
            return;
        }
        auto clear = [&](size_t at) {
            for (size_t side = 0; side < 2; ++side) {
                m_values[side * m_stride + at] = NoLow;
                m_values[(2 + side) * m_stride + at] = NoHigh;
                m_values[(4 + side) * m_stride + at] = NoCrossing;
            }
        };
        clear(size_t(count));
        for (auto [first, last] : *stretches)
            for (int row = first; row <= last; ++row)
                clear(size_t(row - top));
    }
    int Top() const { return m_top; }
    int End() const { return m_top + m_count; }
    void AddPixel(int side, int column, int row)
    {
        const size_t at = Index(side, row);
        int* low = m_values.get();
        int* high = low + 2 * m_stride;
        low[at] = std::min(low[at], column);
        high[at] = std::max(high[at], column);
    }
    // False when the side already crosses the row.
    bool AddCrossing(int side, int row, int column)
    {
        int& at = m_values[4 * m_stride + Index(side, row)];
        const bool first = at == NoCrossing;
        at = column;
        return first;
    }
    // The side's entries by row less `top`, the one past them for what falls outside.
    int* LowAt(int side) { return m_values.get() + size_t(side) * m_stride; }
    int* HighAt(int side) { return m_values.get() + (2 + size_t(side)) * m_stride; }
    int* CrossingAt(int side) { return m_values.get() + (4 + size_t(side)) * m_stride; }
    // The side's entries from row `top` on.
    const int* Low(int side) const { return m_values.get() + size_t(side) * m_stride - m_top; }
    const int* High(int side) const { return m_values.get() + (2 + size_t(side)) * m_stride - m_top; }
    const int* Crossing(int side) const { return m_values.get() + (4 + size_t(side)) * m_stride - m_top; }

private:
    size_t Index(int side, int row) const
    {
        const unsigned at = unsigned(row - m_top);
        return size_t(side) * m_stride + (at < unsigned(m_count) ? at : size_t(m_count));
    }

    int m_top, m_count;
    size_t m_stride;
    std::unique_ptr<int[]> m_values;
};

// Edge j of n is on the left side when its middle is: 4 j + 2 between n and 3 n. Each side's
// points fall or rise row by row, so its pixels on a row are one run and it crosses a row once.
bool LeftSide(int n, int j)
{
    return n < 4 * j + 2 && 4 * j + 2 < 3 * n;
}

// Whether the edge runs the way its side does, in its pixels and its rows: down on the left, up
// on the right.
bool Monotone(bool left, int apy, int arow, int bpy, int brow)
{
    return left ? bpy >= apy && brow >= arow : bpy <= apy && brow <= arow;
}

// Adds edge j of n, from a to b, to the rows of the table that `take` accepts: its crossings
// (from exact ends, through `exact`, where the error could change their pixel or that of the
// crossing turned) and the pixels of the one-pixel line from a to b, b left out. False when a side
// crosses a row twice.
template <class Take, class Exact>
bool AddEdge(bool left, Point a, Point b, double error, RowTable& table, const Take& take, const Exact& exact)
{
    const int side = left ? 1 : 0;
    if (a.row != b.row) {
        const bool down = a.row < b.row;
        const int from = std::max(down ? a.row : b.row, table.Top());
        const int to = std::min(down ? b.row : a.row, table.End());
        double slope = (b.x - a.x) / (b.y - a.y);
        const double margin = 8 * error * (1 + std::abs(slope));
        for (int row = from; row < to; ++row) {
            if (!take(row))
                continue;
            const Point& p = down ? a : b;
            double at = p.x + (double(row) - p.y) * slope;
            if (!(a.exact && b.exact) && (OffWhole(at - 1e-9) <= margin || OffWhole(at + 1e-9) <= margin)) {
                exact(a, b);
                const Point& e = down ? a : b;
                slope = down ? (b.x - a.x) / (b.y - a.y) : (a.x - b.x) / (a.y - b.y);
                at = e.x + (double(row) - e.y) * slope;
            }
            if (!table.AddCrossing(side, row, Ceil(at - 1e-9)))
                return false;
        }
    }
    auto visit = [&](int column, int row) { table.AddPixel(side, column, take(row) ? row : INT_MIN / 2); };
    const int dx = b.px - a.px, dy = b.py - a.py;
    const int adx = std::abs(dx), ady = std::abs(dy), steps = std::max(adx, ady);
    if (steps <= 2) {
        // The first pixel, and for two steps the one straight or diagonally on (else the first
        // again).
        if (steps == 0)
            return true;
        const int on = steps == 2 ? 1 : 0;
        visit(a.px, a.py);
        visit(a.px + on * ((dx > 0) - (dx < 0)), a.py + on * ((dy > 0) - (dy < 0)));
        return true;
    }
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const int64_t minor = xMajor ? ady : adx, denominator = 2 * int64_t(steps);
    int64_t offset = 0, remainder = steps;
    for (int s = 0; s < steps; ++s) {
        if (xMajor)
            visit(a.px + s * sx, a.py + int(offset) * sy);
        else
            visit(a.px + int(offset) * sx, a.py + s * sy);
        remainder += 2 * minor;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
    return true;
}

// The pixels of the one-pixel line from (ax, ay) by (dx, dy), its end left out, each to `visit`.
template <class Visit> void LinePixels(int ax, int ay, int dx, int dy, const Visit& visit)
{
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps <= 2) {
        // The first pixel, and for two steps the one straight or diagonally on (else the first
        // again).
        const int on = steps == 2 ? 1 : 0;
        if (steps > 0) {
            visit(ax, ay);
            visit(ax + on * ((dx > 0) - (dx < 0)), ay + on * ((dy > 0) - (dy < 0)));
        }
        return;
    }
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t minor = xMajor ? std::abs(dy) : std::abs(dx), denominator = 2 * int64_t(steps);
    int64_t offset = 0, remainder = steps;
    for (int s = 0; s < steps; ++s) {
        if (xMajor)
            visit(ax + s * sx, ay + int(offset) * sy);
        else
            visit(ax + int(offset) * sx, ay + s * sy);
        remainder += 2 * minor;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
}

// Adds the upper edges [first, last) of one side (0 right, 1 left: each runs up on the right, down
// on the left) to the table, as AddEdge does, for edges whose rows reach the table's. With
// `TurnedOver`, each left edge also gives the right side the edge turned over about the centre's
// column, which runs the other way: its crossings turned over, and the pixels of the line from the
// edge's end back to its start, the start left out, turned over.
template <int Side, bool TurnedOver>
void AddUpperEdges(DiscOutline& outline, int first, int last, RowTable& table)
{
    static_assert(Side == 1 || !TurnedOver);
    const int top = table.Top(), count = table.End() - top, turnX = outline.TurnX();
    int* low = table.LowAt(Side);
    int* high = table.HighAt(Side);
    int* crossing = table.CrossingAt(Side);
    int* rightLow = table.LowAt(0);
    int* rightHigh = table.HighAt(0);
    int* rightCrossing = table.CrossingAt(0);
    const double* xs = outline.Xs();
    const double* ys = outline.Ys();
    const uint8_t* exact = outline.ExactFlags();
    const int* px = outline.Px();
    const int* py = outline.Py();
    const int* rows = outline.Rows();
    const double error = outline.Error();
    auto slot = [top, count](int row) {
        const unsigned at = unsigned(row - top);
        return at < unsigned(count) ? at : unsigned(count);
    };
    auto visit = [&](int column, int row) {
        const unsigned at = slot(row);
        low[at] = std::min(low[at], column);
        high[at] = std::max(high[at], column);
    };
    auto visitTurned = [&](int column, int row) {
        const unsigned at = slot(row);
        rightLow[at] = std::min(rightLow[at], turnX - column);
        rightHigh[at] = std::max(rightHigh[at], turnX - column);
    };
    for (int j = first; j < last; ++j) {
        // The upper end of the edge, whose row is the first it crosses.
        const int p = Side == 1 ? j : j + 1, q = Side == 1 ? j + 1 : j;
        const int reach = std::max(py[p], py[q]) + 1, from = std::max(rows[p], top);
        if (reach < top || std::min(py[p], rows[p]) >= top + count)
            continue;
        if (rows[p] != rows[q]) {
            const int to = std::min(rows[q], top + count);
            double slope = (xs[q] - xs[p]) / (ys[q] - ys[p]);
            // Off the pixel boundaries by more than the error, and so the boundaries turned, which
            // lie 2e-9 apart.
            const double margin = 8 * error * (1 + std::abs(slope)) + 1e-9;
            bool exactEdge = exact[p] && exact[q];
            for (int row = from; row < to; ++row) {
                double at = xs[p] + (double(row) - ys[p]) * slope;
                if (!exactEdge && OffWhole(at) <= margin) {
                    outline.MakeUpperExactBoth(p);
                    outline.MakeUpperExactBoth(q);
                    slope = (xs[q] - xs[p]) / (ys[q] - ys[p]);
                    at = xs[p] + (double(row) - ys[p]) * slope;
                    exactEdge = true;
                }
                const int column = Ceil(at - 1e-9);
                crossing[slot(row)] = column;
                if (TurnedOver)
                    rightCrossing[slot(row)] = turnX + 1 - column;
            }
        }
        const int dx = px[j + 1] - px[j], dy = py[j + 1] - py[j];
        if (TurnedOver && std::max(std::abs(dx), std::abs(dy)) <= 2) {
            // The left side's columns never rise, so the last pixel a row takes is its least, and
            // turned over never fall, so the last is its greatest, the line from the end back to
            // the start taken in their order: its pixel on from the end, then the end.
            const int on = std::max(std::abs(dx), std::abs(dy)) == 2 ? 1 : 0;
            const int sx = on * ((dx > 0) - (dx < 0)), sy = on * ((dy > 0) - (dy < 0));
            auto leftmost = [&](int column, int row) {
                const unsigned at = slot(row);
                low[at] = column;
                high[at] = std::max(high[at], column);
            };
            auto rightmost = [&](int column, int row) {
                const unsigned at = slot(row);
                rightLow[at] = std::min(rightLow[at], turnX - column);
                rightHigh[at] = turnX - column;
            };
            if (dx != 0 || dy != 0) {
                leftmost(px[j], py[j]);
                leftmost(px[j] + sx, py[j] + sy);
                rightmost(px[j + 1] - sx, py[j + 1] - sy);
                rightmost(px[j + 1], py[j + 1]);
            }
            continue;
        }
        LinePixels(px[j], py[j], dx, dy, visit);
        if (TurnedOver)
            LinePixels(px[j + 1], py[j + 1], -dx, -dy, visitTurned);
    }
}

// The first index in [from, to) where `holds`, true up to some index and false from there, is false.
template <class Holds> int FirstFalse(int from, int to, const Holds& holds)
{
    while (from < to) {
        const int middle = from + (to - from) / 2;
        if (holds(middle))
            from = middle + 1;
        else
            to = middle;
    }
    return from;
}

// Stretches of rows [first, last], in order and apart, from ones that may overlap.
std::vector<std::pair<int, int>> Merged(std::vector<std::pair<int, int>> stretches)
{
    std::sort(stretches.begin(), stretches.end());
    std::vector<std::pair<int, int>> merged;
    for (auto [first, last] : stretches) {
        if (first > last)
            continue;
        if (!merged.empty() && first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, last);
        else
            merged.emplace_back(first, last);
    }
    return merged;
}

// The right side's parts of the table's rows near its points made exact, where they are not the
// left side's turned over, gathered again from the right side's edges [0, last) themselves. False
// when a row is crossed twice.
bool GatherNearExact(DiscOutline& outline, int first, int last, RowTable& table)
{
    const int top = table.Top(), count = table.End() - top;
    const int* py = outline.Py();
    const int* rows = outline.Rows();
    std::vector<std::pair<int, int>> marked;
    for (int k : outline.Made()) {
        if (k > last)
            continue;
        int low, high;
        outline.RowsAround(k, low, high);
        marked.emplace_back(std::max(low - 2, top), std::min(high + 2, top + count - 1));
    }
    const std::vector<std::pair<int, int>> stretches = Merged(std::move(marked));
    if (stretches.empty())
        return true;
    std::vector<uint8_t> near(size_t(count), 0);
    for (auto [from, to] : stretches)
        std::memset(near.data() + (from - top), 1, size_t(to - from + 1));
    RowTable direct(top, count, &stretches);
    auto take = [&](int row) { return unsigned(row - top) < unsigned(count) && near[size_t(row - top)]; };
    // The edges are the right side's: their rows fall with their index, so those that reach a
    // stretch of rows are a range of it.
    auto lowOf = [&](int j) { return std::min(std::min(py[j], py[j + 1]), std::min(rows[j], rows[j + 1])); };
    auto highOf = [&](int j) { return std::max(std::max(py[j], py[j + 1]), std::max(rows[j], rows[j + 1])); };
    std::vector<std::pair<int, int>> ranges;
    for (const auto& stretch : stretches) {
        // Named apart: clang's lambdas do not take structured bindings.
        const int row = stretch.first, end = stretch.second;
        ranges.emplace_back(FirstFalse(first, last, [&](int j) { return lowOf(j) > end + 2; }),
            FirstFalse(first, last, [&](int j) { return highOf(j) >= row - 2; }));
    }
    std::sort(ranges.begin(), ranges.end());
    int done = first;
    for (auto [from, to] : ranges) {
        for (int j = std::max(from, done); j < to; ++j) {
            auto exact = [&](Point& a, Point& b) {
                outline.MakeUpperExact(j);
                outline.MakeUpperExact(j + 1);
                a = outline.Upper(j);
                b = outline.Upper(j + 1);
            };
            if (!AddEdge(false, outline.Upper(j), outline.Upper(j + 1), outline.Error(), direct, take, exact))
                return false;
        }
        done = std::max(done, to);
    }
    int* low = table.LowAt(0);
    int* high = table.HighAt(0);
    int* crossing = table.CrossingAt(0);
    const int* directLow = direct.LowAt(0);
    const int* directHigh = direct.HighAt(0);
    const int* directCrossing = direct.CrossingAt(0);
    for (auto [from, to] : stretches) {
        for (int at = from - top; at <= to - top; ++at) {
            low[at] = directLow[at];
            high[at] = directHigh[at];
            crossing[at] = directCrossing[at];
        }
    }
    return true;
}

} // namespace

bool DiscRows(int x, int y, int r, int width, int height, std::vector<FigureRun>& rows)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (r < MinRadius || r > MaxRadius || std::abs(x) > CentreLimit || std::abs(y) > CentreLimit)
        return false;
    if (width == 0 || height == 0) {
        rows.assign(size_t(height), FigureRun { 0, 0 });
        return true;
    }
    // The upper edges [0, n / 2), on the rows of the surface and those the half turn maps onto it:
    // the right side's, then the left side's.
    const int top = std::min(0, (2 * y - 1) - (height - 1)), end = std::max(height, 2 * y);
    // A centre far above or below the surface would make those rows many more than its own.
    if (end - top > 2 * height + 64)
        return false;
    // Mostly no decision lies near a point or crossing, and the upper left quarter gives the rest.
    rows.resize(size_t(height));
    if (QuarterDiscRows(x, y, r, width, height, rows))
        return true;
    rows.assign(size_t(height), FigureRun { 0, 0 });
    DiscOutline outline(x, y, r, top);
    outline.SettleDecisions();
    const int n = outline.Count(), half = outline.Half(), turnX = outline.TurnX(), turnY = outline.TurnY();
    const double error = outline.Error();

    RowTable upper(top, end - top);
    const int* py = outline.Py();
    const int* pointRows = outline.Rows();
    // Each side's points fall or rise row by row (the right side's edges up, the left side's down),
    // so that it crosses a row once.
    const int leftStart = outline.LeftStart(), rightEdges = outline.RightEdges();
    bool monotone = true;
    for (int j = 0; j < rightEdges; ++j)
        monotone &= (py[j + 1] <= py[j]) & (pointRows[j + 1] <= pointRows[j]);
    const int* px = outline.Px();
    for (int j = leftStart; j < half; ++j)
        monotone &= (py[j + 1] >= py[j]) & (pointRows[j + 1] >= pointRows[j]) & (px[j + 1] <= px[j]);
    if (!monotone)
        return false;
    // The left side's edges, and the right side's as those turned over; the edge across the top
    // when it is its own turned over.
    AddUpperEdges<1, true>(outline, leftStart, half, upper);
    if (rightEdges == leftStart && half == 2 * leftStart - 1)
        AddUpperEdges<0, false>(outline, leftStart - 1, leftStart, upper);
    // The right side's rows near points made exact, where its points are not the left side's
    // turned over, gathered from its edges themselves.
    if (!GatherNearExact(outline, 0, rightEdges, upper))
        return false;

    // The lower edges are the upper ones turned, but on the rows near points made exact, where
    // they are gathered from the lower edges themselves.
    std::vector<std::pair<int, int>> marked;
    for (int j : outline.Made()) {
        int low, high;
        outline.RowsAround(j, low, high);
        marked.emplace_back(std::max(turnY - high - 2, 0), std::min(turnY - low + 2, height - 1));
    }
    const std::vector<std::pair<int, int>> stretches = Merged(std::move(marked));
    std::vector<uint8_t> dirty(size_t(height), 0);
    for (auto [from, to] : stretches)
        std::memset(dirty.data() + from, 1, size_t(to - from + 1));
    RowTable lower(0, height, &stretches);
    if (!stretches.empty()) {
        auto dirtyRow = [&](int row) { return unsigned(row) < unsigned(height) && dirty[size_t(row)]; };
        // The upper edges that may reach a stretch of dirty rows turned: on each side the edges'
        // rows fall or rise with their index, so they are a range of it, found by halving.
        std::vector<std::pair<int, int>> ranges;
        auto lowOf = [&](int j) {
            return std::min(std::min(py[j], py[j + 1]), std::min(pointRows[j], pointRows[j + 1]));
        };
        auto highOf = [&](int j) {
            return std::max(std::max(py[j], py[j + 1]), std::max(pointRows[j], pointRows[j + 1]));
        };
        for (auto [row, last] : stretches) {
            const int u0 = turnY - last - 2, u1 = turnY - row + 2;
            ranges.emplace_back(FirstFalse(0, rightEdges, [&](int j) { return lowOf(j) > u1; }),
                FirstFalse(0, rightEdges, [&](int j) { return highOf(j) >= u0; }));
            ranges.emplace_back(FirstFalse(leftStart, half, [&](int j) { return highOf(j) < u0; }),
                FirstFalse(leftStart, half, [&](int j) { return lowOf(j) <= u1; }));
        }
        std::sort(ranges.begin(), ranges.end());
        int done = 0;
        for (auto [first, past] : ranges)
            for (int j = std::max(first, done); j < past; ++j) {
                done = std::max(done, past);
                const int i = j + half;
                const Point a = outline.Lower(i), b = outline.Lower(i + 1);
                const bool left = LeftSide(n, i);
                if (!Monotone(left, a.py, a.row, b.py, b.row))
                    return false;
                auto exact = [&](Point& p, Point& q) {
                    if (!p.exact)
                        p = outline.Exact(i);
                    if (!q.exact)
                        q = outline.Exact((i + 1) % n);
                };
                if (!AddEdge(left, a, b, error, lower, dirtyRow, exact))
                    return false;
            }
    }

    // Each row: the left side's run, the interior's between the sides' crossings and the right
    // side's run, joined. A side's run joins its
    // upper and lower edges', the lower ones the upper ones of the other side turned (a crossing
    // turned lies right of the pixels its turned crossing lies left of).
    const int* upperLow[2] = { upper.Low(0), upper.Low(1) };
    const int* upperHigh[2] = { upper.High(0), upper.High(1) };
    const int* upperCrossing[2] = { upper.Crossing(0), upper.Crossing(1) };
    const int* lowerLow[2] = { lower.Low(0), lower.Low(1) };
    const int* lowerHigh[2] = { lower.High(0), lower.High(1) };
    const int* lowerCrossing[2] = { lower.Crossing(0), lower.Crossing(1) };
    // Rows below the centre whose row turned is above it and neither is near an exact point are
    // that row turned, where the surface is as wide on either side of the centre.
    const bool turnable = turnX + 1 == width;
    for (int row = 0; row < height; ++row) {
        const int turned = turnY - row;
        if (turnable && turned < row && turned >= 0 && !dirty[size_t(row)] && !dirty[size_t(turned)]) {
            const FigureRun from = rows[size_t(turned)];
            if (from.x0 < from.x1)
                rows[size_t(row)] = FigureRun { width - from.x1, width - from.x0 };
            continue;
        }
        int low[2], high[2], crossing[2];
        for (int side = 0; side < 2; ++side) {
            const int from = 1 - side;
            int otherLow, otherHigh, otherCrossing;
            if (dirty[size_t(row)]) {
                otherLow = lowerLow[side][row];
                otherHigh = lowerHigh[side][row];
                otherCrossing = lowerCrossing[side][row];
            } else {
                otherLow = turnX - upperHigh[from][turned];
                otherHigh = turnX - upperLow[from][turned];
                otherCrossing = turnX + 1 - upperCrossing[from][turned];
            }
            low[side] = std::min(upperLow[side][row], otherLow);
            high[side] = std::max(upperHigh[side][row], otherHigh);
            const int mine = upperCrossing[side][row];
            if (IsCrossing(mine) && IsCrossing(otherCrossing))
                return false;
            crossing[side] = IsCrossing(mine) ? mine : otherCrossing;
        }
        const bool inner = IsCrossing(crossing[0]) && IsCrossing(crossing[1]);
        const int c0 = std::min(crossing[0], crossing[1]), c1 = std::max(crossing[0], crossing[1]);
        // Mostly both sides' runs meet the interior's.
        if (inner && c0 < c1 && low[1] <= c1 && high[1] + 1 >= c0 && low[0] <= c1 && high[0] + 1 >= c0) {
            const int x0 = std::max(std::min({ low[1], c0, low[0] }), 0);
            const int x1 = std::min(std::max({ high[1] + 1, c1, high[0] + 1 }), width);
            if (x0 < x1)
                rows[size_t(row)] = FigureRun { x0, x1 };
            continue;
        }
        FigureRun pieces[3];
        int count = 0;
        if (low[1] <= high[1])
            pieces[count++] = FigureRun { low[1], high[1] + 1 };
        if (inner && c0 < c1)
            pieces[count++] = FigureRun { c0, c1 };
        if (low[0] <= high[0])
            pieces[count++] = FigureRun { low[0], high[0] + 1 };
        rows[size_t(row)] = Joined(pieces, count, width);
    }
    return true;
}
