// Recording on a metafile DC. Each graphics call on a DC that records (one made by
// CreateEnhMetaFile) calls one of these: state calls besides changing the DC, so that the DC
// still answers queries, drawing calls instead of drawing. Coordinates are the call's logical
// ones; bounds are kept in the DC's device pixels.
#pragma once

#include <memory>
#include <vector>

#include "platform/metafile/MetafileRecords.h"
#include "platform/raster/BrushInternal.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Region.h"

namespace platform {

class BrushObject;
class DeviceContext;
class GdiObject;
class Region;

// One 32-bit value: modes, colours, text alignment, the map mode.
void RecordValue(DeviceContext& dc, DWORD type, DWORD value);
// Origins, the brush origin and the current position.
void RecordPoint(DeviceContext& dc, DWORD type, POINT p);
void RecordExtent(DeviceContext& dc, DWORD type, SIZE extent);
void RecordScale(DeviceContext& dc, DWORD type, int xNum, int xDenom, int yNum, int yDenom);
void RecordSaveDC(DeviceContext& dc);
// Before the restore: level as RestoreDC takes it.
void RecordRestoreDC(DeviceContext& dc, int level);
// Pens, brushes, fonts and palettes: the object's creation the first time, then its selection.
void RecordSelect(DeviceContext& dc, const std::shared_ptr<GdiObject>& object);
void RecordRealizePalette(DeviceContext& dc);
void RecordClipRect(DeviceContext& dc, DWORD type, const RECT& logical);
// The new clip region in device units, or none.
void RecordClipRegion(DeviceContext& dc, const Region* region);

// The path calls: brackets, figure closing, and the uses of a path (fill, stroke, both).
void RecordPathCall(DeviceContext& dc, DWORD type);
void RecordMiterLimit(DeviceContext& dc, FLOAT limit);
// EMR_SETWORLDTRANSFORM, or EMR_MODIFYWORLDTRANSFORM with its mode; after the DC's transform changed.
void RecordWorldTransform(DeviceContext& dc, DWORD type, const XFORM& xform, DWORD mode);

BOOL RecordBox(DeviceContext& dc, DWORD type, const RECT& box);
BOOL RecordRoundRect(DeviceContext& dc, const RECT& box, SIZE corner);
BOOL RecordArc(DeviceContext& dc, DWORD type, const RECT& box, POINT start, POINT end);
// Both move the current position to the arc's end, `last`.
BOOL RecordArcTo(DeviceContext& dc, const RECT& box, POINT start, POINT end, POINT last);
BOOL RecordAngleArc(DeviceContext& dc, POINT center, DWORD radius, FLOAT start, FLOAT sweep, POINT last);
// EMR_POLYGON or EMR_POLYLINE.
BOOL RecordPoints(DeviceContext& dc, DWORD type, const POINT* points, int count);
BOOL RecordPolyPolygon(DeviceContext& dc, const POINT* points, const INT* counts, int polygons);
// Records the line and moves the current position.
BOOL RecordLineTo(DeviceContext& dc, POINT to);
COLORREF RecordSetPixel(DeviceContext& dc, POINT p, COLORREF color);
// Rectangles (logical) filled with the brush and the operation: the brush is selected for them
// and the previous one selected again; a null brush leaves the selection (DSTINVERT).
BOOL RecordFills(
    DeviceContext& dc, const std::shared_ptr<BrushObject>& brush, const std::vector<RECT>& rects, DWORD rop);
// PatBlt without a source; BitBlt and StretchBlt with the source's pixels.
BOOL RecordBlit(DeviceContext& dest, int x, int y, int width, int height, const DeviceContext* source,
    int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
int RecordSetDIBitsToDevice(DeviceContext& dc, int x, int y, DWORD width, DWORD height, int sourceX,
    int sourceY, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
int RecordStretchDIBits(DeviceContext& dc, int x, int y, int width, int height, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Records the text with the advances of each character and moves the current position when the
// alignment says so.
BOOL RecordText(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
    const INT* advances);

} // namespace platform
