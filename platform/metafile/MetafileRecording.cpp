/*
 * Turns graphics calls on a recording DC into metafile records and widens the picture's bounds by
 * what the calls would paint. A call fills a fixed struct, or a RecordBuilder with variable parts
 * behind it, and hands it with the DC's attributes to the DC's recorder. State calls stop there;
 * shapes, text and bitmaps first work out a device rectangle from the DC's mapping, pen and
 * position and go through AppendDrawing. Those attributes must therefore still be the ones the
 * call was made with, and functions that move the current position do so last. Variable parts are
 * appended before the fixed part is filled, because appending can move the bytes a reference
 * points into.
 */
#include "platform/metafile/MetafileRecording.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/metafile/MetafileBitmaps.h"
#include "platform/metafile/MetafileRecorder.h"
#include "platform/raster/Blit.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/Brush.h"
#include "platform/raster/BrushInternal.h"
#include "platform/raster/Colors.h"
#include "platform/raster/ColorsInternal.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceCapsInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/DibFormat.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Palette.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/Pen.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/RasterOps.h"
#include "platform/raster/Region.h"
#include "platform/raster/Stroke.h"
#include "platform/raster/Surface.h"
#include "platform/text/TextOut.h"
#include "platform/text/TextRender.h"

namespace platform {

namespace {

    // The source transform of blits whose source is upright or absent; RecordBlit replaces it when
    // the source DC's mapping is turned.
    const XFORM Identity { 1, 0, 0, 1, 0, 0 };

    // Dereferences without a test, so a DC must have a recorder before it reaches any function
    // here.
    MetafileRecorder& Recorder(DeviceContext& dc)
    {
        return *dc.m_recorder;
    }

