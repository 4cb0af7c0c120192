#include "platform/raster/PolygonFill.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/Region.h"

namespace platform {

namespace {

    struct Edge {
        double yTop;
        double yBottom;
        double xAtTop;
        double slope; // dx per dy
        int direction;
    };

    struct Crossing {
        double x;
        int direction;
    };

} // namespace

std::vector<Span> PolygonSpans(std::span<const Outline> outlines, int fillMode, const RECT& limit)
{
    std::vector<Edge> edges;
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
            edges.push_back(Edge { a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), direction });
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, b.y);
        }
    }
    std::vector<Span> spans;
    if (edges.empty())
        return spans;
    LONG firstRow = std::max<LONG>(limit.top, LONG(std::ceil(std::max(minY, -1e9))));
    double endRow = std::min(maxY, double(limit.bottom));
    if (!(double(firstRow) < endRow))
        return spans;
    // Edges by the row where they start to cross: counted into place, no sort.
    const LONG rows = LONG(std::ceil(endRow)) - firstRow;
    std::vector<uint32_t> start(size_t(rows) + 1, 0);
    std::vector<LONG> startRow(edges.size());
    for (size_t e = 0; e < edges.size(); ++e) {
        double top = std::ceil(std::max(edges[e].yTop, double(firstRow)));
        startRow[e] = double(top) < endRow ? LONG(top) - firstRow : rows;
        if (startRow[e] < rows)
            ++start[size_t(startRow[e]) + 1];
    }
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<const Edge*> byRow(start.back());
    {
        std::vector<uint32_t> at(start.begin(), start.end() - 1);
        for (size_t e = 0; e < edges.size(); ++e)
            if (startRow[e] < rows)
                byRow[at[size_t(startRow[e])]++] = &edges[e];
    }
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    for (LONG y = firstRow; double(y) < endRow; ++y) {
        double yc = double(y);
        const size_t row = size_t(y - firstRow);
        for (uint32_t i = start[row]; i < start[row + 1]; ++i)
            active.push_back(byRow[i]);
        active.erase(
            std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->yBottom <= yc; }),
            active.end());
        crossings.clear();
        for (const Edge* e : active)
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
