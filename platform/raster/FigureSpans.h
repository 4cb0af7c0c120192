// The pixels of a closed figure filled by the polygon rule and outlined by a one-pixel solid pen of
// the same colour, found in one pass: each row's interior and outline pixels merged into runs, so
// a figure of many short edges is painted once, row by row.
#pragma once

#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

namespace platform {

// The union of PolygonSpans of the outline (its fill mode) and of the pixels of its closed
// one-pixel outline inside `limit`, as runs in row order that neither overlap nor touch.
std::vector<Span> FilledOutlineSpans(const Outline& outline, int fillMode, const RECT& limit);

} // namespace platform
