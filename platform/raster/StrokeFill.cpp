#include "platform/raster/StrokeFill.h"

#include "platform/raster/GdiConstants.h"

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

    // Rows [from, to).
    struct Window {
        LONG from;
        LONG to;
    };

    // An edge of a part, counted on rows [from, to).
    struct RowEdge {
        double yTop;
        double xAtTop;
        double slope; // dx per dy
        int direction;
        LONG from;
        LONG to;
        LONG column; // where it crosses the row last scanned
    };

    // Puts the edges in the order of their columns. They are kept in the last row's order, which
    // few change from a row to the next: each is moved into place, unless so many move that a
    // sort costs less.
    void SortByColumn(std::vector<RowEdge>& edges)
    {
        const size_t n = edges.size();
        size_t moves = 0;
        for (size_t i = 1; i < n; ++i) {
            if (edges[i - 1].column <= edges[i].column)
                continue;
            RowEdge e = edges[i];
            size_t j = i;
            for (; j > 0 && edges[j - 1].column > e.column; --j)
                edges[j] = edges[j - 1];
            edges[j] = e;
            moves += i - j;
            if (moves > 8 * n + 64) {
                std::sort(edges.begin(), edges.end(),
                    [](const RowEdge& a, const RowEdge& b) { return a.column < b.column; });
                return;
            }
        }
    }

    // The sides of a convex core, each as a point on it and its unit normal into the core; none
    // when the core has no area.
    struct CoreSides {
        struct Side {
            PointF at;
            PointF inward;
        };
        std::vector<Side> sides;
        double margin = 0;

        explicit CoreSides(const Outline& core)
        {
            double area = 0, extent = 0;
            for (size_t i = 0; i < core.size(); ++i) {
                const PointF& a = core[i];
                const PointF& b = core[(i + 1) % core.size()];
                area += a.x * b.y - b.x * a.y;
                extent = std::max({ extent, std::abs(a.x), std::abs(a.y) });
            }
            if (core.size() < 3 || !(area != 0))
                return;
            // Far more than any rounding of a crossing.
            margin = 1e-3 + 1e-9 * extent;
            const double turn = area > 0 ? 1 : -1;
            for (size_t k = 0; k < core.size(); ++k) {
                const PointF& c = core[k];
                const PointF& d = core[(k + 1) % core.size()];
                const double ex = d.x - c.x, ey = d.y - c.y, length = std::hypot(ex, ey);
                if (length > 0)
                    sides.push_back(Side { c, PointF { -turn * ey / length, turn * ex / length } });
            }
        }
    };

    // The rows within [top, bottom), as sorted disjoint windows, on which some point of `part`
    // lies outside the convex core or less than a margin inside it, with a row more on either side:
    // on every other row the part's pixels are the core's.
    void OutsideRows(
        const Outline& part, const CoreSides& core, LONG top, LONG bottom, std::vector<Window>& rows)
    {
        rows.clear();
        if (core.sides.empty()) {
            rows.push_back(Window { top, bottom });
            return;
        }
        const double margin = core.margin;
        const size_t n = part.size();
        // A circle around the part: sides it lies far inside of need no look at its points.
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (const PointF& p : part)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        // A part on fewer rows than the core has sides costs less scanned on all of them.
        if (std::min(y1, double(bottom)) - std::max(y0, double(top)) < double(core.sides.size())) {
            rows.push_back(Window { top, bottom });
            return;
        }
        const PointF centre { (x0 + x1) / 2, (y0 + y1) / 2 };
        double round = 0;
        for (const PointF& p : part)
            round = std::max(round, std::hypot(p.x - centre.x, p.y - centre.y));
        round = round * (1 + 1e-9) + margin;
        // A part that fills most of that circle (a disc) is taken as the circle: where it comes
        // near a side is found from the circle alone.
        double area = 0;
        for (size_t i = 0; i < n; ++i) {
            const PointF& a = part[i];
            const PointF& b = part[i + 1 < n ? i + 1 : 0];
            area += (a.x - centre.x) * (b.y - centre.y) - (b.x - centre.x) * (a.y - centre.y);
        }
        constexpr double Pi = 3.14159265358979323846;
        const bool circle = n > 16 && std::abs(area) / 2 >= 0.9 * Pi * round * round;
        for (const CoreSides::Side& side : core.sides) {
            auto inside = [&](const PointF& p) {
                return side.inward.x * (p.x - side.at.x) + side.inward.y * (p.y - side.at.y);
            };
            // The circle comes no nearer the side than `e` past the margin.
            const double e = inside(centre) - round - margin;
            if (e >= 0)
                continue;
            double low = HUGE_VAL, high = -HUGE_VAL;
            if (circle) {
                // The circle's segment beyond the chord `reach` from its centre towards the side.
                const double reach = e + round, u = side.inward.y;
                if (reach <= -round)
                    low = centre.y - round, high = centre.y + round;
                else {
                    const double h = std::sqrt(std::max(0.0, round * round - reach * reach));
                    const double mid = centre.y - reach * u;
                    low = mid - h * std::abs(side.inward.x), high = mid + h * std::abs(side.inward.x);
                    if (round * u > reach)
                        low = centre.y - round;
                    if (-round * u > reach)
                        high = centre.y + round;
                }
            }
            for (size_t i = 0; i < (circle ? 0 : n); ++i) {
                const PointF& p = part[i];
                const PointF& q = part[i + 1 < n ? i + 1 : 0];
                const double dp = inside(p), dq = inside(q);
                const bool pNear = !(dp >= margin), qNear = !(dq >= margin);
                if (pNear)
                    low = std::min(low, p.y), high = std::max(high, p.y);
                // Where the edge leaves the near side; all of its rows when that cannot be told.
                if (pNear != qNear) {
                    const double y = p.y + (q.y - p.y) * ((margin - dp) / (dq - dp));
                    if (std::isfinite(y) && y >= std::min(p.y, q.y) && y <= std::max(p.y, q.y))
                        low = std::min(low, y), high = std::max(high, y);
                    else
                        low = std::min({ low, p.y, q.y }), high = std::max({ high, p.y, q.y });
                }
            }
            if (!(low <= high))
                continue;
            const double from = std::max(std::floor(low) - 1, double(top));
            const double to = std::min(std::ceil(high) + 2, double(bottom));
            if (from < to)
                rows.push_back(Window { LONG(from), LONG(to) });
        }
        std::sort(rows.begin(), rows.end(), [](const Window& a, const Window& b) { return a.from < b.from; });
        size_t merged = 0;
        for (const Window& w : rows) {
            if (merged > 0 && w.from <= rows[merged - 1].to)
                rows[merged - 1].to = std::max(rows[merged - 1].to, w.to);
            else
                rows[merged++] = w;
        }
        rows.resize(merged);
    }

    // The rows on which the convex part holds every pixel centre of the limit's width, farther
    // inside than any rounding could take them, as a window (empty when there are none).
    Window FullRows(const Outline& part, const RECT& limit)
    {
        const size_t n = part.size();
        double extent = 0, x0 = HUGE_VAL, x1 = -HUGE_VAL;
        for (const PointF& p : part) {
            extent = std::max({ extent, std::abs(p.x), std::abs(p.y) });
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        }
        const double margin = 0.01 + 1e-9 * extent;
        if (!(x0 < double(limit.left) - margin && x1 > double(limit.right - 1) + margin))
            return Window { 0, 0 };
        // Where the part crosses the columns of the limit's first and last pixels.
        double low = -HUGE_VAL, high = HUGE_VAL;
        for (double x : { double(limit.left) - margin, double(limit.right - 1) + margin }) {
            double top = HUGE_VAL, bottom = -HUGE_VAL;
            for (size_t i = 0; i < n; ++i) {
                const PointF& a = part[i];
                const PointF& b = part[i + 1 < n ? i + 1 : 0];
                if ((a.x < x) == (b.x < x))
                    continue;
                const double y = a.y + (b.y - a.y) * ((x - a.x) / (b.x - a.x));
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
            low = std::max(low, top), high = std::min(high, bottom);
        }
        if (!(low + margin < high - margin))
            return Window { 0, 0 };
        const double from = std::ceil(low + margin), to = std::floor(high - margin) + 1;
        if (!(from < to) || from < -2e9 || to > 2e9)
            return Window { 0, 0 };
        return Window { LONG(from), LONG(to) };
    }

    // The windows less the rows of `full` (sorted and disjoint), appended to `out`.
    void Without(std::span<const Window> windows, const std::vector<Window>& full, std::vector<Window>& out)
    {
        for (Window w : windows) {
            auto f = std::lower_bound(
                full.begin(), full.end(), w.from, [](const Window& a, LONG y) { return a.to <= y; });
            for (; f != full.end() && f->from < w.to && w.from < w.to; ++f) {
                if (f->from > w.from)
                    out.push_back(Window { w.from, f->from });
                w.from = std::max(w.from, f->to);
            }
            if (w.from < w.to)
                out.push_back(w);
        }
    }

} // namespace

