#include "platform/raster/WideStroke.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/raster/StrokeCores.h"

namespace platform {

namespace {

    constexpr double Pi = 3.14159265358979323846;

    // Points on a disc of the pen's width: four per pixel of width for the widths drawings use, and
    // for wider pens enough that the polygon stays within a fraction of a pixel of the circle.
    int DiscPoints(double width)
    {
        constexpr double ExactUpTo = 256;
        if (width <= ExactUpTo)
            return std::max(8, int(width) * 4);
        return int(std::clamp(std::ceil(2 * Pi * std::sqrt(width / 2)), 4 * ExactUpTo, 4096.0));
    }

    // A disc of `width` around p; even widths lean up and left by half a pixel so that the disc is
    // exactly `width` pixels across.
    Outline Disc(PointF p, double width, int n)
    {
        double shift = std::fmod(width, 2) == 0 ? -0.5 : 0.0;
        double r = width / 2.0;
        Outline disc;
        disc.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            double t = 2 * Pi * i / n;
            disc.push_back(PointF { p.x + shift + r * std::cos(t), p.y + shift + r * std::sin(t) });
        }
        return disc;
    }

    // The band of `width` along a to b, turned the way the discs turn so that the winding rule
    // fills the union of every part.
    Outline Band(PointF a, PointF b, double width)
    {
        double dx = b.x - a.x, dy = b.y - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        double shift = std::fmod(width, 2) == 0 ? -0.5 : 0.0;
        double nx = -dy / length * width / 2.0, ny = dx / length * width / 2.0;
        return Outline { PointF { a.x + shift - nx, a.y + shift - ny },
            PointF { b.x + shift - nx, b.y + shift - ny }, PointF { b.x + shift + nx, b.y + shift + ny },
            PointF { a.x + shift + nx, a.y + shift + ny } };
    }

    // A width past which the disc around `from` already covers every corner of `limit`: a wider pen
    // paints nothing more there.
    double CoveringWidth(PointF from, const RECT& limit)
    {
        double far = 0;
        for (double x : { double(limit.left), double(limit.right) })
            for (double y : { double(limit.top), double(limit.bottom) })
                far = std::max(far, std::hypot(x - from.x, y - from.y));
        return 2 * (far * 1.01 + 4);
    }

    // Whether a part lying within `reach` of the points a and b can reach `limit`.
    bool NearLimit(PointF a, PointF b, double reach, const RECT& limit)
    {
        return std::max(a.x, b.x) + reach >= limit.left && std::min(a.x, b.x) - reach <= limit.right
            && std::max(a.y, b.y) + reach >= limit.top && std::min(a.y, b.y) - reach <= limit.bottom;
    }

    // The part of the disc of `width` around p between the angles `from` and `from + sweep` (sweep
    // at most a turn), with p itself: the disc's own points between them and the two ends exactly.
    Outline Sector(PointF p, double width, int n, double from, double sweep)
    {
        double shift = std::fmod(width, 2) == 0 ? -0.5 : 0.0;
        double r = width / 2.0;
        auto at = [&](double t) {
            return PointF { p.x + shift + r * std::cos(t), p.y + shift + r * std::sin(t) };
        };
        Outline sector { PointF { p.x + shift, p.y + shift }, at(from) };
        double step = 2 * Pi / n;
        for (double k = std::floor(from / step) + 1; k * step < from + sweep; ++k)
            sector.push_back(at(k * step));
        sector.push_back(at(from + sweep));
        return sector;
    }

    // The joins of a wide stroke along `points` (no two in a row the same): a whole disc at an open
    // path's ends, and at every other vertex only the sector on the outside of its turn, between the
    // two bands' ends (the rest of its disc lies inside the bands and the sectors beside it), so a
    // curve of many short segments costs one disc in all rather than one per vertex.
    // Each part's key is `at` of its vertex.
    void WideJoins(const std::vector<PointF>& points, const std::vector<size_t>& at, bool closed,
        double width, int n, double reach, const RECT& limit, std::vector<Outline>& parts,
        std::vector<size_t>& keys)
    {
        size_t count = points.size();
        for (size_t i = 0; i < count; ++i) {
            const PointF& p = points[i];
            if (!NearLimit(p, p, reach, limit))
                continue;
            if (count < 2 || (!closed && (i == 0 || i + 1 == count))) {
                parts.push_back(Disc(p, width, n));
                keys.push_back(at[i]);
                continue;
            }
            const PointF& before = points[(i + count - 1) % count];
            const PointF& after = points[(i + 1) % count];
            double in = std::atan2(p.y - before.y, p.x - before.x);
            double out = std::atan2(after.y - p.y, after.x - p.x);
            double turn = std::remainder(out - in, 2 * Pi);
            if (turn == 0)
                continue;
            // The outside normals: right of the path when it turns left, and the other way.
            double from = turn > 0 ? in - Pi / 2 : out + Pi / 2;
            from -= 2 * Pi * std::floor(from / (2 * Pi));
            parts.push_back(Sector(p, width, n, from, std::abs(turn)));
            keys.push_back(at[i]);
        }
    }

