#include "platform/raster/RegionOutlines.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace platform {

namespace {

    struct Corner {
        LONG x, y;
        bool operator==(const Corner& o) const { return x == o.x && y == o.y; }
    };

    struct Edge {
        Corner from, to;
        bool used = false;
    };

    using Runs = std::vector<LONG>; // sorted pairs [x0, x1)

    // The parts of `a` outside `b`.
    Runs Minus(const Runs& a, const Runs& b)
    {
        Runs out;
        size_t j = 0;
        for (size_t i = 0; i + 1 < a.size(); i += 2) {
            LONG x = a[i], end = a[i + 1];
            while (j + 1 < b.size() && b[j + 1] <= x)
                j += 2;
            for (size_t k = j; k + 1 < b.size() && b[k] < end; k += 2) {
                if (b[k] > x) {
                    out.push_back(x);
                    out.push_back(b[k]);
                }
                x = std::max(x, b[k + 1]);
            }
            if (x < end) {
                out.push_back(x);
                out.push_back(end);
            }
        }
        return out;
    }

    struct Band {
        LONG top, bottom;
        Runs runs;
    };

    uint64_t Key(Corner c)
    {
        return (uint64_t(uint32_t(c.x)) << 32) | uint32_t(c.y);
    }

} // namespace

std::vector<Outline> RegionOutlines(const Region& region)
{
    std::vector<Band> bands;
    region.ForEachRect([&](const RECT& r) {
        if (bands.empty() || bands.back().top != r.top)
            bands.push_back(Band { r.top, r.bottom, {} });
        bands.back().runs.push_back(r.left);
        bands.back().runs.push_back(r.right);
    });
    // Edges with the pixels on their right as they run (clockwise on the screen): down the right
    // sides, up the left ones, rightwards along tops and leftwards along bottoms.
    std::vector<Edge> edges;
    for (const Band& b : bands)
        for (size_t i = 0; i + 1 < b.runs.size(); i += 2) {
            edges.push_back(Edge { { b.runs[i + 1], b.top }, { b.runs[i + 1], b.bottom } });
            edges.push_back(Edge { { b.runs[i], b.bottom }, { b.runs[i], b.top } });
        }
    static const Runs None;
    for (size_t i = 0; i <= bands.size(); ++i) {
        const Band* above = i > 0 ? &bands[i - 1] : nullptr;
        const Band* below = i < bands.size() ? &bands[i] : nullptr;
        // Bands that do not touch meet no edge in common.
        if (above && below && above->bottom != below->top) {
            for (size_t k = 0; k + 1 < above->runs.size(); k += 2)
                edges.push_back(
                    Edge { { above->runs[k + 1], above->bottom }, { above->runs[k], above->bottom } });
            above = nullptr;
        }
        const Runs& upper = above ? above->runs : None;
        const Runs& lower = below ? below->runs : None;
        LONG y = below ? below->top : above ? above->bottom : 0;
        Runs tops = Minus(lower, upper), bottoms = Minus(upper, lower);
        for (size_t k = 0; k + 1 < tops.size(); k += 2)
            edges.push_back(Edge { { tops[k], y }, { tops[k + 1], y } });
        for (size_t k = 0; k + 1 < bottoms.size(); k += 2)
            edges.push_back(Edge { { bottoms[k + 1], y }, { bottoms[k], y } });
    }
    std::unordered_map<uint64_t, std::vector<size_t>> leaving;
    leaving.reserve(edges.size());
    for (size_t e = 0; e < edges.size(); ++e)
        leaving[Key(edges[e].from)].push_back(e);

    std::vector<Outline> outlines;
    for (size_t first = 0; first < edges.size(); ++first) {
        if (edges[first].used)
            continue;
        std::vector<Corner> corners;
        size_t e = first;
        while (!edges[e].used) {
            edges[e].used = true;
            corners.push_back(edges[e].from);
            auto& next = leaving[Key(edges[e].to)];
            auto unused = std::find_if(next.begin(), next.end(), [&](size_t n) { return !edges[n].used; });
            if (unused == next.end())
                break;
            e = *unused;
        }
        // Corners in the middle of a straight run go.
        Outline outline;
        size_t n = corners.size();
        for (size_t i = 0; i < n; ++i) {
            const Corner& a = corners[(i + n - 1) % n];
            const Corner& b = corners[i];
            const Corner& c = corners[(i + 1) % n];
            if ((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y))
                continue;
            outline.push_back(PointF { b.x - 0.5, b.y - 0.5 });
        }
        if (outline.size() >= 3)
            outlines.push_back(std::move(outline));
    }
    return outlines;
}

} // namespace platform
