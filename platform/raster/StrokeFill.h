// The fill of a wide stroke's parts (discs, bands, sectors, joins and caps, all turned the same
// way): the pixels the winding rule gives them, counted per pixel column on rows that many parts
// cross, so that thousands of overlapping parts cost their rows times the drawable width, and a
// part that holds the whole drawable area costs no rows at all.
#pragma once

#include <span>
#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

namespace platform {

// The same pixels as PolygonSpans (parts, WINDING, limit), as disjoint runs.
std::vector<Span> StrokePartSpans(std::span<const Outline> parts, const RECT& limit);
// Those pixels as a region; the whole limit at once when one convex part holds all of it.
Region StrokePartArea(std::span<const Outline> parts, const RECT& limit);

} // namespace platform
