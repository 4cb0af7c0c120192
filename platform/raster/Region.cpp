/*
 * Represents a pixel area as bands of rows, each with a sorted list of x edges taken in pairs as
 * half-open intervals. Regions come from a rectangle, from bands appended top to bottom, from
 * loose spans, or from combining two regions. Building merges touching bands with equal edges, and
 * the equality and complexity tests rely on that form. Queries walk the bands in order, and
 * RowWalker remembers its band between calls so that reading rows downwards stays cheap.
 */
#include "platform/raster/Region.h"

#include <algorithm>
#include <climits>

#include "platform/raster/GdiConstants.h"

namespace platform {

namespace {

    bool Inside(Region::Op op, bool a, bool b)
    {
        switch (op) {
        case Region::Op::And:
            return a && b;
        case Region::Op::Or:
            return a || b;
        case Region::Op::Xor:
            return a != b;
        case Region::Op::Diff:
            return a && !b;
        }
        return false;
    }

    // Combines two sorted interval lists.
    std::vector<LONG> CombineIntervals(const std::vector<LONG>* a, const std::vector<LONG>* b, Region::Op op)
    {
        static const std::vector<LONG> none;
        const std::vector<LONG>& xa = a ? *a : none;
        const std::vector<LONG>& xb = b ? *b : none;
        std::vector<LONG> out;
        size_t i = 0, j = 0;
        bool inA = false, inB = false, inside = false;
        // Sweeps the edges of both lists from left to right, toggling membership at each and
        // writing an edge when the combined answer changes. {0, 10} Diff {3, 5} gives {0, 3, 5,
        // 10}. All edges at one x are taken before the test, so intervals that touch, as in {0, 5,
        // 5, 8}, leave no edge at 5.
        while (i < xa.size() || j < xb.size()) {
            LONG x = INT32_MAX;
            if (i < xa.size())
                x = xa[i];
            if (j < xb.size())
                x = std::min(x, xb[j]);
            while (i < xa.size() && xa[i] == x) {
                inA = !inA;
                ++i;
            }
            while (j < xb.size() && xb[j] == x) {
                inB = !inB;
                ++j;
            }
            bool now = Inside(op, inA, inB);
            if (now != inside) {
                if (!out.empty() && out.back() == x)
                    out.pop_back();
                else
                    out.push_back(x);
                inside = now;
            }
        }
        return out;
    }

} // namespace

// An empty or inverted rectangle leaves the region without bands, which is how emptiness is
// represented.
Region::Region(const RECT& rect)
{
    if (rect.left < rect.right && rect.top < rect.bottom)
        m_bands.push_back(Band { rect.top, rect.bottom, { rect.left, rect.right } });
}

// Bands must arrive from top to bottom without overlapping. Empty lists are dropped, so a stored
// band has at least one interval, which Bounds needs for front() and back(). Rows [0, 5) and then
// [5, 9), both with edges {2, 8}, become one band [0, 9); a gap between them would keep them
// apart.
void Region::AppendBand(LONG top, LONG bottom, std::vector<LONG>&& xs)
{
    if (xs.empty() || top >= bottom)
        return;
    if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().xs == xs) {
        m_bands.back().bottom = bottom;
        return;
    }
    m_bands.push_back(Band { top, bottom, std::move(xs) });
}