    // A mapping may flip either axis, so mapped corners come in any order: (10, 2) and (4, 8) give
    // left 4, top 2, right 10, bottom 8.
    RECT Normalized(POINT a, POINT b)
    {
        return RECT { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
    }

    // Sides past the coordinate range stay at its ends.
    LONG Saturated(int64_t value)
    {
        return LONG(
            std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    }

    // The sums are made in 64 bits and then clamped, so a side already at the end of the LONG
    // range stays there instead of wrapping to the other end.
    RECT Inflated(RECT r, LONG by)
    {
        return RECT { Saturated(int64_t(r.left) - by), Saturated(int64_t(r.top) - by),
            Saturated(int64_t(r.right) + by), Saturated(int64_t(r.bottom) + by) };
    }

    // Half the selected pen's width and a pixel, by which outlines reach past their points.
    LONG PenReach(const DeviceContext& dc)
    {
        auto pen = std::dynamic_pointer_cast<PenObject>(dc.m_attributes.pen);
        if (!pen || pen->Style() == PS_NULL)
            return 0;
        // Integer halving drops an odd pen's half pixel and the added pixel makes up for it: a
        // width of 5 reaches 3, a width of 1 reaches 1.
        return PenWidthOnDevice(dc, *pen) / 2 + 1;
    }

    RECT DeviceBox(const DeviceContext& dc, const RECT& logical)
    {
        const DcAttributes& a = dc.m_attributes;
        RECT box = Normalized(LogicalToDevice(a, POINT { logical.left, logical.top }),
            LogicalToDevice(a, POINT { logical.right, logical.bottom }));
        // Two opposite corners are enough only while sides stay parallel to the axes. A 10 by 10
        // square at the origin turned by 45 degrees maps them to (0, 0) and about (0, 14), a box
        // without width; the other two, near (7, 7) and (-7, 7), give it its true sides.
        if (a.world.Axial())
            return box;
        // A turned box reaches its other two corners too.
        for (POINT corner :
            { POINT { logical.right, logical.top }, POINT { logical.left, logical.bottom } }) {
            POINT p = LogicalToDevice(a, corner);
            box = RECT { std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                std::max(box.bottom, p.y) };
        }
        return box;
    }

    // Each point counts as one whole pixel, so the right and bottom sides are exclusive and a
    // single point still gives a box of 1 by 1. A count of zero gives the empty box at the origin.
    RECT PointsBox(const DeviceContext& dc, const POINT* points, size_t count)
    {
        RECT box {};
        for (size_t i = 0; i < count; ++i) {
            POINT p = LogicalToDevice(dc.m_attributes, points[i]);
            RECT one { p.x, p.y, Saturated(int64_t(p.x) + 1), Saturated(int64_t(p.y) + 1) };
            box = i == 0 ? one
                         : RECT { std::min(box.left, one.left), std::min(box.top, one.top),
                               std::max(box.right, one.right), std::max(box.bottom, one.bottom) };
        }
        return box;
    }

    // Record bounds include their last column and row, while the rectangles worked with here
    // exclude them: 0 to 10 becomes 0 to 9. An empty box at the origin becomes 0, 0, -1, -1.
    RECTL Inclusive(const RECT& r)
    {
        return RECTL { r.left, r.top, Saturated(int64_t(r.right) - 1), Saturated(int64_t(r.bottom) - 1) };
    }

    // Takes the exclusive device rectangle for the picture's bounds; the record's own rclBounds,
    // where its type has one, is filled by the caller through Inclusive.
    void AppendDrawing(DeviceContext& dc, RecordBuilder& record, const RECT& bounds)
    {
        Recorder(dc).Append(dc.m_attributes, record);
        Recorder(dc).Include(bounds);
    }

    void AppendSelection(DeviceContext& dc, const std::shared_ptr<GdiObject>& object)
    {
        MetafileRecorder& r = Recorder(dc);
        // Asking for the index can itself append the object's creation record, so it has to come
        // before the selection record that names the index. The object must not be null, since its
        // type is read next.
        DWORD index = r.ObjectIndex(dc.m_attributes, object);
        DWORD type = object->Type() == OBJ_PAL ? EMR_SELECTPALETTE : EMR_SELECTOBJECT;
        // EMRSETMAPMODE serves for its layout, a record header and one DWORD, which is also that
        // of both selection records.
        r.AppendFixed(dc.m_attributes, type, EMRSETMAPMODE { {}, index });
    }

    void AppendPatternBlit(DeviceContext& dc, const RECT& r, DWORD rop)
    {
        RecordBuilder record(EMR_BITBLT, sizeof(EMRBITBLT));
        auto& blit = record.Fixed<EMRBITBLT>();
        RECT bounds = DeviceBox(dc, r);
        blit.rclBounds = Inclusive(bounds);
        blit.xDest = r.left;
        blit.yDest = r.top;
        // The extents the rectangle was made from, even where its far side wrapped.
        blit.cxDest = LONG(DWORD(r.right) - DWORD(r.left));
        // The unsigned difference wraps back: a top of 2147483640 with a height of 20 gives a
        // bottom of -2147483636, and the subtraction yields 20 again.
        blit.cyDest = LONG(DWORD(r.bottom) - DWORD(r.top));
        blit.dwRop = rop;
        blit.xformSrc = Identity;
        AppendDrawing(dc, record, bounds);
    }

    // The DIB bytes of a record: header and colours, then the bits.
    struct DibCopy {
        // Offsets count from the record's start; the sizes are those of the data itself, without
        // the padding Append adds.
        DWORD offInfo = 0, cbInfo = 0, offBits = 0, cbBits = 0;
    };
    DibCopy AppendDib(
        RecordBuilder& record, const void* info, size_t infoSize, const void* bits, size_t bitsSize)
    {
        DibCopy copy;
        copy.cbInfo = DWORD(infoSize);
        copy.offInfo = record.Append(info, infoSize);
        copy.cbBits = DWORD(bitsSize);
        // Without bits both the offset and the size stay 0, which marks the part as absent.
        copy.offBits = bitsSize ? record.Append(bits, bitsSize) : 0;
        return copy;
    }

} // namespace

// The types passed here share one layout, a header and a DWORD, so one struct fits them all;
// AppendFixed writes the type into the header afterwards.
void RecordValue(DeviceContext& dc, DWORD type, DWORD value)
{
    Recorder(dc).AppendFixed(dc.m_attributes, type, EMRSETMAPMODE { {}, value });
}

// Origin and position records share the layout of a header and one point, whichever type is given.
void RecordPoint(DeviceContext& dc, DWORD type, POINT p)
{
    Recorder(dc).AppendFixed(dc.m_attributes, type, EMRSETVIEWPORTORGEX { {}, p });
}

void RecordExtent(DeviceContext& dc, DWORD type, SIZE extent)
{
    Recorder(dc).AppendFixed(dc.m_attributes, type, EMRSETVIEWPORTEXTEX { {}, extent });
}

void RecordScale(DeviceContext& dc, DWORD type, int xNum, int xDenom, int yNum, int yDenom)
{
    Recorder(dc).AppendFixed(dc.m_attributes, type, EMRSCALEVIEWPORTEXTEX { {}, xNum, xDenom, yNum, yDenom });
}

void RecordSaveDC(DeviceContext& dc)
{
    Recorder(dc).AppendFixed(dc.m_attributes, EMR_SAVEDC, EMR {});
}

// Call this while m_saved still has its depth from before the restore. With three saves, level 1
// becomes -3 and level 3 becomes -1, while a negative level is already relative and passes
// through. After the restore the smaller depth would make the count wrong.
void RecordRestoreDC(DeviceContext& dc, int level)
{
    // The record counts back from the latest save.
    int relative = level < 0 ? level : level - int(dc.m_saved.size()) - 1;
    Recorder(dc).AppendFixed(dc.m_attributes, EMR_RESTOREDC, EMRRESTOREDC { {}, relative });
}

void RecordSelect(DeviceContext& dc, const std::shared_ptr<GdiObject>& object)
{
    AppendSelection(dc, object);
}

void RecordRealizePalette(DeviceContext& dc)
{
    Recorder(dc).AppendFixed(dc.m_attributes, EMR_REALIZEPALETTE, EMR {});
    auto palette = std::dynamic_pointer_cast<PaletteObject>(dc.m_attributes.palette);
    // Only a palette the program made adds its entries to the end record; a stock palette is
    // realized without leaving any.
    if (palette && !palette->m_stock)
        Recorder(dc).AddPalette(palette->m_entries);
}

// Clip rectangle records have the layout of EMRRECTANGLE. Clipping paints nothing, so the
// picture's bounds are left alone.
void RecordClipRect(DeviceContext& dc, DWORD type, const RECT& logical)
{
    Recorder(dc).AppendFixed(dc.m_attributes, type, EMRRECTANGLE { {}, logical });
}

// A null region leaves the record without region data, which with RGN_COPY removes the clipping.
// An empty region is different: it still writes a header with a count of 0, so that nothing shows.
void RecordClipRegion(DeviceContext& dc, const Region* region)
{
    RecordBuilder record(EMR_EXTSELECTCLIPRGN, sizeof(EMREXTSELECTCLIPRGN));
    if (region) {
        std::vector<RECT> rects = region->Rects();
        RGNDATAHEADER header { sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()),
            DWORD(rects.size() * sizeof(RECT)), region->Bounds() };
        record.Append(&header, sizeof(header));
        record.Append(rects.data(), rects.size() * sizeof(RECT));
        // The fixed part is fetched again after the appends, which may have moved it. The size
        // covers header and rectangles: two rectangles make 32 + 2 * 16 = 64 bytes.
        record.Fixed<EMREXTSELECTCLIPRGN>().cbRgnData = DWORD(sizeof(header) + rects.size() * sizeof(RECT));
    }
    record.Fixed<EMREXTSELECTCLIPRGN>().iMode = RGN_COPY;
    Recorder(dc).Append(dc.m_attributes, record);
}

// The three calls that paint a path have a bounds rectangle in their record; the brackets and the
// closing of a figure are a bare header.
void RecordPathCall(DeviceContext& dc, DWORD type)
{
    if (type == EMR_FILLPATH || type == EMR_STROKEPATH || type == EMR_STROKEANDFILLPATH)
        Recorder(dc).AppendFixed(dc.m_attributes, type, EMRFILLPATH {});
    else
        Recorder(dc).AppendFixed(dc.m_attributes, type, EMR {});
}

void RecordMiterLimit(DeviceContext& dc, FLOAT limit)
{
    Recorder(dc).AppendFixed(dc.m_attributes, EMR_SETMITERLIMIT, EMRSETMITERLIMIT { {}, limit });
}

void RecordWorldTransform(DeviceContext& dc, DWORD type, const XFORM& xform, DWORD mode)
{
    if (type == EMR_MODIFYWORLDTRANSFORM) {
        RecordBuilder record(type, sizeof(EMRMODIFYWORLDTRANSFORM));
        record.Fixed<EMRMODIFYWORLDTRANSFORM>().xform = xform;
        record.Fixed<EMRMODIFYWORLDTRANSFORM>().iMode = mode;
        // AppendWorld is used instead of Append because this record itself brings the picture to
        // the DC's transform. Append looks for a transform that changed since the last record, and
        // would find this very change still unrecorded.
        Recorder(dc).AppendWorld(dc.m_attributes, record);
        return;
    }
    RecordBuilder record(type, sizeof(EMRSETWORLDTRANSFORM));
    record.Fixed<EMRSETWORLDTRANSFORM>().xform = xform;
    Recorder(dc).AppendWorld(dc.m_attributes, record);
}

// The record holds the logical box alone; the device box, widened by the pen's reach, goes only
// into the picture's bounds.
BOOL RecordBox(DeviceContext& dc, DWORD type, const RECT& box)
{
    RecordBuilder record(type, sizeof(EMRRECTANGLE));
    record.Fixed<EMRRECTANGLE>().rclBox = box;
    AppendDrawing(dc, record, Inflated(DeviceBox(dc, box), PenReach(dc)));
    return TRUE;
}

BOOL RecordRoundRect(DeviceContext& dc, const RECT& box, SIZE corner)
{
    RecordBuilder record(EMR_ROUNDRECT, sizeof(EMRROUNDRECT));
    record.Fixed<EMRROUNDRECT>().rclBox = box;
    record.Fixed<EMRROUNDRECT>().szlCorner = corner;
    AppendDrawing(dc, record, Inflated(DeviceBox(dc, box), PenReach(dc)));
    return TRUE;
}

BOOL RecordArc(DeviceContext& dc, DWORD type, const RECT& box, POINT start, POINT end)
{
    RecordBuilder record(type, sizeof(EMRARC));
    auto& arc = record.Fixed<EMRARC>();
    arc.rclBox = box;
    arc.ptlStart = start;
    arc.ptlEnd = end;
    // The bounds take the whole box whatever part of the ellipse is drawn, so the start and end
    // points don't enter into them.
    AppendDrawing(dc, record, Inflated(DeviceBox(dc, box), PenReach(dc)));
    return TRUE;
}

namespace {

