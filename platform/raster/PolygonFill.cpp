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

    // The pixel where an edge's crossing of row yc starts to count, within the limit's columns.
    LONG CrossingColumn(double x, const RECT& limit)
    {
        return LONG(std::clamp(std::ceil(x - 1e-9), double(limit.left), double(limit.right)));
    }

    double CrossingX(const PolygonEdge& e, double yc)
    {
        return e.xAtTop + (yc - e.yTop) * e.slope;
    }

    // The runs [x0, x1) of row yc inside the edges by the fill rule, left to right.
    template <class Emit>
    void RowRuns(const std::vector<const PolygonEdge*>& active, double yc, int fillMode, const RECT& limit,
        std::vector<Crossing>& crossings, Emit&& emit)
    {
        crossings.clear();
        for (const PolygonEdge* e : active)
            if (e->yTop <= yc)
                crossings.push_back(Crossing { CrossingX(*e, yc), e->direction });
        std::sort(crossings.begin(), crossings.end(),
            [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += fillMode == WINDING ? crossings[i].direction : 1;
            bool inside = fillMode == WINDING ? winding != 0 : (winding & 1);
            if (!inside)
                continue;
            LONG x0 = CrossingColumn(crossings[i].x, limit);
            LONG x1 = CrossingColumn(crossings[i + 1].x, limit);
            if (x0 < x1)
                emit(x0, x1);
        }
    }

    // The non-horizontal edges of the outlines and the rows they reach: false when there are none
    // inside the limit. endRow is where the rows stop (not an integer when the figure ends
    // inside a row).
    bool CollectEdges(std::span<const Outline> outlines, const RECT& limit, std::vector<PolygonEdge>& edges,
        LONG& firstRow, double& endRow)
    {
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
        firstRow = std::max<LONG>(limit.top, LONG(std::ceil(std::max(minY, -1e9))));
        endRow = std::min(maxY, double(limit.bottom));
        return double(firstRow) < endRow;
    }

    // The row at which an edge first counts, at or after firstRow.
    double StartRow(const PolygonEdge& e, LONG firstRow)
    {
        return std::ceil(std::max(e.yTop, double(firstRow)));
    }

    // An edge crossing the rows of a band: the first row it no longer crosses, and the first row
    // after the band's top where its column differs from the top's.
    struct BandEdge {
        const PolygonEdge* edge;
        LONG end;
        LONG change;
    };

    // The first row after y and before end whose column differs from row y's, or end. Down an edge
    // the column only grows or only shrinks, so steps doubling and then halving find it.
    LONG NextChange(const PolygonEdge& e, LONG y, LONG end, const RECT& limit)
    {
        const LONG column = CrossingColumn(CrossingX(e, double(y)), limit);
        auto differs
            = [&](int64_t row) { return CrossingColumn(CrossingX(e, double(row)), limit) != column; };
        int64_t same = y, other = end;
        for (int64_t step = 1; same + step < end; step *= 2) {
            if (differs(same + step)) {
                other = same + step;
                break;
            }
            same += step;
        }
        while (other - same > 1) {
            int64_t middle = same + (other - same) / 2;
            (differs(middle) ? other : same) = middle;
        }
        return LONG(other);
    }

} // namespace

bool BuildEdgeRows(std::span<const Outline> outlines, const RECT& limit, EdgeRows& rows)
{
    std::vector<PolygonEdge>& edges = rows.edges;
    LONG firstRow = 0;
    double endRow = 0;
    if (!CollectEdges(outlines, limit, edges, firstRow, endRow))
        return false;
    rows.firstRow = firstRow;
    rows.endRow = endRow;
    // Edges by the row where they start to cross: counted into place, no sort.
    const LONG count = LONG(std::ceil(endRow)) - firstRow;
    std::vector<uint32_t>& start = rows.start;
    start.assign(size_t(count) + 1, 0);
    std::vector<LONG> startRow(edges.size());
    for (size_t e = 0; e < edges.size(); ++e) {
        double top = StartRow(edges[e], firstRow);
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
        table.Advance(y, active);
        RowRuns(active, double(y), fillMode, limit, crossings, [&](LONG x0, LONG x1) {
            spans.push_back(Span { y, x0, x1 });
        });
    }
    return spans;
}

Region PolygonRegion(std::span<const Outline> outlines, int fillMode, const RECT& limit)
{
    Region region;
    std::vector<PolygonEdge> edges;
    LONG firstRow = 0;
    double endRow = 0;
    if (!CollectEdges(outlines, limit, edges, firstRow, endRow))
        return region;
    const LONG rowEnd = LONG(std::ceil(endRow));
    // The edges that cross a row, by the row they start at (an edge without a number is left out).
    std::vector<BandEdge> pending;
    for (const PolygonEdge& e : edges) {
        double top = StartRow(e, firstRow), bottom = std::min(std::ceil(e.yBottom), double(rowEnd));
        if (top < bottom && std::isfinite(e.xAtTop) && std::isfinite(e.slope))
            pending.push_back(BandEdge { &e, LONG(bottom), LONG(top) });
    }
    std::sort(pending.begin(), pending.end(),
        [](const BandEdge& a, const BandEdge& b) { return a.change < b.change; });
    std::vector<BandEdge> active;
    std::vector<const PolygonEdge*> crossing;
    std::vector<Crossing> crossings;
    std::vector<LONG> xs;
    size_t next = 0;
    LONG y = pending.empty() ? rowEnd : pending[0].change;
    while (y < rowEnd) {
        for (; next < pending.size() && pending[next].change == y; ++next)
            active.push_back(pending[next]);
        std::erase_if(active, [&](const BandEdge& b) { return b.end <= y; });
        if (active.empty()) {
            if (next == pending.size())
                break;
            y = pending[next].change;
            continue;
        }
        // The band goes on while no edge starts, ends or changes its column.
        LONG bottom = next < pending.size() ? pending[next].change : rowEnd;
        crossing.clear();
        for (BandEdge& b : active) {
            if (b.change <= y)
                b.change = NextChange(*b.edge, y, b.end, limit);
            bottom = std::min(bottom, b.change);
            crossing.push_back(b.edge);
        }
        xs.clear();
        RowRuns(crossing, double(y), fillMode, limit, crossings, [&](LONG x0, LONG x1) {
            if (!xs.empty() && x0 <= xs.back())
                xs.back() = std::max(xs.back(), x1);
            else {
                xs.push_back(x0);
                xs.push_back(x1);
            }
        });
        region.AppendBand(y, bottom, std::vector<LONG>(xs));
        y = bottom;
    }
    return region;
}

} // namespace platform
