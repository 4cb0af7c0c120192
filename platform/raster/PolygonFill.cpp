#include "platform/raster/PolygonFill.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/Region.h"

namespace platform {

namespace {

    struct Crossing {
        double x;
        int direction;
    };

} // namespace

bool BuildEdgeRows(std::span<const Outline> outlines, const RECT& limit, EdgeRows& rows)
{
    std::vector<PolygonEdge>& edges = rows.edges;
    edges.clear();
    size_t points = 0;
    for (const Outline& outline : outlines)
        points += outline.size();
    edges.reserve(points);
    double minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (const Outline& outline : outlines) {
        size_t n = outline.size();
        for (size_t i = 0; i < n; ++i) {
            PointF a = outline[i], b = outline[(i + 1) % n];
            if (a.y == b.y)
                continue;
            int direction = b.y > a.y ? 1 : -1;
            if (a.y > b.y)
                std::swap(a, b);
            edges.push_back(PolygonEdge { a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), direction });
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, b.y);
        }
    }
    if (edges.empty())
        return false;
    const LONG firstRow = std::max<LONG>(limit.top, LONG(std::ceil(std::max(minY, -1e9))));
    const double endRow = std::min(maxY, double(limit.bottom));
    if (!(double(firstRow) < endRow))
        return false;
    rows.firstRow = firstRow;
    rows.endRow = endRow;
    // Edges by the row where they start to cross: counted into place, no sort.
    const LONG count = LONG(std::ceil(endRow)) - firstRow;
    std::vector<uint32_t>& start = rows.start;
    start.assign(size_t(count) + 1, 0);
    std::vector<LONG> startRow(edges.size());
    for (size_t e = 0; e < edges.size(); ++e) {
        double top = std::ceil(std::max(edges[e].yTop, double(firstRow)));
        startRow[e] = double(top) < endRow ? LONG(top) - firstRow : count;
        if (startRow[e] < count)
            ++start[size_t(startRow[e]) + 1];
    }
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    rows.byRow.assign(start.back(), nullptr);
    std::vector<uint32_t> at(start.begin(), start.end() - 1);
    for (size_t e = 0; e < edges.size(); ++e)
        if (startRow[e] < count)
            rows.byRow[at[size_t(startRow[e])]++] = &edges[e];
    return true;
}

void EdgeRows::Advance(LONG y, std::vector<const PolygonEdge*>& active) const
{
    const size_t row = size_t(y - firstRow);
    for (uint32_t i = start[row]; i < start[row + 1]; ++i)
        active.push_back(byRow[i]);
    const double yc = double(y);
    active.erase(
        std::remove_if(active.begin(), active.end(), [&](const PolygonEdge* e) { return e->yBottom <= yc; }),
        active.end());
}

std::vector<Span> PolygonSpans(std::span<const Outline> outlines, int fillMode, const RECT& limit)
{
    EdgeRows table;
    std::vector<Span> spans;
    if (!BuildEdgeRows(outlines, limit, table))
        return spans;
    const LONG firstRow = table.firstRow;
    const double endRow = table.endRow;
    std::vector<const PolygonEdge*> active;
    std::vector<Crossing> crossings;
    for (LONG y = firstRow; double(y) < endRow; ++y) {
        double yc = double(y);
        table.Advance(y, active);
        crossings.clear();
        for (const PolygonEdge* e : active)
            if (e->yTop <= yc)
                crossings.push_back(Crossing { e->xAtTop + (yc - e->yTop) * e->slope, e->direction });
        std::sort(crossings.begin(), crossings.end(),
            [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += fillMode == WINDING ? crossings[i].direction : 1;
            bool inside = fillMode == WINDING ? winding != 0 : (winding & 1);
            if (!inside)
                continue;
            LONG x0
                = LONG(std::clamp(std::ceil(crossings[i].x - 1e-9), double(limit.left), double(limit.right)));
            LONG x1 = LONG(
                std::clamp(std::ceil(crossings[i + 1].x - 1e-9), double(limit.left), double(limit.right)));
            if (x0 < x1)
                spans.push_back(Span { y, x0, x1 });
        }
    }
    return spans;
}

} // namespace platform
