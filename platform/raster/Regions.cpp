/*
 * Creates region objects behind HRGN handles, combines and queries them, and keeps the clip of a
 * device context. Handles are resolved to shared objects first, and a failed lookup ends the call
 * before anything changes. Three coordinate spaces meet here: logical units from callers, device
 * units in which a clip is stored, and surface pixels in which DrawableRegion answers; device and
 * surface differ by the DC's m_origin. Calls that change a clip record themselves first when the
 * DC has a recorder, then update the clip as well.
 */
#include "platform/raster/Regions.h"

#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/base/Rect.h"
#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"
#include "platform/raster/RegionsInternal.h"

namespace platform {

DWORD RegionObject::Type() const
{
    return OBJ_REGION;
}

std::shared_ptr<RegionObject> LookupRegion(HGDIOBJ handle)
{
    return GdiObjectAs<RegionObject>(handle);
}

namespace {

    HRGN InsertRegion(Region region)
    {
        auto object = std::make_shared<RegionObject>();
        object->m_region = std::move(region);
        return HRGN(InsertGdiObject(object));
    }

    // Orders the corners so that left <= right and top <= bottom: (10, 0, 4, 8) becomes {4, 0, 10,
    // 8}. Equal sides stay equal and enclose no pixels.
    RECT Normalized(int left, int top, int right, int bottom)
    {
        return RECT { std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom) };
    }

    // A clip rectangle given in logical units, in device units of the DC.
    RECT DeviceRect(const DeviceContext& dc, int left, int top, int right, int bottom)
    {
        POINT a = LogicalToDevice(dc.m_attributes, POINT { left, top });
        POINT b = LogicalToDevice(dc.m_attributes, POINT { right, bottom });
        // Ordered again after mapping, because a mapping with y growing upward swaps top and
        // bottom.
        return Normalized(a.x, a.y, b.x, b.y);
    }

    // The DC's clip in device units, or the whole of what it may draw on when it has none.
    Region CurrentClip(const DeviceContext& dc)
    {
        if (dc.m_attributes.clip)
            return *dc.m_attributes.clip;
        // With no clip set, DrawableRegion is in surface pixels, so the origin is taken off to
        // match the units of a stored clip. Combining needs this explicit area, since "no clip"
        // has no rectangles to cut from.
        Region all = dc.DrawableRegion();
        all.Offset(-dc.m_origin.x, -dc.m_origin.y);
        return all;
    }

    // The result code of the clip calls describes what can still be drawn on, not the clip alone,
    // so it must be taken after the clip is changed.
    int Answer(const DeviceContext& dc)
    {
        return dc.DrawableRegion().Complexity();
    }

} // namespace

} // namespace platform

