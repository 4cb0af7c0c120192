#include "platform/raster/RegionOutlines.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

    struct Corner {
        LONG x, y;
        bool operator==(const Corner& o) const { return x == o.x && y == o.y; }
    };

    struct Edge {
        Corner from, to;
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

    // Corners ordered by row, then column.
    uint64_t Key(Corner c)
    {
        return (uint64_t(uint32_t(c.y) ^ 0x80000000u) << 32) | (uint32_t(c.x) ^ 0x80000000u);
    }

    Corner CornerOf(uint64_t key)
    {
        return Corner { LONG(uint32_t(key) ^ 0x80000000u), LONG(uint32_t(key >> 32) ^ 0x80000000u) };
    }

    // An edge by the corner it leaves, where it goes, and whether an outline took it.
    struct Leaving {
        uint64_t corner;
        uint64_t to;
        uint32_t edge;
        bool used;
    };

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
    // The edges by the corner they leave, in the order they were made at each corner; `at` finds
    // an edge there.
    std::vector<Leaving> leaving(edges.size());
    for (size_t e = 0; e < edges.size(); ++e)
        leaving[e] = Leaving { Key(edges[e].from), Key(edges[e].to), uint32_t(e), false };
    std::sort(leaving.begin(), leaving.end(), [](const Leaving& a, const Leaving& b) {
        return a.corner != b.corner ? a.corner < b.corner : a.edge < b.edge;
    });
    std::vector<uint32_t> at(edges.size());
    for (size_t i = 0; i < leaving.size(); ++i)
        at[leaving[i].edge] = uint32_t(i);

    // The first entry of a corner, searched from the last one found: an outline's next corner is
    // near its last, a row or so away.
    size_t hint = 0;
    auto find = [&](uint64_t corner) {
        size_t low = 0, high = leaving.size();
        if (hint < leaving.size() && leaving[hint].corner < corner) {
            size_t step = 1;
            low = hint + 1;
            while (low + step < high && leaving[low + step - 1].corner < corner) {
                low += step;
                step *= 2;
            }
            high = std::min(high, low + step);
        } else {
            size_t step = 1;
            high = std::min(hint, leaving.size());
            while (high >= step && leaving[high - step].corner >= corner) {
                high -= step;
                step *= 2;
            }
            low = high >= step ? high - step : 0;
        }
        hint = size_t(std::lower_bound(leaving.begin() + ptrdiff_t(low), leaving.begin() + ptrdiff_t(high),
                          corner, [](const Leaving& l, uint64_t c) { return l.corner < c; })
            - leaving.begin());
        return hint;
    };

    std::vector<Outline> outlines;
    std::vector<Corner> corners;
    for (size_t first = 0; first < edges.size(); ++first) {
        size_t e = at[first];
        if (leaving[e].used)
            continue;
        corners.clear();
        while (!leaving[e].used) {
            leaving[e].used = true;
            corners.push_back(CornerOf(leaving[e].corner));
            const uint64_t to = leaving[e].to;
            size_t next = find(to);
            while (next < leaving.size() && leaving[next].corner == to && leaving[next].used)
                ++next;
            if (next == leaving.size() || leaving[next].corner != to)
                break;
            e = next;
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
