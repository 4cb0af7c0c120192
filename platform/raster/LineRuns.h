// The pixels of a one-pixel line as runs along its rows: the same pixels LinePixels visits (the
// last one left out, only those inside the limit), a shallow line's pixels of one row at once; and
// the union of a row's runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "platform/base/WinTypes.h"

namespace platform {

// Visits (y, x0, x1) for each row the line from a to b crosses inside `limit`: its pixels of that
// row are [x0, x1), in the order the line passes the rows.
template <class Visit> void LineRuns(POINT a, POINT b, const RECT& limit, Visit&& visit)
{
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int64_t steps = std::max(adx, ady);
    if (steps == 0)
        return;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // Pixel k (0 <= k < steps) lies `offset` = (2 k minor + steps) / (2 steps) along the minor axis.
    if (adx < ady) {
        // One pixel a row: the rows inside the limit, each pixel's column checked.
        int64_t first = sy > 0 ? limit.top - int64_t(a.y) : int64_t(a.y) - (limit.bottom - 1);
        int64_t last = sy > 0 ? (limit.bottom - 1) - int64_t(a.y) : int64_t(a.y) - limit.top;
        first = std::max<int64_t>(first, 0);
        last = std::min<int64_t>(last, steps - 1);
        if (first > last)
            return;
        const int64_t denominator = 2 * steps, numerator = 2 * first * adx + steps;
        int64_t offset = numerator / denominator, remainder = numerator % denominator;
        for (int64_t k = first; k <= last; ++k) {
            const int64_t x = a.x + offset * sx;
            if (x >= limit.left && x < limit.right)
                visit(LONG(a.y + k * sy), LONG(x), LONG(x + 1));
            remainder += 2 * adx;
            const int64_t carry = int64_t(remainder >= denominator);
            offset += carry;
            remainder -= carry * denominator;
        }
        return;
    }
    // Rows by offset: row o holds the pixels k with start(o) <= k < start(o + 1), where start(o) is
    // the least k with 2 k minor + steps >= 2 o steps, that is ceil((2 o - 1) steps / (2 minor)).
    const int64_t minor = ady;
    const int64_t lastOffset = (2 * (steps - 1) * minor + steps) / (2 * steps);
    int64_t firstOffset = sy > 0 ? limit.top - int64_t(a.y) : int64_t(a.y) - (limit.bottom - 1);
    int64_t endOffset = sy > 0 ? (limit.bottom - 1) - int64_t(a.y) : int64_t(a.y) - limit.top;
    firstOffset = std::max<int64_t>(firstOffset, 0);
    endOffset = std::min(endOffset, lastOffset);
    if (firstOffset > endOffset)
        return;
    // start(o + 1) kept as a quotient and remainder of (2 o + 1) steps + 2 minor - 1 over 2 minor.
    const int64_t denominator = 2 * std::max<int64_t>(minor, 1);
    const int64_t numerator = (2 * firstOffset + 1) * steps + denominator - 1;
    int64_t next = numerator / denominator, remainder = numerator % denominator;
    const int64_t stride = (2 * steps) / denominator, strideRemainder = (2 * steps) % denominator;
    int64_t k0 = firstOffset == 0 ? 0 : (((2 * firstOffset - 1) * steps) + denominator - 1) / denominator;
    // The column of pixel k is a.x + k sx: a run of pixels [k0, k1) starts at a.x + k0 (or ends at
    // a.x - k0 + 1) for a line going right (left). Below the last offset start(o + 1) < steps.
    const int64_t ax = a.x, left = limit.left, right = limit.right;
    const int64_t farX = ax + (steps - 1) * sx;
    const bool within = std::min(ax, farX) >= left && std::max(ax, farX) < right;
    auto run = [&](LONG y, int64_t from, int64_t to, auto goingRight, auto clipped) {
        int64_t x0 = goingRight ? ax + from : ax - to + 1, x1 = goingRight ? ax + to : ax - from + 1;
        if (clipped) {
            x0 = std::max(x0, left);
            x1 = std::min(x1, right);
            if (x0 >= x1)
                return;
        }
        visit(y, LONG(x0), LONG(x1));
    };
    auto walk = [&](auto goingRight, auto clipped) {
        LONG y = LONG(a.y + firstOffset * sy);
        const int64_t end = std::min(endOffset, lastOffset - 1);
        for (int64_t o = firstOffset; o <= end; ++o, y += LONG(sy)) {
            run(y, k0, next, goingRight, clipped);
            k0 = next;
            // Without a branch: the carry follows the slope's pattern, which branches guess poorly.
            remainder += strideRemainder;
            const int64_t carry = int64_t(remainder >= denominator);
            next += stride + carry;
            remainder -= carry * denominator;
        }
        if (endOffset == lastOffset)
            run(y, k0, steps, goingRight, clipped);
    };
    if (sx > 0 && within)
        walk(std::true_type {}, std::false_type {});
    else if (sx > 0)
        walk(std::true_type {}, std::true_type {});
    else if (within)
        walk(std::false_type {}, std::false_type {});
    else
        walk(std::false_type {}, std::true_type {});
}

// Appends the union of one row's runs (each with x0 and x1, at least one) to spans as (y, x0, x1)
// spans; the runs are sorted by x0 first.
template <class Runs, class Spans> void AppendRunUnion(LONG y, Runs& runs, Spans& spans)
{
    if (runs.size() > 1)
        std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.x0 < b.x0; });
    auto current = runs[0];
    for (size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].x0 <= current.x1) {
            current.x1 = std::max(current.x1, runs[i].x1);
            continue;
        }
        spans.push_back({ y, current.x0, current.x1 });
        current = runs[i];
    }
    spans.push_back({ y, current.x0, current.x1 });
}

} // namespace platform