bool StrokePartHoldsLimit(const Outline& part, const RECT& limit)
{
    if (part.size() < 3 || limit.left >= limit.right || limit.top >= limit.bottom)
        return false;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    double area = 0;
    // The point nearest the limit's middle: a part that does not hold the limit most likely shows
    // it on the sides there, so they are looked at first.
    const double mx = (double(limit.left) + double(limit.right)) / 2,
                 my = (double(limit.top) + double(limit.bottom)) / 2;
    double nearest = HUGE_VAL;
    size_t near = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        const PointF& a = part[i];
        const PointF& b = part[i + 1 < part.size() ? i + 1 : 0];
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x);
        y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
        area += a.x * b.y - b.x * a.y;
        const double d = (a.x - mx) * (a.x - mx) + (a.y - my) * (a.y - my);
        if (d < nearest)
            nearest = d, near = i;
    }
    const PointF corners[] = { { double(limit.left), double(limit.top) },
        { double(limit.right - 1), double(limit.top) }, { double(limit.left), double(limit.bottom - 1) },
        { double(limit.right - 1), double(limit.bottom - 1) } };
    // A hundredth of a pixel, and more for coordinates large enough to round that far.
    const double Margin = 0.01 + 1e-9 * std::max({ std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1) });
    if (!(x0 + Margin < corners[0].x && corners[3].x < x1 - Margin && y0 + Margin < corners[0].y
            && corners[3].y < y1 - Margin && area != 0))
        return false;
    const double turn = area > 0 ? 1 : -1;
    const size_t n = part.size();
    for (size_t k = 0, i = near > 0 ? near - 1 : n - 1; k < n; ++k, i = i + 1 < n ? i + 1 : 0) {
        const PointF& a = part[i];
        const PointF& b = part[i + 1 < n ? i + 1 : 0];
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (dx == 0 && dy == 0)
            continue;
        // The edge's length lies between the larger of |dx| and |dy| and their sum: only a corner
        // between the two bounds needs it.
        const double most = Margin * (std::abs(dx) + std::abs(dy)) * (1 + 1e-12);
        const double least = Margin * std::max(std::abs(dx), std::abs(dy)) * (1 - 1e-12);
        double length = -1;
        for (const PointF& c : corners) {
            const double inside = turn * (dx * (c.y - a.y) - dy * (c.x - a.x));
            if (inside > most)
                continue;
            if (!(inside > least))
                return false;
            if (length < 0)
                length = std::hypot(dx, dy);
            if (!(inside > Margin * length))
                return false;
        }
    }
    return true;
}

