/*
 * Sends each line to the first of three takers that applies: the metafile recorder if the DC has
 * one, the path while one is being gathered, or else the stroker. The recorder is given the
 * logical points as they came; the other two get surface pixels from OnSurface. MoveToEx and
 * LineTo share the current position, kept in logical units in the DC's attributes; Polyline
 * neither reads nor moves it.
 */
#include "platform/raster/Lines.h"

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Stroke.h"

namespace {

platform::PointF OnSurface(const platform::DeviceContext& dc, POINT p)
{
    POINT s = platform::LogicalToSurface(dc, p);
    return platform::PointF { double(s.x), double(s.y) };
}

} // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc)
        return FALSE;
    // Copied out before the position is overwritten below; null means the caller does not want it.
    if (previous)
        *previous = dc->m_attributes.currentPosition;
    if (dc->m_recorder)
        platform::RecordPoint(*dc, EMR_MOVETOEX, POINT { x, y });
    else if (platform::Gathering(*dc))
        platform::PathMoveTo(*dc, OnSurface(*dc, POINT { x, y }));
    dc->m_attributes.currentPosition = POINT { x, y };
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc)
        return FALSE;
    POINT to { x, y };
    if (dc->m_recorder)
        return platform::RecordLineTo(*dc, to);
    // The stored position is mapped only now, so the start follows the mapping in force at this
    // call.
    platform::PointF from = OnSurface(*dc, dc->m_attributes.currentPosition);
    if (platform::Gathering(*dc))
        platform::PathLineTo(*dc, from, OnSurface(*dc, to));
    else
        platform::StrokeOutline(*dc, { from, OnSurface(*dc, to) }, false);
    dc->m_attributes.currentPosition = to;
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    if (dc->m_recorder)
        return platform::RecordPoints(*dc, EMR_POLYLINE, points, count);
    std::vector<platform::PointF> path;
    for (int i = 0; i < count; ++i)
        path.push_back(OnSurface(*dc, points[i]));
    if (platform::Gathering(*dc))
        platform::PathAddFigure(*dc, std::move(path), false);
    else
        platform::StrokeOutline(*dc, path, false);
    return TRUE;
}