    // An arc's box and the current position it starts from, in device pixels.
    RECT ArcBounds(DeviceContext& dc, const RECT& box)
    {
        RECT r = DeviceBox(dc, box);
        POINT p = LogicalToDevice(dc.m_attributes, dc.m_attributes.currentPosition);
        // The line that joins the current position to the arc may start far outside the box, so
        // that pixel is added before the pen's reach.
        r = RECT { std::min(r.left, p.x), std::min(r.top, p.y),
            std::max(r.right, Saturated(int64_t(p.x) + 1)), std::max(r.bottom, Saturated(int64_t(p.y) + 1)) };
        return Inflated(r, PenReach(dc));
    }

} // namespace

BOOL RecordArcTo(DeviceContext& dc, const RECT& box, POINT start, POINT end, POINT last)
{
    RecordBuilder record(EMR_ARCTO, sizeof(EMRARC));
    auto& arc = record.Fixed<EMRARC>();
    arc.rclBox = box;
    arc.ptlStart = start;
    arc.ptlEnd = end;
    // The bounds are taken before the position moves; the other way round they would start from
    // the arc's end and miss the joining line.
    AppendDrawing(dc, record, ArcBounds(dc, box));
    dc.m_attributes.currentPosition = last;
    return TRUE;
}

BOOL RecordAngleArc(DeviceContext& dc, POINT center, DWORD radius, FLOAT start, FLOAT sweep, POINT last)
{
    RecordBuilder record(EMR_ANGLEARC, sizeof(EMRANGLEARC));
    auto& arc = record.Fixed<EMRANGLEARC>();
    arc.ptlCenter = center;
    arc.nRadius = radius;
    arc.eStartAngle = start;
    arc.eSweepAngle = sweep;
    // The cap of 2 to the power 27 makes the unsigned radius fit a LONG for the bounds box; the
    // record keeps the radius as given.
    LONG r = LONG(std::min<DWORD>(radius, 1u << 27));
    AppendDrawing(dc, record, ArcBounds(dc, RECT { center.x - r, center.y - r, center.x + r, center.y + r }));
    dc.m_attributes.currentPosition = last;
    return TRUE;
}

BOOL RecordPoints(DeviceContext& dc, DWORD type, const POINT* points, int count)
{
    // A refused call leaves no record behind, since the test comes before the builder is made.
    if (!points || count < 2)
        return FALSE;
    RecordBuilder record(type, sizeof(EMRPOLYLINE));
    // POINT and POINTL have the same layout, so the array is copied whole, right behind the fixed
    // part.
    record.Append(points, size_t(count) * sizeof(POINTL));
    RECT bounds = Inflated(PointsBox(dc, points, size_t(count)), PenReach(dc));
    record.Fixed<EMRPOLYLINE>().rclBounds = Inclusive(bounds);
    record.Fixed<EMRPOLYLINE>().cptl = DWORD(count);
    AppendDrawing(dc, record, bounds);
    return TRUE;
}

BOOL RecordPolyPolygon(DeviceContext& dc, const POINT* points, const INT* counts, int polygons)
{
    if (!points || !counts || polygons <= 0)
        return FALSE;
    size_t total = 0;
    // All counts are tested before anything is built, so one polygon with fewer than two points
    // refuses the call and leaves the picture unchanged.
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2)
            return FALSE;
        total += size_t(counts[i]);
    }
    RecordBuilder record(EMR_POLYPOLYGON, sizeof(EMRPOLYPOLYLINE));
    // The counts must come before the points, as readers find the points by skipping nPolys
    // counts. Polygons of 3 and 4 points give nPolys 2, cptl 7, then 8 bytes of counts and 56
    // bytes of points.
    record.Append(counts, size_t(polygons) * sizeof(DWORD));
    record.Append(points, total * sizeof(POINTL));
    RECT bounds = Inflated(PointsBox(dc, points, total), PenReach(dc));
    auto& poly = record.Fixed<EMRPOLYPOLYLINE>();
    poly.rclBounds = Inclusive(bounds);
    poly.nPolys = DWORD(polygons);
    poly.cptl = DWORD(total);
    AppendDrawing(dc, record, bounds);
    return TRUE;
}

