#include "platform/raster/StrokeCores.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

    constexpr double Pi = 3.14159265358979323846;
    // How far, in pixels, a core reaches past the vertices from which the next one stands for the parts.
    constexpr double Overlap = 8;
    // The fewest vertices of a run worth a core, and the most one core takes.
    constexpr size_t Fewest = 4;
    constexpr size_t Most = 256;

    double Cross(PointF o, PointF a, PointF b)
    {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    }

    // Points within `rho` of the chord from a to b: the hull of a polygon inscribed in the circle
    // of that radius, around a and around b, its sides `within` of the circle, or of 256 sides
    // (what it loses then, a part's rows cost where it reaches out of the core).
    Outline Capsule(PointF a, PointF b, double rho, double within)
    {
        const int n
            = int(std::clamp(std::ceil(Pi / std::acos(std::max(-1.0, 1 - within / rho))), 8.0, 256.0));
        std::vector<PointF> points;
        points.reserve(size_t(2 * n));
        for (int i = 0; i < n; ++i) {
            const double t = 2 * Pi * i / n, x = rho * std::cos(t), y = rho * std::sin(t);
            points.push_back(PointF { a.x + x, a.y + y });
            points.push_back(PointF { b.x + x, b.y + y });
        }
        std::sort(points.begin(), points.end(),
            [](const PointF& p, const PointF& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
        // The lower hull left to right, then the upper one back: counter-clockwise with y up, so
        // of a positive area.
        Outline hull(2 * points.size());
        size_t k = 0;
        for (const PointF& p : points) {
            while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
                --k;
            hull[k++] = p;
        }
        for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
            while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
                --k;
            hull[k++] = points[i];
        }
        hull.resize(k - 1);
        return hull;
    }

} // namespace

std::vector<ChordCore> ChordCores(std::span<const PointF> points, double radius, double stray)
{
    std::vector<ChordCore> cores;
    const size_t n = points.size();
    double extent = 0;
    for (const PointF& p : points)
        extent = std::max({ extent, std::abs(p.x), std::abs(p.y) });
    // Far more than any rounding of a crossing.
    const double margin = 0.01 + 1e-9 * (extent + radius);
    auto apart = [&](size_t a, size_t b) {
        return std::hypot(points[a].x - points[b].x, points[a].y - points[b].y);
    };
    // The vertex from which the next core stands for the parts.
    size_t from = 0;
    size_t i = 0;
    while (i + Fewest <= n) {
        size_t last = i + 1;
        double off = 0;
        while (last + 1 < n && last + 1 - i < Most) {
            double worst = 0;
            const PointF a = points[i], b = points[last + 1];
            const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
            if (length > 0) {
                double cross = 0;
                for (size_t j = i + 1; j <= last; ++j)
                    cross = std::max(cross, std::abs(dx * (points[j].y - a.y) - dy * (points[j].x - a.x)));
                worst = cross / length;
            } else
                for (size_t j = i + 1; j <= last; ++j)
                    worst = std::max(worst, std::hypot(points[j].x - a.x, points[j].y - a.y));
            if (!(worst <= stray))
                break;
            ++last;
            off = worst;
        }
        // Every point of the chord has a point of the path as far along it, no farther than the
        // stray off it: the capsule lies within the radius of the path.
        const double rho = radius - off - margin;
        if (last + 1 - i < Fewest || !(rho > 1)) {
            i = from = last;
            continue;
        }
        // The round parts of the vertices at a core's ends reach out of it all around: the next
        // core starts a little before this one ends, and the parts between stand under the core
        // they lie farther inside.
        size_t next = last - 1;
        while (next > i + (last - i) / 2 && apart(next - 1, last) < 2 * Overlap)
            --next;
        size_t split = next;
        while (split < last && apart(split, next) < Overlap)
            ++split;
        cores.push_back(ChordCore { i, last, from, split, Capsule(points[i], points[last], rho, stray) });
        from = split;
        i = next;
    }
    return cores;
}

} // namespace platform
