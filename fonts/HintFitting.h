// Hint fitting: stems of the edge tables get whole-pixel widths and positions, horizontal stems in
// blue zones are aligned to them, and a piecewise-linear map carries every other coordinate.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

// Blue zones, overshoot suppression and stem windows for the size (run at every wiring).
void SetUpHints(FontEngineContext* context);
// Fits the current glyph's edges, builds both maps, reports the stems to the module and computes
// the origin correction. xCount and yCount are the edges that take part (0 on an unhinted axis).
void FitEdges(FontEngineContext* context, uint16_t xCount, uint16_t yCount);
// Maps an outline coordinate through the piecewise map of an axis (0 x, 1 y): the first piece whose
// edge is at or above the coordinate, or the last one.
inline int16_t MapEdge(const FontEngineContext* context, int axis, int32_t v)
{
    const EdgeTables& table = axis ? context->m_yEdges : context->m_xEdges;
    const int16_t* e = At<int16_t>(context, table.edges);
    int n = context->m_mapCount[axis];
    int i = 0;
    while (i < n && e[i] < v)
        ++i;
    int64_t mapped
        = (int64_t(v) * At<int16_t>(context, table.scales)[i] + At<Packed32>(context, table.offsets)[i].value)
        >> context->m_outputShift;
    return mapped > INT16_MAX ? INT16_MAX : mapped < INT16_MIN ? INT16_MIN : int16_t(mapped);
}

} // namespace fontengine