BOOL RecordLineTo(DeviceContext& dc, POINT to)
{
    RecordBuilder record(EMR_LINETO, sizeof(EMRSETVIEWPORTORGEX));
    record.Fixed<EMRSETVIEWPORTORGEX>().ptlOrigin = to;
    // The line starts at the position the DC has now, so it is read here, ahead of the move below.
    // The record itself stores only the end point.
    POINT ends[2] = { dc.m_attributes.currentPosition, to };
    AppendDrawing(dc, record, Inflated(PointsBox(dc, ends, 2), PenReach(dc)));
    dc.m_attributes.currentPosition = to;
    return TRUE;
}

COLORREF RecordSetPixel(DeviceContext& dc, POINT p, COLORREF color)
{
    RecordBuilder record(EMR_SETPIXELV, sizeof(EMRSETPIXELV));
    record.Fixed<EMRSETPIXELV>().ptlPixel = p;
    record.Fixed<EMRSETPIXELV>().crColor = color;
    // No pen is involved, so the bounds are the single pixel without any reach added.
    AppendDrawing(dc, record, PointsBox(dc, &p, 1));
    return color;
}

BOOL RecordFills(
    DeviceContext& dc, const std::shared_ptr<BrushObject>& brush, const std::vector<RECT>& rects, DWORD rop)
{
    // Only selection records are written; the DC's own brush never changes. The picture must end
    // with that brush selected again, or later records would be played with the fill's brush.
    std::shared_ptr<GdiObject> previous = dc.m_attributes.brush;
    if (brush)
        AppendSelection(dc, brush);
    for (const RECT& r : rects)
        AppendPatternBlit(dc, r, rop);
    if (brush && previous)
        AppendSelection(dc, previous);
    return TRUE;
}

