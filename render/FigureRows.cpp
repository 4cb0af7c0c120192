#include "render/FigureRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Past this the raster finds the crossings another way.
constexpr int64_t CoordinateLimit = 1 << 19;

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return q - int64_t((a % b != 0) && ((a < 0) != (b < 0)));
}

// Adds pixels [x0, x1) of a row to its run; false when they neither meet nor touch it.
bool Join(FigureRun& row, int64_t x0, int64_t x1)
{
    if (row.x0 >= row.x1) {
        row = FigureRun { int(x0), int(x1) };
        return true;
    }
    if (x0 > row.x1 || x1 < row.x0)
        return false;
    row.x0 = std::min(row.x0, int(x0));
    row.x1 = std::max(row.x1, int(x1));
    return true;
}

// The pixels of the one-pixel line from a to b, b left out: pixel k of its steps lies k along the
// major axis and (2 k minor + steps) / (2 steps) along the minor one. The pixels [x0, x1) of each
// row of the surface go to add(y, x0, x1), unclipped; false from it stops the line.
template <typename Add> bool LinePixels(POINT a, POINT b, int height, Add&& add)
{
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t adx = std::abs(dx), ady = std::abs(dy), steps = std::max(adx, ady);
    if (steps == 0)
        return true;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // The steps (one a row, or the rows a shallow line passes) whose row lies on the surface.
    auto rowRange = [&](int64_t last, int64_t& first, int64_t& end) {
        first = std::max<int64_t>(sy > 0 ? -int64_t(a.y) : int64_t(a.y) - (height - 1), 0);
        end = std::min<int64_t>(sy > 0 ? (height - 1) - int64_t(a.y) : int64_t(a.y), last);
        return first <= end;
    };
    if (adx < ady) {
        int64_t first, last;
        if (!rowRange(steps - 1, first, last))
            return true;
        const int64_t denominator = 2 * steps, numerator = 2 * first * adx + steps;
        int64_t offset = numerator / denominator, remainder = numerator % denominator;
        for (int64_t k = first; k <= last; ++k) {
            const int64_t x = a.x + offset * sx;
            if (!add(a.y + k * sy, x, x + 1))
                return false;
            remainder += 2 * adx;
            if (remainder >= denominator) {
                remainder -= denominator;
                ++offset;
            }
        }
        return true;
    }
    // Row o holds the pixels from start(o) = ceil((2 o - 1) steps / (2 minor)) (0 for o = 0) to
    // start(o + 1), the last row to the end.
    const int64_t minor = ady;
    const int64_t lastOffset = (2 * (steps - 1) * minor + steps) / (2 * steps);
    int64_t firstOffset, endOffset;
    if (!rowRange(lastOffset, firstOffset, endOffset))
        return true;
    const int64_t denominator = 2 * std::max<int64_t>(minor, 1);
    const int64_t stride = (2 * steps) / denominator, strideRemainder = (2 * steps) % denominator;
    const int64_t numerator = (2 * firstOffset + 1) * steps + denominator - 1;
    int64_t next = numerator / denominator, remainder = numerator % denominator;
    int64_t k0 = firstOffset == 0 ? 0 : ((2 * firstOffset - 1) * steps + denominator - 1) / denominator;
    for (int64_t o = firstOffset; o <= endOffset; ++o) {
        const int64_t k1 = o == lastOffset ? steps : next;
        const int64_t x0 = sx > 0 ? a.x + k0 : a.x - k1 + 1, x1 = sx > 0 ? a.x + k1 : a.x - k0 + 1;
        if (!add(a.y + o * sy, x0, x1))
            return false;
        k0 = next;
        remainder += strideRemainder;
        next += stride;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++next;
        }
    }
    return true;
}

// Each row's pixels of the line, clipped to the surface, join its run.
bool LineRows(POINT a, POINT b, int width, int height, std::vector<FigureRun>& rows)
{
    return LinePixels(a, b, height, [&](int64_t y, int64_t x0, int64_t x1) {
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, width);
        return x0 >= x1 || Join(rows[size_t(y)], x0, x1);
    });
}