using platform::LookupDC;
using platform::LookupRegion;
using platform::Region;

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return platform::InsertRegion(Region(platform::Normalized(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    platform::Outline outline;
    for (int i = 0; i < count; ++i)
        outline.push_back(platform::PointF { double(points[i].x), double(points[i].y) });
    // Polygon regions are scanned row by row, within 20 bits either way.
    constexpr LONG Reach = 1 << 20;
    return platform::InsertRegion(
        platform::PolygonRegion(std::span(&outline, 1), fillMode, RECT { -Reach, -Reach, Reach, Reach }));
}

// The destination must already be a region object; its old pixels are replaced. Combine is const
// and returns a new region that is assigned afterwards, so dest may be the same handle as a or b.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    auto target = LookupRegion(dest);
    auto first = LookupRegion(a);
    // RGN_COPY never looks at b, so b may be null or stale; aliasing it to the first source lets
    // the shared check below pass.
    auto second = mode == RGN_COPY ? first : LookupRegion(b);
    if (!target || !first || !second)
        return ERROR;
    switch (mode) {
    case RGN_AND:
        target->m_region = first->m_region.Combine(second->m_region, Region::Op::And);
        break;
    case RGN_OR:
        target->m_region = first->m_region.Combine(second->m_region, Region::Op::Or);
        break;
    case RGN_XOR:
        target->m_region = first->m_region.Combine(second->m_region, Region::Op::Xor);
        break;
    case RGN_DIFF:
        target->m_region = first->m_region.Combine(second->m_region, Region::Op::Diff);
        break;
    case RGN_COPY:
        target->m_region = first->m_region;
        break;
    default:
        // An unknown mode leaves the target as it was.
        return ERROR;
    }
    return target->m_region.Complexity();
}

int OffsetRgn(HRGN handle, int dx, int dy)
{
    auto region = LookupRegion(handle);
    if (!region)
        return ERROR;
    region->m_region.Offset(dx, dy);
    return region->m_region.Complexity();
}

// Right and bottom edges are outside: a region made from (0, 0, 10, 10) holds (9, 9) but not (10,
// 9).
BOOL PtInRegion(HRGN handle, int x, int y)
{
    auto region = LookupRegion(handle);
    return region && region->m_region.Contains(x, y);
}

int GetRgnBox(HRGN handle, LPRECT box)
{
    auto region = LookupRegion(handle);
    if (!region || !box)
        return ERROR;
    *box = region->m_region.Bounds();
    return region->m_region.Complexity();
}

int SelectClipRgn(HDC hdc, HRGN handle)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return ERROR;
    // A null handle removes the clip, while a non-null handle that names no region is an error and
    // keeps the old clip.
    if (!handle) {
        if (dc->m_recorder)
            platform::RecordClipRegion(*dc, nullptr);
        dc->m_attributes.clip.reset();
        return platform::Answer(*dc);
    }
    auto region = LookupRegion(handle);
    if (!region)
        return ERROR;
    // Recorded only once the handle is resolved, so a failed call leaves no record.
    if (dc->m_recorder)
        platform::RecordClipRegion(*dc, &region->m_region);
    dc->m_attributes.clip = region->m_region;
    return platform::Answer(*dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return ERROR;
    // The recorder gets the rectangle in the caller's logical units; only the DC's own clip uses
    // the mapped one.
    if (dc->m_recorder)
        platform::RecordClipRect(*dc, EMR_INTERSECTCLIPRECT, RECT { left, top, right, bottom });
    Region rect(platform::DeviceRect(*dc, left, top, right, bottom));
    // Each call narrows the clip left by earlier ones. On an unclipped DC this stores an explicit
    // clip, which stays until SelectClipRgn replaces or removes it.
    dc->m_attributes.clip = platform::CurrentClip(*dc).Combine(rect, Region::Op::And);
    return platform::Answer(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return ERROR;
    if (dc->m_recorder)
        platform::RecordClipRect(*dc, EMR_EXCLUDECLIPRECT, RECT { left, top, right, bottom });
    Region rect(platform::DeviceRect(*dc, left, top, right, bottom));
    // Cutting a hole can leave several rectangles, so the answer may turn from SIMPLEREGION to
    // COMPLEXREGION.
    dc->m_attributes.clip = platform::CurrentClip(*dc).Combine(rect, Region::Op::Diff);
    return platform::Answer(*dc);
}

int GetClipBox(HDC hdc, LPRECT box)
{
    auto dc = LookupDC(hdc);
    if (!dc || !box)
        return ERROR;
    Region drawable = dc->DrawableRegion();
    RECT b = drawable.Bounds();
    // Surface to device, then device to logical: with an origin of (100, 50), a surface left of
    // 120 is device 20 before the mapping is undone.
    POINT a = platform::DeviceToLogical(
        dc->m_attributes, POINT { b.left - dc->m_origin.x, b.top - dc->m_origin.y });
    POINT c = platform::DeviceToLogical(
        dc->m_attributes, POINT { b.right - dc->m_origin.x, b.bottom - dc->m_origin.y });
    // Corners converted as they are: with y growing upward top comes out above bottom.
    *box = RECT { a.x, a.y, c.x, c.y };
    return drawable.Complexity();
}

BOOL RectVisible(HDC hdc, const RECT* rect)
{
    auto dc = LookupDC(hdc);
    if (!dc || !rect)
        return FALSE;
    // Compared in surface pixels on both sides, so no origin is subtracted here as GetClipBox
    // does.
    return dc->DrawableRegion().Intersects(platform::LogicalRectToSurface(*dc, *rect));
}