// Answers FALSE only when the operation needs a source and there is none with pixels to copy.
// Otherwise the visible source pixels are stored in the record as a DIB, so playing it doesn't
// depend on the source DC.
BOOL RecordBlit(DeviceContext& dest, int x, int y, int width, int height, const DeviceContext* source,
    int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    // The far sides are added in 64 bits and may wrap when narrowed; AppendPatternBlit gets the
    // extents back from the difference.
    RECT destRect { x, y, LONG(int64_t(x) + width), LONG(int64_t(y) + height) };
    if (!RopUsesSource(RopIndex(rop))) {
        AppendPatternBlit(dest, destRect, rop);
        return TRUE;
    }
    // A source that records has its drawing in records and not in pixels, so it can't be copied
    // from.
    if (!source || source->m_recorder)
        return FALSE;
    DeviceArea from = LogicalAreaToSurface(*source, sourceX, sourceY, sourceWidth, sourceHeight);
    const Surface& pixels = source->Target();
    // Only pixels that exist are read: a source from -5 to 10 on a surface 8 wide is cut to 0 to
    // 8. If nothing is left, the call succeeds without a record.
    RECT area { std::max<LONG>(from.rect.left, 0), std::max<LONG>(from.rect.top, 0),
        std::min<LONG>(from.rect.right, pixels.Width()), std::min<LONG>(from.rect.bottom, pixels.Height()) };
    if (area.left >= area.right || area.top >= area.bottom)
        return TRUE;
    const DcAttributes& a = dest.m_attributes;
    RGBQUAD twoColors[2]
        = { RgbToQuad(ReferenceToRgb(dest, a.textColor)), RgbToQuad(ReferenceToRgb(dest, a.bkColor)) };
    DibBytes dib = SurfaceDib(pixels, area, from.flipX, from.flipY, twoColors);
    LONG cxSource = area.right - area.left, cySource = area.bottom - area.top;
    // The short record has no source extents, so it fits only an upright copy at equal size. A 32
    // by 32 source drawn to 32 by 32 takes it; a width of 64, or of -32 for a mirror image, needs
    // the stretching record.
    bool plain = !from.turned && cxSource == width && cySource == height;
    RecordBuilder record(
        plain ? EMR_BITBLT : EMR_STRETCHBLT, plain ? sizeof(EMRBITBLT) : sizeof(EMRSTRETCHBLT));
    DibCopy copy = AppendDib(record, dib.info.data(), dib.info.size(), dib.bits.data(), dib.bits.size());
    // EMRSTRETCHBLT starts with the fields of EMRBITBLT in the same order, so one reference fills
    // either record. The extents cxSrc and cySrc lie past the end of the shorter one and may be
    // written only when it isn't plain.
    auto& blit = record.Fixed<EMRSTRETCHBLT>();
    RECT bounds = DeviceBox(dest, destRect);
    blit.rclBounds = Inclusive(bounds);
    blit.xDest = x;
    blit.yDest = y;
    blit.cxDest = width;
    blit.cyDest = height;
    blit.dwRop = rop;
    blit.xformSrc = Identity;
    blit.crBkColorSrc = ReferenceToRgb(*source, source->m_attributes.bkColor);
    blit.iUsageSrc = DIB_RGB_COLORS;
    blit.offBmiSrc = copy.offInfo;
    blit.cbBmiSrc = copy.cbInfo;
    blit.offBitsSrc = copy.offBits;
    blit.cbBitsSrc = copy.cbBits;
    if (!plain) {
        blit.cxSrc = cxSource;
        blit.cySrc = cySource;
    }
    if (from.turned) {
        // A turned source: the copied box read through the source DC's mapping, moved to the copy.
        PointF o = LogicalToSurfaceExact(*source, 0, 0);
        PointF ux = LogicalToSurfaceExact(*source, 1, 0), uy = LogicalToSurfaceExact(*source, 0, 1);
        // The differences from the mapped origin are the surface steps of one logical unit along x
        // and y. The offset is then taken from the copied box's corner: an origin at surface x 100
        // with the box starting at 90 gives 10.
        blit.xformSrc = XFORM { FLOAT(ux.x - o.x), FLOAT(ux.y - o.y), FLOAT(uy.x - o.x), FLOAT(uy.y - o.y),
            FLOAT(o.x - area.left), FLOAT(o.y - area.top) };
        // With that transform the source rectangle stays in logical units, so these extents
        // replace the pixel extents set above.
        blit.xSrc = sourceX;
        blit.ySrc = sourceY;
        blit.cxSrc = sourceWidth;
        blit.cySrc = sourceHeight;
    }
    AppendDrawing(dest, record, bounds);
    return TRUE;
}