Region Region::FromSpans(std::vector<Span> spans)
{
    if (spans.empty())
        return Region();
    auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
    auto [low, high] = std::minmax_element(
        spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.y < b.y; });
    // Widened before subtracting, since the distance between two LONG rows can exceed a LONG.
    const int64_t rows = int64_t(high->y) - low->y + 1;
    // Counting needs an array as long as the row range, so it is used only while that range is in
    // proportion to the spans: 10 spans allow up to 4136 rows. Sparser input falls back to a
    // comparison sort.
    if (std::is_sorted(spans.begin(), spans.end(), before)) {
        // Already in order, as figures filled row by row give them.
    } else if (rows <= int64_t(spans.size()) * 4 + 4096) {
        // Rows of a figure on a device: counted into place by row, then each row by x.
        const LONG top = low->y;
        // After the running sum, start[r] is where row r begins in sorted. Spans on rows 7, 5 and
        // 7 give counts {0, 1, 0, 2} and then {0, 1, 1, 3}: row 5 takes slot 0, row 6 nothing, and
        // row 7 slots 1 and 2.
        std::vector<size_t> start(size_t(rows) + 1, 0);
        for (const Span& span : spans)
            ++start[size_t(span.y - top) + 1];
        for (size_t r = 1; r < start.size(); ++r)
            start[r] += start[r - 1];
        std::vector<Span> sorted(spans.size());
        std::vector<size_t> at(start.begin(), start.end() - 1);
        for (const Span& span : spans)
            sorted[at[size_t(span.y - top)]++] = span;
        for (size_t r = 0; r + 1 < start.size(); ++r)
            if (start[r + 1] - start[r] > 1)
                std::sort(
                    sorted.begin() + ptrdiff_t(start[r]), sorted.begin() + ptrdiff_t(start[r + 1]), before);
        spans = std::move(sorted);
    } else {
        std::sort(spans.begin(), spans.end(), before);
    }
    Region region;
    std::vector<LONG> xs;
    size_t i = 0;
    while (i < spans.size()) {
        LONG y = spans[i].y;
        xs.clear();
        for (; i < spans.size() && spans[i].y == y; ++i) {
            const Span& s = spans[i];
            if (s.x0 >= s.x1)
                continue;
            // Spans come by rising x0, so only the last interval can meet the new one. [1, 4) and
            // [4, 6) join into [1, 6), and the maximum keeps a span lying inside an earlier one
            // from shortening it.
            if (!xs.empty() && s.x0 <= xs.back())
                xs.back() = std::max(xs.back(), s.x1);
            else {
                xs.push_back(s.x0);
                xs.push_back(s.x1);
            }
        }
        // A row like the one above it only lengthens that band.
        if (!xs.empty() && !region.m_bands.empty() && region.m_bands.back().bottom == y
            && region.m_bands.back().xs == xs) {
            region.m_bands.back().bottom = y + 1;
            continue;
        }
        // Passing a copy lets xs keep its storage for the next row. A row of only empty spans
        // arrives here with no edges and is dropped.
        region.AppendBand(y, y + 1, std::vector<LONG>(xs));
    }
    return region;
}

// Returns the edge list of the band holding row y, or null when y falls in a gap or outside the
// region. The pointer refers to the region's own band, so it must not be used after the bands
// change.
const std::vector<LONG>* Region::RowWalker::Row(LONG y)
{
    const std::vector<Band>& bands = m_region.m_bands;
    // Bands before m_band are skipped because they ended at or above an earlier row. If the
    // nearest of them reaches below y, the walk has gone too far and starts again from the top.
    if (m_band > 0 && m_band <= bands.size() && bands[m_band - 1].bottom > y)
        m_band = 0; // asked above where the walk stands
    while (m_band < bands.size() && bands[m_band].bottom <= y)
        ++m_band;
    if (m_band < bands.size() && bands[m_band].top <= y)
        return &bands[m_band].xs;
    return nullptr;
}

RECT Region::Bounds() const
{
    if (m_bands.empty())
        return RECT { 0, 0, 0, 0 };
    // Bands are ordered, so the first and last give the vertical extent, but any band may reach
    // furthest left or right.
    RECT r { INT32_MAX, m_bands.front().top, INT32_MIN, m_bands.back().bottom };
    for (const Band& band : m_bands) {
        r.left = std::min(r.left, band.xs.front());
        r.right = std::max(r.right, band.xs.back());
    }
    return r;
}

int Region::Complexity() const
{
    if (m_bands.empty())
        return NULLREGION;
    // A rectangle is one band with one interval. This depends on equal touching bands having been
    // merged.
    return m_bands.size() == 1 && m_bands[0].xs.size() == 2 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(LONG x, LONG y) const
{
    for (const Band& band : m_bands) {
        // Later bands lie lower still, so none of them can hold y.
        if (y < band.top)
            return false;
        if (y >= band.bottom)
            continue;
        for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
            if (x >= band.xs[i] && x < band.xs[i + 1])
                return true;
        return false;
    }
    return false;
}

bool Region::Intersects(const RECT& rect) const
{
    for (const Band& band : m_bands) {
        if (band.bottom <= rect.top || band.top >= rect.bottom)
            continue;
        // The strict comparisons mean that a rectangle merely touching an interval's edge does not
        // intersect it.
        for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
            if (band.xs[i] < rect.right && band.xs[i + 1] > rect.left)
                return true;
    }
    return false;
}

// Comparing band by band is enough because merging gives equal areas the same bands.
bool Region::operator==(const Region& other) const
{
    if (m_bands.size() != other.m_bands.size())
        return false;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const Band& a = m_bands[i];
        const Band& b = other.m_bands[i];
        if (a.top != b.top || a.bottom != b.bottom || a.xs != b.xs)
            return false;
    }
    return true;
}

