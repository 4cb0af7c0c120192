// The pixels of a one-colour pie from its traced outline (arc points, then the centre): its fill
// and one-pixel outline joined row by row as FilledOutlineSpans and JoinConvexRows give them,
// found in one quick pass for pies whose rows each meet at most two of its edges.
#pragma once

#include <vector>

#include "platform/raster/ConvexRows.h"
#include "platform/raster/FigureSpans.h"
#include "platform/raster/Region.h"

namespace platform {

// FilledOutlineSpans(outline, ALTERNATE, limit) joined by JoinConvexRows(spans, parts) into
// `spans`, for an outline within 2^26 pixels whose rows each meet at most two of its edges'
// crossings; false, with `spans` unspecified, for any other (some points may then have been made
// exact).
bool PieSpans(TracedOutline& outline, const RECT& limit, const ConvexParts& parts, std::vector<Span>& spans);

} // namespace platform