    // How far the vertices of a run under a core may lie off its chord: its parts reach out of the
    // core only at their ends, so that few long runs cost less than many tight ones.
    constexpr double Stray = 2;

    // Puts the parts in the order of their keys, and gives the cores of runs of short segments
    // along `points` with the parts they stand for: those made at the run's vertices but its last.
    void UnderCores(std::span<const PointF> points, double radius, std::vector<Outline>& parts,
        const std::vector<size_t>& keys, std::vector<CoveredParts>& covered)
    {
        std::vector<size_t> order(parts.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        std::vector<Outline> sorted(parts.size());
        std::vector<size_t> sortedKeys(parts.size());
        for (size_t i = 0; i < order.size(); ++i) {
            sorted[i] = std::move(parts[order[i]]);
            sortedKeys[i] = keys[order[i]];
        }
        parts = std::move(sorted);
        for (ChordCore& c : ChordCores(points, radius, Stray)) {
            auto first = std::lower_bound(sortedKeys.begin(), sortedKeys.end(), c.from);
            auto end = std::lower_bound(first, sortedKeys.end(), c.to);
            if (first != end)
                covered.push_back(CoveredParts { size_t(first - sortedKeys.begin()),
                    size_t(end - sortedKeys.begin()), std::move(c.core) });
        }
    }

} // namespace

void WideStrokeParts(const std::vector<PointF>& points, bool closed, double width, const RECT& limit,
    std::vector<Outline>& parts, std::vector<CoveredParts>* cores)
{
    constexpr double WholeDiscsUpTo = 256;
    parts.clear();
    if (cores)
        cores->clear();
    if (points.empty())
        return;
    const int n = DiscPoints(width);
    const double reach = width / 2 + 1;
    // The index in `points` of the vertex, or of the segment's start, each part is made at.
    std::vector<size_t> keys;
    if (width <= WholeDiscsUpTo) {
        for (size_t i = 0; i < points.size(); ++i)
            if (NearLimit(points[i], points[i], reach, limit)) {
                parts.push_back(Disc(points[i], width, n));
                keys.push_back(i);
            }
    } else {
        std::vector<PointF> distinct;
        std::vector<size_t> at;
        for (size_t i = 0; i < points.size(); ++i) {
            const PointF& p = points[i];
            if (distinct.empty() || p.x != distinct.back().x || p.y != distinct.back().y) {
                distinct.push_back(p);
                at.push_back(i);
            }
        }
        while (closed && distinct.size() > 1 && distinct.back().x == distinct[0].x
            && distinct.back().y == distinct[0].y)
            distinct.pop_back();
        WideJoins(distinct, at, closed, width, n, reach, limit, parts, keys);
    }
    size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const PointF& p = points[i];
        const PointF& q = points[(i + 1) % points.size()];
        if ((p.x != q.x || p.y != q.y) && NearLimit(p, q, reach, limit)) {
            parts.push_back(Band(p, q, width));
            keys.push_back(i);
        }
    }
    // Every point within the discs' inner radius of the path lies in a band, a sector or a disc:
    // runs of short segments of a wide pen stand under cores around their chords.
    constexpr double CoresFrom = 64;
    if (cores && width / 2 >= CoresFrom) {
        const double shift = std::fmod(width, 2) == 0 ? -0.5 : 0.0;
        std::vector<PointF> shifted;
        for (const PointF& p : points)
            shifted.push_back(PointF { p.x + shift, p.y + shift });
        UnderCores(shifted, width / 2 * std::cos(Pi / n), parts, keys, *cores);
    }
}

Region WideStrokeArea(const std::vector<PointF>& points, bool closed, double width, const RECT& limit)
{
    if (points.empty() || limit.left >= limit.right || limit.top >= limit.bottom)
        return Region();
    if (width >= CoveringWidth(points[0], limit))
        return Region(limit);
    std::vector<Outline> parts;
    std::vector<CoveredParts> cores;
    WideStrokeParts(points, closed, width, limit, parts, &cores);
    return StrokePartArea(parts, limit, cores);
}

} // namespace platform