namespace {

    bool Overlap(const RECT& a, const RECT& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    bool Within(const RECT& inner, const RECT& outer)
    {
        return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top
            && inner.bottom <= outer.bottom;
    }

} // namespace

Region Region::Combine(const Region& other, Op op) const
{
    // The cases the window manager meets most: an empty side, regions apart, single rectangles.
    if (IsEmpty() || other.IsEmpty()) {
        switch (op) {
        case Op::And:
            return Region();
        case Op::Diff:
            return *this;
        case Op::Or:
        case Op::Xor:
            return IsEmpty() ? other : *this;
        }
    }
    RECT mine = Bounds(), theirs = other.Bounds();
    // The bounds of a simple region are the region itself, whereas those of a complex one may
    // cover holes. The containment shortcuts below therefore require the containing side to be
    // simple.
    bool simple = Complexity() == SIMPLEREGION, otherSimple = other.Complexity() == SIMPLEREGION;
    // For regions apart, Or and Xor still need the sweep, since both sides contribute rows.
    if (!Overlap(mine, theirs)) {
        if (op == Op::And)
            return Region();
        if (op == Op::Diff)
            return *this;
    }
    if (op == Op::And && simple && otherSimple) {
        RECT both { std::max(mine.left, theirs.left), std::max(mine.top, theirs.top),
            std::min(mine.right, theirs.right), std::min(mine.bottom, theirs.bottom) };
        return Region(both);
    }
    if (op == Op::And && otherSimple && Within(mine, theirs))
        return *this;
    if (op == Op::And && simple && Within(theirs, mine))
        return other;
    if (op == Op::Or && simple && Within(theirs, mine))
        return *this;
    if (op == Op::Or && otherSimple && Within(mine, theirs))
        return other;
    if (op == Op::Diff && otherSimple && Within(mine, theirs))
        return Region();
    std::vector<LONG> ys;
    for (const Band& band : m_bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : other.m_bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    // Cutting at every top and bottom makes slices that no band boundary crosses. Bands [0, 10)
    // and [5, 15) give the slices [0, 5), [5, 10) and [10, 15), with one, both and one side
    // present.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        LONG top = ys[k], bottom = ys[k + 1];
        // Slices only move down, so ia and ib never step back. Once the finished bands are passed,
        // testing the band's top against the slice's top tells whether it covers the whole slice.
        while (ia < m_bands.size() && m_bands[ia].bottom <= top)
            ++ia;
        while (ib < other.m_bands.size() && other.m_bands[ib].bottom <= top)
            ++ib;
        const std::vector<LONG>* a
            = ia < m_bands.size() && m_bands[ia].top <= top ? &m_bands[ia].xs : nullptr;
        const std::vector<LONG>* b
            = ib < other.m_bands.size() && other.m_bands[ib].top <= top ? &other.m_bands[ib].xs : nullptr;
        // No operation includes a point that is outside both sides, so a shared gap adds nothing.
        if (!a && !b)
            continue;
        // AppendBand rejoins slices that came out alike: {0, 4} over [0, 10) Or {0, 4} over [5,
        // 15) ends as a single band [0, 15).
        result.AppendBand(top, bottom, CombineIntervals(a, b, op));
    }
    return result;
}

// Every edge moves by the same amount, so order and merging are preserved as long as the sums fit
// in a LONG.
void Region::Offset(LONG dx, LONG dy)
{
    for (Band& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (LONG& x : band.xs)
            x += dx;
    }
}

std::vector<RECT> Region::Rects() const
{
    std::vector<RECT> rects;
    ForEachRect([&](const RECT& r) { rects.push_back(r); });
    return rects;
}

} // namespace platform
