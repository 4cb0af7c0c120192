/*
 * Closes the gaps within each row of a convex figure's pixels, so that an interior fill meets its
 * outline. SplitColumn finds where the dividing line of a two-part figure crosses a row,
 * JoinConvexRows uses it to reduce a row to one run or one per side, and InteriorMeetingOutline
 * adds the pixels gained that way to the interior. Spans are half-open, x1 being the first column
 * after the run.
 */
#include "platform/raster/ConvexRows.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/raster/LineRuns.h"

namespace platform {

namespace {

    bool RowOrder(const Span& a, const Span& b)
    {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    }

} // namespace

LONG SplitColumn(const ConvexParts& parts, LONG y)
{
    const double dx = parts.through.x - parts.from.x, dy = parts.through.y - parts.from.y;
    if (!parts.split || dy == 0)
        return INT_MAX;
    // From (10, 0) through (14, 8), row 3 is crossed at 10 + 4 * 3 / 8 = 11.5, so column 12 is the
    // first on the far side. The clamp keeps the conversion to LONG in range when the line is
    // nearly level.
    const double at = parts.from.x + dx * (double(y) - parts.from.y) / dy;
    return LONG(std::ceil(std::clamp(at, -0x1p30, 0x1p30)));
}

void JoinConvexRows(std::vector<Span>& spans, const ConvexParts& parts)
{
    size_t kept = 0;
    for (size_t i = 0; i < spans.size();) {
        const LONG y = spans[i].y;
        size_t end = i;
        while (end < spans.size() && spans[end].y == y)
            ++end;
        // Each side's first and last pixel, read before the row is written over.
        const LONG split = SplitColumn(parts, y);
        LONG left0 = INT_MAX, left1 = INT_MIN, right0 = INT_MAX, right1 = INT_MIN;
        for (size_t k = i; k < end; ++k) {
            const Span& s = spans[k];
            if (s.x0 < split) {
                left0 = std::min(left0, s.x0);
                left1 = std::max(left1, std::min(s.x1, split));
            }
            if (s.x1 > split) {
                right0 = std::min(right0, std::max(s.x0, split));
                right1 = std::max(right1, s.x1);
            }
        }
        // Sides that touch become one run. A single span crossing the split always ends up here,
        // so a row never writes more spans than it read and the compaction in place cannot
        // overtake the reading.
        if (left0 < left1 && right0 < right1 && left1 >= right0) {
            spans[kept++] = Span { y, left0, right1 };
        } else {
            if (left0 < left1)
                spans[kept++] = Span { y, left0, left1 };
            if (right0 < right1)
                spans[kept++] = Span { y, right0, right1 };
        }
        i = end;
    }
    spans.resize(kept);
}

std::vector<Span> InteriorMeetingOutline(
    std::vector<Span> interior, std::vector<Span> figure, const ConvexParts& parts)
{
    if (!std::is_sorted(interior.begin(), interior.end(), RowOrder))
        std::sort(interior.begin(), interior.end(), RowOrder);
    std::vector<Span> joined = figure;
    JoinConvexRows(joined, parts);
    // Each row: the interior's runs and the joined runs' pixels that the figure leaves out.
    std::vector<Span> result;
    result.reserve(interior.size());
    std::vector<Span> row;
    size_t a = 0, f = 0, j = 0;
    while (a < interior.size() || j < joined.size()) {
        const LONG y = std::min(
            a < interior.size() ? interior[a].y : INT_MAX, j < joined.size() ? joined[j].y : INT_MAX);
        row.clear();
        for (; a < interior.size() && interior[a].y == y; ++a)
            row.push_back(interior[a]);
        while (f < figure.size() && figure[f].y < y)
            ++f;
        // Collects what joining added: with figure runs [2, 5) and [7, 9) joined to [2, 9), the
        // run [5, 7) is added.
        for (; j < joined.size() && joined[j].y == y; ++j) {
            LONG x = joined[j].x0;
            for (; f < figure.size() && figure[f].y == y && figure[f].x0 < joined[j].x1; ++f) {
                if (figure[f].x0 > x)
                    row.push_back(Span { y, x, figure[f].x0 });
                x = std::max(x, figure[f].x1);
            }
            if (x < joined[j].x1)
                row.push_back(Span { y, x, joined[j].x1 });
        }
        if (!row.empty())
            AppendRunUnion(y, row, result);
    }
    return result;
}

} // namespace platform
