#include "platform/raster/StrokeFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

    // A crossing of a row at its first pixel column: pixel x lies inside when the crossings at or
    // left of it sum to a non-zero winding.
    struct Crossing {
        LONG column;
        int direction;
    };

    // Runs of the pixels whose winding is non-zero, from crossings sorted by column.
    void AppendRuns(LONG y, const std::vector<Crossing>& crossings, std::vector<Span>& spans)
    {
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            if (winding != 0 && crossings[i].column < crossings[i + 1].column) {
                if (!spans.empty() && spans.back().y == y && spans.back().x1 == crossings[i].column)
                    spans.back().x1 = crossings[i + 1].column;
                else
                    spans.push_back(Span { y, crossings[i].column, crossings[i + 1].column });
            }
        }
    }

    // Whether the convex part holds every pixel centre of the limit, each farther inside than any
    // rounding of its crossings could take it.
    bool HoldsLimit(const Outline& part, const RECT& limit)
    {
        if (part.size() < 3 || limit.left >= limit.right || limit.top >= limit.bottom)
            return false;
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        double area = 0;
        for (size_t i = 0; i < part.size(); ++i) {
            const PointF& a = part[i];
            const PointF& b = part[(i + 1) % part.size()];
            x0 = std::min(x0, a.x), x1 = std::max(x1, a.x);
            y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
            area += a.x * b.y - b.x * a.y;
        }
        const PointF corners[] = { { double(limit.left), double(limit.top) },
            { double(limit.right - 1), double(limit.top) }, { double(limit.left), double(limit.bottom - 1) },
            { double(limit.right - 1), double(limit.bottom - 1) } };
        // A hundredth of a pixel, and more for coordinates large enough to round that far.
        const double Margin
            = 0.01 + 1e-9 * std::max({ std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1) });
        if (!(x0 + Margin < corners[0].x && corners[3].x < x1 - Margin && y0 + Margin < corners[0].y
                && corners[3].y < y1 - Margin && area != 0))
            return false;
        const double turn = area > 0 ? 1 : -1;
        for (size_t i = 0; i < part.size(); ++i) {
            const PointF& a = part[i];
            const PointF& b = part[(i + 1) % part.size()];
            double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
            if (length == 0)
                continue;
            for (const PointF& c : corners)
                if (!(turn * (dx * (c.y - a.y) - dy * (c.x - a.x)) > Margin * length))
                    return false;
        }
        return true;
    }

} // namespace

Region StrokePartArea(std::span<const Outline> parts, const RECT& limit)
{
    for (const Outline& part : parts)
        if (HoldsLimit(part, limit))
            return Region(limit);
    return Region::FromSpans(StrokePartSpans(parts, limit));
}

std::vector<Span> StrokePartSpans(std::span<const Outline> parts, const RECT& limit)
{
    EdgeRows table;
    std::vector<Span> spans;
    if (!BuildEdgeRows(parts, limit, table))
        return spans;
    const LONG firstRow = table.firstRow;
    const double endRow = table.endRow;
    const double left = double(limit.left), right = double(limit.right);
    std::vector<const PolygonEdge*> active;
    std::vector<Crossing> crossings;
    std::vector<int> windings;
    for (LONG y = firstRow; double(y) < endRow; ++y) {
        double yc = double(y);
        table.Advance(y, active);
        crossings.clear();
        LONG lowest = limit.right, highest = limit.left;
        for (const PolygonEdge* e : active) {
            if (e->yTop > yc)
                continue;
            double x = e->xAtTop + (yc - e->yTop) * e->slope;
            LONG column = LONG(std::clamp(std::ceil(x - 1e-9), left, right));
            crossings.push_back(Crossing { column, e->direction });
            lowest = std::min(lowest, column);
            highest = std::max(highest, column);
        }
        if (crossings.size() < 2)
            continue;
        // Few crossings or a wide row: sorted; many on a narrow row: a winding per column.
        const size_t width = size_t(highest - lowest);
        if (crossings.size() < 32 || width > 8 * crossings.size()) {
            std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& a, const Crossing& b) { return a.column < b.column; });
            AppendRuns(y, crossings, spans);
            continue;
        }
        windings.assign(width + 1, 0);
        for (const Crossing& c : crossings)
            windings[size_t(c.column - lowest)] += c.direction;
        int winding = 0;
        for (size_t i = 0; i < width; ++i) {
            winding += windings[i];
            if (winding == 0)
                continue;
            LONG x = lowest + LONG(i);
            if (!spans.empty() && spans.back().y == y && spans.back().x1 == x)
                ++spans.back().x1;
            else
                spans.push_back(Span { y, x, x + 1 });
        }
    }
    return spans;
}

} // namespace platform
