// The platform's own side of Paths.h: the path a DC gathers between BeginPath and EndPath, in
// surface pixels, and the calls the drawing functions use to add their figures to it.
#pragma once

#include <span>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/raster/PolygonFill.h"

namespace platform {

class DeviceContext;

struct PathFigure {
    Outline points;
    bool closed = false;
    // A figure that takes no more lines: shapes, and figures closed.
    bool ended = false;
    // PT_LINETO or PT_BEZIERTO for each point after the first (three a curve); none when every
    // point is a line's.
    std::vector<BYTE> kinds;
    // The figure in lines, curves flattened.
    Outline Flat() const;
};

struct DcPath {
    enum class State { None, Open, Ended };
    State state = State::None;
    std::vector<PathFigure> figures;
};

// Whether the DC's drawing goes into its path.
bool Gathering(const DeviceContext& dc);
// Lines from `from` (the current position on the surface) through `line`: into the path while one
// is gathered, else stroked; the current position moves to `to`.
void LinesFrom(DeviceContext& dc, PointF from, const Outline& line, POINT to);
// A new figure starting at p.
void PathMoveTo(DeviceContext& dc, PointF p);
// A line from the figure's last point (or from `from`, starting a figure) to `to`.
void PathLineTo(DeviceContext& dc, PointF from, PointF to);
// A figure of its own: a shape (closed) or an arc or polyline (open).
void PathAddFigure(DeviceContext& dc, Outline points, bool closed);
// Curves from the figure's last point (or from `from`, starting a figure), three points a curve;
// `own`: a figure of their own that takes no more lines (PolyBezier's).
void PathCurvesTo(DeviceContext& dc, PointF from, const Outline& controls, bool own);

// The curves from `from` through the control points (three a curve) as line ends, the start
// excluded: pieces of about three pixels, at most 1024 a curve.
void FlattenCurves(PointF from, const PointF* controls, size_t count, Outline& out);

// The DC's ended path filled as a region in device units, by the DC's fill mode, its pixels inside
// `within` only; the path is used. False when the DC has no ended path.
bool TakePathRegion(HDC hdc, const RECT& within, Region& region);

// Fills the outlines with the selected brush by the fill rule (shared by figures and paths).
void FillOutlines(DeviceContext& dc, std::span<const Outline> outlines, int fillMode);

} // namespace platform
