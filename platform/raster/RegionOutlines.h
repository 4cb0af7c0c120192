// The boundary of a pixel set as closed outlines: what WidenPath makes of the pixels a stroke
// covers, so that filling the outlines again gives those pixels by either fill rule.
#pragma once

#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

namespace platform {

// Outlines along the pixels' outer edges (half a pixel beside their centres), turning the same
// way round every filled part, holes the other way; no two points in a row on one line.
std::vector<Outline> RegionOutlines(const Region& region);

} // namespace platform
