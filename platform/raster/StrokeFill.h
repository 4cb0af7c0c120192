// The fill of a wide stroke's parts (discs, bands, sectors, joins and caps, all convex and turned
// the same way): the pixels the winding rule gives them, counted per pixel column on rows that many
// parts cross, so that thousands of overlapping parts cost their rows times the drawable width, a
// part that holds the whole drawable area costs no rows at all, and parts under a covered core
// cost only the rows where they reach out of it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

namespace platform {

// Parts [first, end) and a convex outline whose every point lies inside them with a margin: each
// of those parts is scanned only on the rows where it reaches out of the core, the core standing
// for it on the others.
struct CoveredParts {
    size_t first = 0;
    size_t end = 0;
    Outline core;
};

// Whether the convex part holds every pixel centre of the limit, each farther inside than any
// rounding of its crossings could take it.
bool StrokePartHoldsLimit(const Outline& part, const RECT& limit);

// The same pixels as PolygonSpans (parts, WINDING, limit), as disjoint runs.
std::vector<Span> StrokePartSpans(
    std::span<const Outline> parts, const RECT& limit, std::span<const CoveredParts> covered = {});
// Those pixels as a region; the whole limit at once when one convex part holds all of it.
Region StrokePartArea(
    std::span<const Outline> parts, const RECT& limit, std::span<const CoveredParts> covered = {});

} // namespace platform