Region StrokePartArea(
    std::span<const Outline> parts, const RECT& limit, std::span<const CoveredParts> covered)
{
    for (const Outline& part : parts)
        if (StrokePartHoldsLimit(part, limit))
            return Region(limit);
    for (const CoveredParts& group : covered)
        if (StrokePartHoldsLimit(group.core, limit))
            return Region(limit);
    // Few parts over many rows: a band at a time, as polygon regions are made, so that rows where
    // no edge starts, ends or moves cost one row's work.
    constexpr size_t FewEdges = 1024;
    constexpr double ManyRows = 2048;
    size_t edges = 0;
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const Outline& part : parts) {
        edges += part.size();
        for (const PointF& p : part)
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    if (covered.empty() && edges <= FewEdges
        && std::min(bottom, double(limit.bottom)) - std::max(top, double(limit.top)) > ManyRows)
        return PolygonRegion(parts, WINDING, limit);
    return Region::FromSpans(StrokePartSpans(parts, limit, covered));
}

std::vector<Span> StrokePartSpans(
    std::span<const Outline> parts, const RECT& limit, std::span<const CoveredParts> covered)
{
    std::vector<Span> spans;
    // The rows of the non-horizontal edges inside the limit, as the polygon fill takes them.
    double minY = HUGE_VAL, maxY = -HUGE_VAL;
    bool any = false;
    for (const Outline& part : parts)
        for (size_t i = 0; i < part.size(); ++i) {
            const PointF& a = part[i];
            const PointF& b = part[i + 1 < part.size() ? i + 1 : 0];
            if (a.y == b.y)
                continue;
            any = true;
            minY = std::min(minY, std::min(a.y, b.y));
            maxY = std::max(maxY, std::max(a.y, b.y));
        }
    if (!any)
        return spans;
    const LONG firstRow = std::max<LONG>(limit.top, LONG(std::ceil(std::max(minY, -1e9))));
    const double endRow = std::min(maxY, double(limit.bottom));
    if (!(double(firstRow) < endRow))
        return spans;
    const LONG rowEnd = LONG(std::ceil(endRow));

    // Rows on which one convex part holds the limit's whole width: they are whole, and no edge is
    // counted on them.
    std::vector<Window> full;
    for (const Outline& part : parts) {
        Window w = FullRows(part, limit);
        w.from = std::max(w.from, firstRow), w.to = std::min(w.to, rowEnd);
        if (w.from < w.to)
            full.push_back(w);
    }
    std::sort(full.begin(), full.end(), [](const Window& a, const Window& b) { return a.from < b.from; });
    {
        size_t merged = 0;
        for (const Window& w : full) {
            if (merged > 0 && w.from <= full[merged - 1].to)
                full[merged - 1].to = std::max(full[merged - 1].to, w.to);
            else
                full[merged++] = w;
        }
        full.resize(merged);
    }

    // Every part on all rows, but those under a core only where they reach out of it.
    std::vector<uint32_t> windowStart(parts.size() + 1);
    std::vector<Window> partWindows;
    std::vector<Window> rows;
    {
        std::vector<CoreSides> cores;
        cores.reserve(covered.size());
        for (const CoveredParts& group : covered)
            cores.emplace_back(group.core);
        std::vector<const CoreSides*> groupOf(parts.size(), nullptr);
        for (size_t g = 0; g < covered.size(); ++g)
            for (size_t i = covered[g].first; i < std::min(covered[g].end, parts.size()); ++i)
                groupOf[i] = &cores[g];
        for (size_t i = 0; i < parts.size(); ++i) {
            windowStart[i] = uint32_t(partWindows.size());
            if (!groupOf[i]) {
                const Window all[] = { Window { firstRow, rowEnd } };
                Without(all, full, partWindows);
                continue;
            }
            OutsideRows(parts[i], *groupOf[i], firstRow, rowEnd, rows);
            Without(rows, full, partWindows);
        }
        windowStart[parts.size()] = uint32_t(partWindows.size());
    }
    std::vector<RowEdge> edges;
    auto addEdges = [&](const Outline& part, std::span<const Window> on) {
        const size_t n = part.size();
        for (size_t i = 0; i < n; ++i) {
            PointF a = part[i], b = part[i + 1 < n ? i + 1 : 0];
            if (a.y == b.y)
                continue;
            int direction = b.y > a.y ? 1 : -1;
            if (a.y > b.y)
                std::swap(a, b);
            const double top = std::ceil(std::max(a.y, double(firstRow)));
            const double bottom = b.y < double(rowEnd) ? std::ceil(b.y) : double(rowEnd);
            for (const Window& w : on) {
                const double from = std::max(top, double(w.from)), to = std::min(bottom, double(w.to));
                if (from < to)
                    edges.push_back(
                        RowEdge { a.y, a.x, (b.x - a.x) / (b.y - a.y), direction, LONG(from), LONG(to), 0 });
            }
        }
    };
    for (size_t i = 0; i < parts.size(); ++i)
        addEdges(parts[i],
            std::span<const Window>(
                partWindows.data() + windowStart[i], windowStart[i + 1] - windowStart[i]));
    std::vector<Window> whole;
    {
        const Window all[] = { Window { firstRow, rowEnd } };
        Without(all, full, whole);
    }
    for (const CoveredParts& group : covered)
        addEdges(group.core, whole);

    // Edges by the row where they start: counted into place, no sort.
    const size_t count = size_t(rowEnd - firstRow);
    std::vector<uint32_t> start(count + 1, 0);
    for (const RowEdge& e : edges)
        ++start[size_t(e.from - firstRow) + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<RowEdge> byRow(edges.size());
    {
        std::vector<uint32_t> at(start.begin(), start.end() - 1);
        for (const RowEdge& e : edges)
            byRow[at[size_t(e.from - firstRow)]++] = e;
    }
    edges = {};

    const double left = double(limit.left), right = double(limit.right);
    std::vector<RowEdge> active;
    std::vector<Crossing> crossings;
    std::vector<int> windings;
    auto nextFull = full.begin();
    for (LONG y = firstRow; y < rowEnd; ++y) {
        const size_t row = size_t(y - firstRow);
        active.insert(active.end(), byRow.begin() + start[row], byRow.begin() + start[row + 1]);
        while (nextFull != full.end() && nextFull->to <= y)
            ++nextFull;
        if (nextFull != full.end() && nextFull->from <= y) {
            // No edge is counted here: those that began are done by the row's end.
            if (limit.left < limit.right)
                spans.push_back(Span { y, limit.left, limit.right });
            continue;
        }
        const double yc = double(y);
        LONG lowest = limit.right, highest = limit.left;
        size_t kept = 0;
        for (size_t i = 0; i < active.size(); ++i) {
            RowEdge e = active[i];
            if (e.to <= y)
                continue;
            double x = e.xAtTop + (yc - e.yTop) * e.slope;
            e.column = LONG(std::clamp(std::ceil(x - 1e-9), left, right));
            lowest = std::min(lowest, e.column);
            highest = std::max(highest, e.column);
            active[kept++] = e;
        }
        active.resize(kept);
        if (active.size() < 2)
            continue;
        // Few crossings or a wide row: sorted; many on a narrow row: a winding per column.
        const size_t width = size_t(highest - lowest);
        if (active.size() < 32 || width > 8 * active.size()) {
            SortByColumn(active);
            crossings.clear();
            for (const RowEdge& e : active)
                crossings.push_back(Crossing { e.column, e.direction });
            AppendRuns(y, crossings, spans);
            continue;
        }
        windings.assign(width + 1, 0);
        for (const RowEdge& e : active)
            windings[size_t(e.column - lowest)] += e.direction;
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