int RecordSetDIBitsToDevice(DeviceContext& dc, int x, int y, DWORD width, DWORD height, int sourceX,
    int sourceY, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    DibFormat f;
    if (!bits || !ParseDibHeader(info, SIZE_MAX, usage, f) || width > 0x7FFF || height > 0x7FFF)
        return 0;
    if (startScan >= UINT(f.height) || scanLines == 0)
        return 0;
    // The start has been tested against the height, so the subtraction can't wrap. A DIB of 10
    // rows with start 8 and 5 scans asked for gives 2, and that count sizes the copied bits, goes
    // into the record and is returned.
    UINT rows = std::min<UINT>(scanLines, UINT(f.height) - startScan);
    RecordBuilder record(EMR_SETDIBITSTODEVICE, sizeof(EMRSETDIBITSTODEVICE));
    DibCopy copy = AppendDib(record, info, f.headerBytes, bits, size_t(rows) * size_t(f.stride));
    auto& set = record.Fixed<EMRSETDIBITSTODEVICE>();
    POINT origin = LogicalToDevice(dc.m_attributes, POINT { x, y });
    // Width and height are already device pixels in this call; only the origin goes through the
    // mapping.
    RECT bounds { origin.x, origin.y, origin.x + LONG(width), origin.y + LONG(height) };
    set.rclBounds = Inclusive(bounds);
    set.xDest = x;
    set.yDest = y;
    set.xSrc = sourceX;
    set.ySrc = sourceY;
    set.cxSrc = LONG(width);
    set.cySrc = LONG(height);
    set.offBmiSrc = copy.offInfo;
    set.cbBmiSrc = copy.cbInfo;
    set.offBitsSrc = copy.offBits;
    set.cbBitsSrc = copy.cbBits;
    set.iUsageSrc = usage;
    set.iStartScan = startScan;
    set.cScans = rows;
    AppendDrawing(dc, record, bounds);
    return int(rows);
}

