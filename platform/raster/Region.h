// Pixel sets as y-x banded rectangles: the clip and visible regions of device contexts, region
// objects, and the pixel coverage of every figure before it is painted.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

namespace platform {

// One run of pixels [x0, x1) on row y.
struct Span {
    LONG y;
    LONG x0;
    LONG x1;
};

class Region {
public:
    enum class Op { And, Or, Xor, Diff };

    Region() = default;
    explicit Region(const RECT& rect);
    // Merges runs in any order, overlapping or not, into a region.
    static Region FromSpans(std::vector<Span> spans);

    bool IsEmpty() const { return m_bands.empty(); }
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    bool Contains(LONG x, LONG y) const;
    bool Intersects(const RECT& rect) const;
    bool operator==(const Region& other) const;

    Region Combine(const Region& other, Op op) const;
    Region Intersect(const RECT& rect) const { return Combine(Region(rect), Op::And); }
    void Offset(LONG dx, LONG dy);

    template <class F> void ForEachRect(F&& f) const
    {
        for (const Band& band : m_bands)
            for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
                f(RECT { band.xs[i], band.top, band.xs[i + 1], band.bottom });
    }
    std::vector<RECT> Rects() const;

    // Adds rows [top, bottom) of the runs xs (sorted pairs [x0, x1), apart) below every row so far;
    // a band like the one just above lengthens it.
    void AppendBand(LONG top, LONG bottom, std::vector<LONG>&& xs);

    // The runs of one row of a region as sorted pairs [x0, x1), or null when the row has none.
    // Rows asked from top to bottom walk the bands once.
    class RowWalker {
    public:
        explicit RowWalker(const Region& region)
            : m_region(region)
        {
        }
        const std::vector<LONG>* Row(LONG y);

    private:
        const Region& m_region;
        size_t m_band = 0;
    };

private:
    struct Band {
        LONG top;
        LONG bottom;
        std::vector<LONG> xs; // sorted pairs of [x0, x1)
    };
    std::vector<Band> m_bands;
};

} // namespace platform