// A diamond as the transitions make it: the top and bottom corners on one column, the right and
// left ones on one row, each on its own side of the others.
bool PlainDiamond(const POINT* points, int count)
{
    if (count != 4)
        return false;
    const POINT top = points[0], right = points[1], bottom = points[2], left = points[3];
    return top.x == bottom.x && right.y == left.y && top.y < right.y && right.y < bottom.y && left.x < top.x
        && top.x < right.x;
}

// A plain diamond's rows. On each row the outline's pixels reach at least as far out as the
// interior's crossings, and they touch or overlap: the row is from the outline's first pixel to its
// last, clipped to the surface. Rows start empty as [width, 0).
void DiamondRows(const POINT* points, int width, int height, std::vector<FigureRun>& rows)
{
    rows.assign(size_t(height), FigureRun { width, 0 });
    for (size_t i = 0; i < 4; ++i) {
        LinePixels(points[i], points[(i + 1) % 4], height, [&](int64_t y, int64_t x0, int64_t x1) {
            FigureRun& row = rows[size_t(y)];
            row.x0 = std::min(row.x0, int(std::clamp<int64_t>(x0, 0, width)));
            row.x1 = std::max(row.x1, int(std::clamp<int64_t>(x1, 0, width)));
            return true;
        });
    }
}

} // namespace

bool FigureRows(const POINT* points, int count, int width, int height, std::vector<FigureRun>& rows)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    rows.assign(size_t(height), FigureRun { 0, 0 });
    if (count <= 0 || width == 0 || height == 0)
        return true;
    const size_t n = size_t(count);
    for (size_t i = 0; i < n; ++i)
        if (std::abs(int64_t(points[i].x)) > CoordinateLimit
            || std::abs(int64_t(points[i].y)) > CoordinateLimit)
            return false;
    if (PlainDiamond(points, count)) {
        DiamondRows(points, width, height, rows);
        return true;
    }
    // The interior: on each row, from the ceiling of one edge's crossing to that of the other's,
    // a crossing of an edge from a to b at (a.x dy + (y - a.y) dx) / dy stepped in integers.
    std::vector<uint8_t> crossings(size_t(height), 0);
    for (size_t i = 0; i < n; ++i) {
        POINT a = points[i], b = points[i + 1 < n ? i + 1 : 0];
        if (a.y == b.y)
            continue;
        if (a.y > b.y)
            std::swap(a, b);
        const int64_t from = std::max<int64_t>(a.y, 0), to = std::min<int64_t>(b.y, height);
        if (from >= to)
            continue;
        const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
        const int64_t dxq = FloorDiv(dx, dy), dxr = dx - dxq * dy;
        const int64_t numerator = int64_t(a.x) * dy + (from - a.y) * dx;
        int64_t q = -FloorDiv(-numerator, dy), remainder = q * dy - numerator;
        for (int64_t y = from; y < to; ++y) {
            const int x = int(std::clamp<int64_t>(q, 0, width));
            FigureRun& row = rows[size_t(y)];
            switch (crossings[size_t(y)]++) {
            case 0:
                row = FigureRun { x, x };
                break;
            case 1:
                row = FigureRun { std::min(row.x0, x), std::max(row.x1, x) };
                break;
            default:
                return false;
            }
            const int64_t over = dxr - remainder;
            q += dxq + int64_t(over > 0);
            remainder = over > 0 ? dy - over : -over;
        }
    }
    // The outline: a one-pixel line from each point to the next, the last pixel of each left to
    // the next line; a figure of one point is that pixel.
    bool moves = false;
    for (size_t i = 0; i < n; ++i) {
        const POINT a = points[i], b = points[i + 1 < n ? i + 1 : 0];
        moves |= a.x != b.x || a.y != b.y;
        if (!LineRows(a, b, width, height, rows))
            return false;
    }
    const POINT first = points[0];
    if (!moves && first.x >= 0 && first.x < width && first.y >= 0 && first.y < height)
        return Join(rows[size_t(first.y)], first.x, first.x + 1);
    return true;
}