int RecordStretchDIBits(DeviceContext& dc, int x, int y, int width, int height, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DibFormat f;
    if (!ParseDibHeader(info, SIZE_MAX, usage, f))
        return 0;
    // An operation that uses no source is recorded with the DIB's header but without its bits,
    // even when bits are given. One that needs a source and has no bits returns 0 before a record
    // is made.
    bool withBits = bits && RopUsesSource(RopIndex(rop));
    if (!withBits && RopUsesSource(RopIndex(rop)))
        return 0;
    RecordBuilder record(EMR_STRETCHDIBITS, sizeof(EMRSTRETCHDIBITS));
    DibCopy copy
        = AppendDib(record, info, f.headerBytes, withBits ? bits : nullptr, withBits ? f.imageBytes : 0);
    auto& stretch = record.Fixed<EMRSTRETCHDIBITS>();
    RECT bounds = DeviceBox(dc, RECT { x, y, LONG(int64_t(x) + width), LONG(int64_t(y) + height) });
    stretch.rclBounds = Inclusive(bounds);
    stretch.xDest = x;
    stretch.yDest = y;
    stretch.xSrc = sourceX;
    stretch.ySrc = sourceY;
    stretch.cxSrc = sourceWidth;
    stretch.cySrc = sourceHeight;
    stretch.offBmiSrc = copy.offInfo;
    stretch.cbBmiSrc = copy.cbInfo;
    stretch.offBitsSrc = copy.offBits;
    stretch.cbBitsSrc = copy.cbBits;
    stretch.iUsageSrc = usage;
    stretch.dwRop = rop;
    stretch.cxDest = width;
    stretch.cyDest = height;
    AppendDrawing(dc, record, bounds);
    // The answer is the DIB's full height, not the number of rows the source rectangle takes.
    return int(f.height);
}

