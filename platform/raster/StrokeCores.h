// Cores of wide strokes along runs of short segments: around the chord of consecutive vertices
// that stray little from it, a convex outline narrower than the stroke by that stray lies inside
// the stroke's parts, and stands for them on the rows where they reach no farther.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/raster/PolygonFill.h"

namespace platform {

// Vertices [first, last] of a path and a convex outline, turned as stroke parts turn, every point
// of which lies nearer than a margin less than the radius to the path through them; it stands
// for the parts made at vertices [from, to) (those of a segment at its start).
struct ChordCore {
    size_t first = 0;
    size_t last = 0;
    size_t from = 0;
    size_t to = 0;
    Outline core;
};

// Cores along the path through the points for a stroke whose parts hold every point within
// `radius` of it: one for each run of enough vertices lying within `stray` of the chord between
// its ends (a core is about twice that narrower than the stroke).
std::vector<ChordCore> ChordCores(std::span<const PointF> points, double radius, double stray);

} // namespace platform
