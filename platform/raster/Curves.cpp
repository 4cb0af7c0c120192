/*
 * Turns logical points into surface pixels, flattens cubic Béziers there into short straight
 * pieces, and strokes the result with the DC's pen. The three API calls share one order: check the
 * arguments, hand the points to the recorder if the DC has one, and otherwise map and draw. Curves
 * meant for an open path are passed on unflattened, as control points. The calls that start at the
 * current position read it before drawing and leave it on their last point, in logical units.
 */
#include "platform/raster/Curves.h"

#include <algorithm>
#include <cmath>

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/PathInternal.h"
#include "platform/raster/Stroke.h"

namespace platform {

namespace {

    // LogicalToSurface rounds to whole pixels, so control points sit on the pixel grid, while the
    // points FlattenCurves computes between them keep their fractions.
    PointF OnSurface(const DeviceContext& dc, POINT p)
    {
        POINT s = LogicalToSurface(dc, p);
        return PointF { double(s.x), double(s.y) };
    }

    // The control points on the surface.
    Outline OnSurface(const DeviceContext& dc, const POINT* points, DWORD count)
    {
        Outline out;
        out.reserve(count);
        for (DWORD i = 0; i < count; ++i)
            out.push_back(OnSurface(dc, points[i]));
        return out;
    }

    // Lines from the current position through `line` (the start excluded), which moves to `to`.
    void DrawFromCurrent(DeviceContext& dc, const Outline& line, POINT to)
    {
        // The start is mapped from currentPosition here, as an argument, so it is read before
        // LinesFrom can move that position.
        LinesFrom(dc, OnSurface(dc, dc.m_attributes.currentPosition), line, to);
    }

} // namespace

// Appends points to `out` without `from`, so a caller that needs the start in the line must put it
// there first. Controls come in threes, and an incomplete group at the end is ignored.
void FlattenCurves(PointF from, const PointF* controls, size_t count, Outline& out)
{
    for (size_t i = 0; i + 2 < count; i += 3) {
        PointF p0 = from, p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
        double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y)
            + std::hypot(p3.x - p2.x, p3.y - p2.y);
        // The control polygon is at least as long as the curve, so this gives pieces of about 3
        // pixels or less: a polygon of 30 pixels gives 10 steps. The clamp keeps one step for a
        // curve of zero length and limits huge ones to 1024.
        int steps = int(std::clamp(std::ceil(length / 3), 1.0, 1024.0));
        for (int k = 1; k <= steps; ++k) {
            // At k == steps, t is exactly 1 and the first three weights are 0, so the last point
            // is p3 itself and the next curve joins without a gap.
            double t = double(k) / steps, u = 1 - t;
            double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            out.push_back(PointF {
                a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y });
        }
        from = p3;
    }
}

} // namespace platform

using platform::LookupDC;

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count)
{
    auto dc = LookupDC(hdc);
    // One start point plus three for each curve: 4, 7, 10 and so on. The upper limit keeps
    // int(count) positive for the recorder.
    if (!dc || !points || count < 4 || count % 3 != 1 || count > 0x7FFFFFFF)
        return FALSE;
    if (dc->m_recorder)
        return platform::RecordPoints(*dc, EMR_POLYBEZIER, points, int(count));
    platform::Outline controls = platform::OnSurface(*dc, points + 1, count - 1);
    platform::PointF first = platform::OnSurface(*dc, points[0]);
    if (platform::Gathering(*dc)) {
        platform::PathCurvesTo(*dc, first, controls, true);
        return TRUE;
    }
    // The start goes in explicitly, since FlattenCurves leaves it out. The current position is
    // neither used nor moved by this call.
    platform::Outline line { first };
    platform::FlattenCurves(first, controls.data(), controls.size(), line);
    platform::StrokeOutline(*dc, line, false);
    return TRUE;
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count)
{
    auto dc = LookupDC(hdc);
    if (!dc || !points || count < 3 || count % 3 != 0 || count > 0x7FFFFFFF)
        return FALSE;
    if (dc->m_recorder) {
        BOOL done = platform::RecordPoints(*dc, EMR_POLYBEZIERTO, points, int(count));
        // This branch returns before DrawFromCurrent, so the position has to be moved here for
        // later calls that start from it, even when recording failed.
        dc->m_attributes.currentPosition = points[count - 1];
        return done;
    }
    platform::Outline controls = platform::OnSurface(*dc, points, count);
    platform::PointF from = platform::OnSurface(*dc, dc->m_attributes.currentPosition);
    if (platform::Gathering(*dc)) {
        platform::PathCurvesTo(*dc, from, controls, false);
        dc->m_attributes.currentPosition = points[count - 1];
        return TRUE;
    }
    platform::Outline line;
    platform::FlattenCurves(from, controls.data(), controls.size(), line);
    platform::DrawFromCurrent(*dc, line, points[count - 1]);
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count)
{
    auto dc = LookupDC(hdc);
    if (!dc || !points || count < 1 || count > 0x7FFFFFFF)
        return FALSE;
    if (dc->m_recorder) {
        if (count == 1)
            return platform::RecordLineTo(*dc, points[0]);
        BOOL done = platform::RecordPoints(*dc, EMR_POLYLINETO, points, int(count));
        dc->m_attributes.currentPosition = points[count - 1];
        return done;
    }
    platform::Outline line;
    for (DWORD i = 0; i < count; ++i)
        line.push_back(platform::OnSurface(*dc, points[i]));
    platform::DrawFromCurrent(*dc, line, points[count - 1]);
    return TRUE;
}