BOOL RecordText(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
    const INT* advances)
{
    DcAttributes& a = dc.m_attributes;
    RunPlacement run = PlaceRun(dc, x, y, text, count, advances);
    // Spacing is always stored: without advances from the caller, those of the placed run are
    // written, so playback keeps this spacing even if its font measures differently.
    std::vector<INT> spacing
        = advances ? std::vector<INT>(advances, advances + count) : OwnAdvances(a, run.pens);
    const FontMetrics& m = run.font.font->Metrics();
    // The run's height comes from the font and not from its glyphs: a baseline at 100 with ascent
    // 12 and descent 3 spans 88 to 103.
    RECT bounds { run.start, run.baseline - m.ascent, run.start + run.width, run.baseline + m.descent };
    if (rect && (options & ETO_OPAQUE)) {
        RECT box = DeviceBox(dc, *rect);
        bounds = RECT { std::min(bounds.left, box.left), std::min(bounds.top, box.top),
            std::max(bounds.right, box.right), std::max(bounds.bottom, box.bottom) };
    }

    RecordBuilder record(EMR_EXTTEXTOUTA, sizeof(EMREXTTEXTOUTA));
    DWORD offString = record.Append(text, size_t(count));
    // Append pads the string first, so the DWORD spacing starts on a 4-byte boundary: 5 characters
    // take up 8 bytes.
    DWORD offDx = record.Append(spacing.data(), spacing.size() * sizeof(INT));
    auto& out = record.Fixed<EMREXTTEXTOUTA>();
    out.rclBounds = Inclusive(bounds);
    out.iGraphicsMode = GM_COMPATIBLE;
    DeviceMetrics metrics = MetricsOf(dc);
    // Hundredths of a millimetre per pixel: 320 mm across 1280 pixels gives 25. The lower limit of
    // 1 keeps a zero resolution from dividing.
    out.exScale = FLOAT(100.0 * metrics.horzSize / std::max(1, metrics.horzRes));
    out.eyScale = FLOAT(100.0 * metrics.vertSize / std::max(1, metrics.vertRes));
    out.emrtext.ptlReference = POINTL { x, y };
    out.emrtext.nChars = DWORD(count);
    out.emrtext.offString = offString;
    // Other option bits are dropped, as the record keeps just the two that concern the rectangle.
    // Without a rectangle, an empty one with inclusive sides is stored.
    out.emrtext.fOptions = options & (ETO_OPAQUE | ETO_CLIPPED);
    out.emrtext.rcl = rect ? *rect : RECTL { 0, 0, -1, -1 };
    out.emrtext.offDx = offDx;
    AppendDrawing(dc, record, bounds);
    // The move uses the placement computed at the start and comes last, after the text has been
    // recorded at its old position.
    AdvanceCurrentPosition(a, run);
    return TRUE;
}

} // namespace platform
