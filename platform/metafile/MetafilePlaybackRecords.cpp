/*
 * Replays single records of a picture on the target DC. A handler reads the fixed part of its
 * record, finds variable data behind it or at the offsets it names, and makes the matching
 * graphics call. Mapping handlers change the picture's own page state and then call Place, which
 * rebuilds the DC's world transform, so drawing handlers can pass recorded coordinates on
 * unchanged. Handlers that create, select and delete objects share one table of handles, indexed
 * by the numbers in the records. Records build on the state left by earlier ones, so they must be
 * played in order.
 */
#include "platform/metafile/MetafilePlayback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/AnsiText.h"
#include "platform/metafile/MetafileBitmaps.h"
#include "platform/raster/Blit.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/Brush.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/Curves.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/DibDevice.h"
#include "platform/raster/DibFormat.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Lines.h"
#include "platform/raster/Palette.h"
#include "platform/raster/Paths.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Pixels.h"
#include "platform/raster/Regions.h"
#include "platform/raster/Shapes.h"
#include "platform/text/Font.h"
#include "platform/text/TextOut.h"
#include "platform/text/TextRender.h"

namespace platform {

void MetafilePlayback::PlayPoly(const MetafileRecord& record)
{
    // The 16-bit kinds are numbered in the same order as the 32-bit ones, so moving the start of
    // the range maps one onto the other: EMR_POLYLINE16 (87) - 85 + 2 gives EMR_POLYLINE (4).
    bool narrow = record.type >= EMR_POLYBEZIER16;
    DWORD kind = narrow ? record.type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : record.type;
    DWORD count = record.As<EMRPOLYLINE>().cptl;
    std::vector<POINT> points = Points(record.bytes + sizeof(EMRPOLYLINE), count, narrow);
    if (points.empty())
        return;
    switch (kind) {
    case EMR_POLYGON:
        Polygon(m_hdc, points.data(), int(points.size()));
        break;
    case EMR_POLYLINE:
        Polyline(m_hdc, points.data(), int(points.size()));
        break;
    case EMR_POLYLINETO:
        PolylineTo(m_hdc, points.data(), DWORD(points.size()));
        break;
    case EMR_POLYBEZIER:
        PolyBezier(m_hdc, points.data(), DWORD(points.size()));
        break;
    case EMR_POLYBEZIERTO:
        PolyBezierTo(m_hdc, points.data(), DWORD(points.size()));
        break;
    default:
        break;
    }
}

// These records carry no data of their own. They act on the path held by the DC, which Play swaps
// for an empty one before the first record, so nothing here touches a path the caller had open.
void MetafilePlayback::PlayPathCall(const MetafileRecord& record)
{
    switch (record.type) {
    case EMR_BEGINPATH:
        BeginPath(m_hdc);
        break;
    case EMR_ENDPATH:
        EndPath(m_hdc);
        break;
    case EMR_CLOSEFIGURE:
        CloseFigure(m_hdc);
        break;
    case EMR_ABORTPATH:
        AbortPath(m_hdc);
        break;
    case EMR_FILLPATH:
        FillPath(m_hdc);
        break;
    case EMR_STROKEPATH:
        StrokePath(m_hdc);
        break;
    case EMR_STROKEANDFILLPATH:
        StrokeAndFillPath(m_hdc);
        break;
    case EMR_FLATTENPATH:
        FlattenPath(m_hdc);
        break;
    case EMR_WIDENPATH:
        WidenPath(m_hdc);
        break;
    default:
        break;
    }
}

void MetafilePlayback::PlayPolyPoly(const MetafileRecord& record)
{
    bool narrow = record.type >= EMR_POLYPOLYLINE16;
    auto header = record.As<EMRPOLYPOLYLINE>();
    // The counts come right behind the fixed part and the points behind the counts. With two
    // polygons of 3 and 4 points, the points start 8 bytes after the fixed part and cptl is 7.
    // Capping a count at 0x7FFFFFFF keeps it from turning negative as an INT.
    std::vector<INT> counts(header.nPolys);
    for (DWORD i = 0; i < header.nPolys; ++i)
        counts[i] = INT(std::min<DWORD>(
            RecordField<DWORD>(record.bytes + sizeof(EMRPOLYPOLYLINE) + size_t(i) * 4), 0x7FFFFFFF));
    std::vector<POINT> points
        = Points(record.bytes + sizeof(EMRPOLYPOLYLINE) + size_t(header.nPolys) * 4, header.cptl, narrow);
    if (record.type == EMR_POLYPOLYGON || record.type == EMR_POLYPOLYGON16) {
        PolyPolygon(m_hdc, points.data(), counts.data(), int(counts.size()));
        return;
    }
    // Lines are drawn one at a time, with first moving on by each count: 0, then 3 for the counts
    // 3 and 4. This relies on the counts adding up to no more than the points read.
    size_t first = 0;
    for (INT n : counts) {
        Polyline(m_hdc, points.data() + first, n);
        first += size_t(n);
    }
}

void MetafilePlayback::PlayBlit(const MetafileRecord& record)
{
    // Both kinds of record begin with the same fields, so this view serves either. Only the
    // stretching kind adds a source size; for a plain blit the source is as large as the
    // destination.
    auto blit = record.As<EMRBITBLT>();
    LONG cxSource = blit.cxDest, cySource = blit.cyDest;
    if (record.type == EMR_STRETCHBLT) {
        auto stretch = record.As<EMRSTRETCHBLT>();
        cxSource = stretch.cxSrc;
        cySource = stretch.cySrc;
    }
    // Without a source bitmap the raster operation can use only the brush and the destination,
    // which is what PatBlt does.
    if (blit.cbBmiSrc == 0) {
        PatBlt(m_hdc, blit.xDest, blit.yDest, blit.cxDest, blit.cyDest, blit.dwRop);
        return;
    }
    // The record's check keeps every part it names inside it.
    const BYTE* bits = blit.cbBitsSrc ? record.bytes + blit.offBitsSrc : nullptr;
    auto source = DibSource::Make(
        m_hdc, record.bytes + blit.offBmiSrc, blit.cbBmiSrc, bits, blit.cbBitsSrc, blit.iUsageSrc);
    if (!source)
        return;
    // The source DC is given the background colour and world transform of the recorded one before
    // the blit. The colour counts when colours are reduced to monochrome, and the transform is
    // needed because xSrc, ySrc and the source size are in the source's logical units.
    SetBkColor(source->Dc(), blit.crBkColorSrc);
    LookupDC(source->Dc())->m_attributes.world = WorldTransform::Of(blit.xformSrc);
    StretchBlt(m_hdc, blit.xDest, blit.yDest, blit.cxDest, blit.cyDest, source->Dc(), blit.xSrc, blit.ySrc,
        cxSource, cySource, blit.dwRop);
}

void MetafilePlayback::PlayDibBits(const MetafileRecord& record)
{
    // The two kinds of record keep the bitmap fields in different places, so these are gathered
    // first and the header check below is shared.
    DWORD offBmi, cbBmi, offBits, cbBits, usage;
    if (record.type == EMR_STRETCHDIBITS) {
        auto s = record.As<EMRSTRETCHDIBITS>();
        offBmi = s.offBmiSrc, cbBmi = s.cbBmiSrc, offBits = s.offBitsSrc, cbBits = s.cbBitsSrc,
        usage = s.iUsageSrc;
    } else {
        auto s = record.As<EMRSETDIBITSTODEVICE>();
        offBmi = s.offBmiSrc, cbBmi = s.cbBmiSrc, offBits = s.offBitsSrc, cbBits = s.cbBitsSrc,
        usage = s.iUsageSrc;
    }
    // Only uncompressed and bit-field images go on; a picture with another compression is skipped
    // without drawing.
    DibFormat f;
    if (!cbBmi || !ParseDibHeader(record.bytes + offBmi, cbBmi, usage, f)
        || (f.compression != BI_RGB && f.compression != BI_BITFIELDS))
        return;
    // The record's copies are aligned to 4 bytes, as the header and bits need.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(record.bytes + offBmi);
    const BYTE* bits = cbBits ? record.bytes + offBits : nullptr;
    // A stretch needs the complete image, so fewer bytes than imageBytes ends it here. Missing
    // bits are let through as null, since some raster operations use no source.
    size_t available = cbBits;
    if (record.type == EMR_STRETCHDIBITS) {
        auto s = record.As<EMRSTRETCHDIBITS>();
        if (bits && available < f.imageBytes)
            return;
        StretchDIBits(m_hdc, s.xDest, s.yDest, s.cxDest, s.cyDest, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, bits,
            info, usage, s.dwRop);
        return;
    }
    auto s = record.As<EMRSETDIBITSTODEVICE>();
    // This record may carry just a band of the image, so the bytes are measured against its scans:
    // 10 scans with a stride of 40 need 400 bytes. Here missing bits end the call.
    if (!bits || available < size_t(s.cScans) * size_t(f.stride))
        return;
    // SetDIBitsToDevice copies pixel for pixel and takes only its position from the transform. A
    // factor of 1 or -1 on both axes therefore needs no stretch, while a factor of 2 should turn
    // 100 source pixels into 200, which StretchDIBits does when the source size is passed as the
    // logical destination size. Only a record with the full image takes this way; a band is still
    // copied unscaled.
    const WorldTransform& w = m_dc.m_attributes.world;
    bool scaled = std::abs(w.m11) != 1 || std::abs(w.m22) != 1 || !w.Axial();
    // Placed on a picture of another size, the bits stretch with it.
    if (scaled && s.iStartScan == 0 && s.cScans == DWORD(f.height)) {
        StretchDIBits(m_hdc, s.xDest, s.yDest, s.cxSrc, s.cySrc, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, bits, info,
            usage, SRCCOPY);
        return;
    }
    SetDIBitsToDevice(m_hdc, s.xDest, s.yDest, DWORD(s.cxSrc), DWORD(s.cySrc), s.xSrc, s.ySrc, s.iStartScan,
        s.cScans, bits, info, usage);
}

void MetafilePlayback::PlayText(const MetafileRecord& record)
{
    // The ANSI and wide records have the same fixed part and differ only in the characters that
    // offString leads to, so one view reads both.
    auto t = record.As<EMREXTTEXTOUTA>();
    std::string text;
    if (t.emrtext.nChars > 0 && record.type == EMR_EXTTEXTOUTW) {
        std::u16string wide(t.emrtext.nChars, u'\0');
        std::memcpy(wide.data(), record.bytes + t.emrtext.offString, wide.size() * 2);
        text = AnsiFromWide(wide.data(), wide.size());
    } else if (t.emrtext.nChars > 0) {
        text.assign(reinterpret_cast<const char*>(record.bytes + t.emrtext.offString), t.emrtext.nChars);
    }
    std::vector<INT> advances;
    // Advances belong to characters, one for one. If the conversion from wide text changes the
    // length, say 3 characters into 4 bytes, they no longer match and the font's own spacing is
    // used instead.
    if (t.emrtext.offDx && !text.empty() && text.size() == t.emrtext.nChars) {
        advances.resize(text.size());
        std::memcpy(advances.data(), record.bytes + t.emrtext.offDx, advances.size() * sizeof(INT));
    }
    // Advances that are the font's own (as the recording wrote them) are left to the font, so
    // that coarse logical units lose no pixel of its positions.
    if (!advances.empty()
        && advances
            == OwnAdvances(
                m_dc.m_attributes, PlaceRun(m_dc, 0, 0, text.data(), int(text.size()), nullptr).pens))
        advances.clear();
    // Other option flags are dropped. The rectangle is passed on only when it is to be filled or
    // clipped to.
    UINT options = t.emrtext.fOptions & (ETO_OPAQUE | ETO_CLIPPED);
    RECT box = t.emrtext.rcl;
    ExtTextOut(m_hdc, t.emrtext.ptlReference.x, t.emrtext.ptlReference.y, options, options ? &box : nullptr,
        text.data(), UINT(text.size()), advances.empty() ? nullptr : advances.data());
}

void MetafilePlayback::PlayPatternBrush(const MetafileRecord& record)
{
    // Both kinds of pattern brush share this layout. The monochrome one becomes a one-colour-plane
    // bitmap, the other a DIB section made for the playing DC.
    auto b = record.As<EMRCREATEDIBPATTERNBRUSHPT>();
    if (!b.cbBmi)
        return;
    const BYTE* bits = b.cbBits ? record.bytes + b.offBits : nullptr;
    HBITMAP bitmap = record.type == EMR_CREATEMONOBRUSH
        ? MonochromeBitmapFromDib(record.bytes + b.offBmi, b.cbBmi, bits, b.cbBits)
        : DibSectionFromDib(m_hdc, record.bytes + b.offBmi, b.cbBmi, bits, b.cbBits, b.iUsage);
    if (!bitmap)
        return;
    // The table takes over the brush, while the bitmap was only needed to make it and is deleted
    // here.
    Keep(b.ihBrush, CreatePatternBrush(bitmap));
    DeleteObject(bitmap);
}

// Place runs even when SetMapMode turns the mode down; it then rebuilds the same transform from an
// unchanged page state.
void MetafilePlayback::PlayMapMode(const MetafileRecord& r)
{
    SetMapMode(int(r.Value()));
    Place();
}

// The window and viewport records have the same layout, so one structure reads both. SetExtent
// ignores the value unless the mapping mode lets extents be chosen.
void MetafilePlayback::PlayWindowExtent(const MetafileRecord& r)
{
    SetExtent(&PageState::windowExt, r.As<EMRSETVIEWPORTEXTEX>().szlExtent);
    Place();
}

void MetafilePlayback::PlayViewportExtent(const MetafileRecord& r)
{
    SetExtent(&PageState::viewportExt, r.As<EMRSETVIEWPORTEXTEX>().szlExtent);
    Place();
}

// Unlike extents, origins apply in every mapping mode, so they are stored without a check.
void MetafilePlayback::PlayWindowOrigin(const MetafileRecord& r)
{
    m_page.windowOrg = r.Point();
    Place();
}

void MetafilePlayback::PlayViewportOrigin(const MetafileRecord& r)
{
    m_page.viewportOrg = r.Point();
    Place();
}

void MetafilePlayback::PlayScaleExtent(const MetafileRecord& r)
{
    // The product is taken in 64 bits so that it cannot overflow before the division: an extent of
    // 100 scaled by 3/2 gives 150. Fractions are cut off, so 1 scaled by 1/2 gives 0, which
    // SetExtent refuses, leaving the old extent. A zero denominator on either axis leaves both
    // axes alone.
    auto s = r.As<EMRSCALEVIEWPORTEXTEX>();
    SIZE PageState::*member
        = r.type == EMR_SCALEWINDOWEXTEX ? &PageState::windowExt : &PageState::viewportExt;
    if (s.xDenom != 0 && s.yDenom != 0)
        SetExtent(member,
            SIZE { LONG(int64_t((m_page.*member).cx) * s.xNum / s.xDenom),
                LONG(int64_t((m_page.*member).cy) * s.yNum / s.yDenom) });
    Place();
}

void MetafilePlayback::PlayWorldTransform(const MetafileRecord& r)
{
    m_page.world = WorldTransform::Of(r.As<EMRSETWORLDTRANSFORM>().xform);
    Place();
}

void MetafilePlayback::PlayModifyWorldTransform(const MetafileRecord& r)
{
    // The order decides the result. With x scaling by 2 and a current transform that adds 10, a
    // left multiply takes 5 to 10 and then 20, while a right multiply takes it to 15 and then 30.
    // An unknown mode changes nothing.
    auto m = r.As<EMRMODIFYWORLDTRANSFORM>();
    WorldTransform x = WorldTransform::Of(m.xform);
    if (m.iMode == MWT_IDENTITY)
        m_page.world = WorldTransform {};
    else if (m.iMode == MWT_LEFTMULTIPLY)
        m_page.world = x.Then(m_page.world);
    else if (m.iMode == MWT_RIGHTMULTIPLY)
        m_page.world = m_page.world.Then(x);
    Place();
}

void MetafilePlayback::PlaySaveDC(const MetafileRecord&)
{
    // The page state is pushed only when the DC was really saved, so that m_saved and the DC's own
    // stack stay in step for PlayRestoreDC.
    if (SaveDC(m_hdc))
        m_saved.push_back(m_page);
}

void MetafilePlayback::PlayRestoreDC(const MetafileRecord& r)
{
    // Only back to the picture's own saves.
    LONG relative = LONG(r.Value());
    // Positive, absolute levels are ignored, and so are steps beyond the picture's saves;
    // otherwise a picture could undo the state Play saved before the first record. Negating in 64
    // bits also copes with the smallest LONG.
    if (relative >= 0 || size_t(-int64_t(relative)) > m_saved.size())
        return;
    RestoreDC(m_hdc, relative);
    // With three saves and a step of -2, the second save (index 1) becomes current again and one
    // entry remains below it.
    m_page = m_saved[m_saved.size() - size_t(-relative)];
    m_saved.resize(m_saved.size() - size_t(-relative));
    Place();
}

void MetafilePlayback::PlayBrushOrigin(const MetafileRecord& r)
{
    // Device pixels of the picture, placed on the DC's device.
    POINT point = r.Point();
    // The position bypasses the picture's mapping, so it cannot go through the DC's present
    // transform, which already contains that mapping. It is placed in the DC's logical units and
    // then converted with the attributes the DC had when the play began.
    PointF placed = m_placement.Apply(point.x, point.y);
    POINT device = LogicalToDevice(m_start, POINT { Rounded(placed.x), Rounded(placed.y) });
    SetBrushOrgEx(m_hdc, device.x, device.y, nullptr);
}

// The position set here is where LineTo, PolylineTo, PolyBezierTo, ArcTo and AngleArc carry on
// from.
void MetafilePlayback::PlayMoveTo(const MetafileRecord& r)
{
    POINT point = r.Point();
    MoveToEx(m_hdc, point.x, point.y, nullptr);
}

void MetafilePlayback::PlayLineTo(const MetafileRecord& r)
{
    POINT point = r.Point();
    LineTo(m_hdc, point.x, point.y);
}

void MetafilePlayback::PlaySetPixel(const MetafileRecord& r)
{
    auto p = r.As<EMRSETPIXELV>();
    SetPixel(m_hdc, p.ptlPixel.x, p.ptlPixel.y, p.crColor);
}

void MetafilePlayback::PlayClipRect(const MetafileRecord& r)
{
    // The rectangle is in the picture's logical units, so the transform set by Place applies to
    // it, unlike the region data of PlayClipRegion, which is in device pixels.
    RECT c = r.As<EMRRECTANGLE>().rclBox;
    if (r.type == EMR_INTERSECTCLIPRECT)
        IntersectClipRect(m_hdc, c.left, c.top, c.right, c.bottom);
    else
        ExcludeClipRect(m_hdc, c.left, c.top, c.right, c.bottom);
}

void MetafilePlayback::PlayClipRegion(const MetafileRecord& r)
{
    // The region data follows the fixed part. A size of zero with RGN_COPY has a meaning of its
    // own: SelectClip then goes back to the clip the DC had at the start.
    auto c = r.As<EMREXTSELECTCLIPRGN>();
    SelectClip(r.bytes + sizeof(EMREXTSELECTCLIPRGN), c.cbRgnData, c.iMode);
}

// An index whose slot is empty, for example because the object could not be created, leaves the
// current selection as it is.
void MetafilePlayback::PlaySelectObject(const MetafileRecord& r)
{
    if (HGDIOBJ object = Object(r.Value()))
        SelectObject(m_hdc, object);
}

void MetafilePlayback::PlaySelectPalette(const MetafileRecord& r)
{
    // TRUE selects the palette as a background one, so that playing a picture does not claim the
    // foreground palette.
    if (HGDIOBJ palette = Object(r.Value()))
        SelectPalette(m_hdc, HPALETTE(palette), TRUE);
}

void MetafilePlayback::PlayDeleteObject(const MetafileRecord& r)
{
    // Stock objects have a high bit set in their index, so they fall outside the table and are
    // left alone. Clearing the slot keeps Play from deleting the same handle again at the end.
    DWORD index = r.Value();
    if (index > 0 && index < m_objects.size() && m_objects[index]) {
        DeleteObject(m_objects[index]);
        m_objects[index] = nullptr;
    }
}

void MetafilePlayback::PlayCreatePen(const MetafileRecord& r)
{
    // A pen's width is stored as a point of which only x is used.
    auto p = r.As<EMRCREATEPEN>();
    Keep(p.ihPen, CreatePen(int(p.lopn.lopnStyle), p.lopn.lopnWidth.x, p.lopn.lopnColor));
}

void MetafilePlayback::PlayExtCreatePen(const MetafileRecord& r)
{
    auto p = r.As<EMREXTCREATEPEN>();
    // The record's check keeps its entries inside it.
    std::vector<DWORD> entries(p.elpNumEntries);
    if (!entries.empty())
        std::memcpy(entries.data(), r.bytes + sizeof(EMREXTCREATEPEN), entries.size() * sizeof(DWORD));
    LOGBRUSH brush { p.elpBrushStyle, p.elpColor, p.elpHatch };
    DWORD style = p.elpPenStyle;
    // ExtCreatePen takes a list of dash lengths only for PS_USERSTYLE and expects a count of zero
    // for other styles, so entries recorded with those are dropped. If the call still fails, the
    // fallback keeps styles up to PS_INSIDEFRAME and turns a user style into a solid line.
    if ((style & PS_STYLE_MASK) != PS_USERSTYLE)
        entries.clear();
    HPEN pen = ExtCreatePen(style, p.elpWidth, &brush, DWORD(entries.size()), entries.data());
    // A pen the call refuses (such as a wide cosmetic one) is drawn as the simple pen of its width.
    if (!pen)
        pen = CreatePen(int(style & PS_STYLE_MASK) <= PS_INSIDEFRAME ? int(style & PS_STYLE_MASK) : PS_SOLID,
            int(std::min<DWORD>(p.elpWidth, 0x7FFFFFFF)), p.elpColor);
    Keep(p.ihPen, pen);
}

void MetafilePlayback::PlayMiterLimit(const MetafileRecord& r)
{
    // Written as a float by most programs and as a whole number by some: a value that is a small
    // whole number read as an integer is one.
    DWORD bits = r.Value();
    FLOAT limit;
    std::memcpy(&limit, &bits, sizeof(limit));
    // An integer 10 has the bits 0x0000000A, which as a float would be almost zero, so it becomes
    // 10.0. A float 10.0 has the bits 0x41200000, far above the range tested, and stays as it is.
    if (bits >= 1 && bits <= 0xFFFF)
        limit = FLOAT(bits);
    SetMiterLimit(m_hdc, limit, nullptr);
}

void MetafilePlayback::PlayCreateBrush(const MetafileRecord& r)
{
    auto b = r.As<EMRCREATEBRUSHINDIRECT>();
    LOGBRUSH log { b.lb.lbStyle, b.lb.lbColor, b.lb.lbHatch };
    Keep(b.ihBrush, CreateBrushIndirect(&log));
}

void MetafilePlayback::PlayCreateFont(const MetafileRecord& r)
{
    auto f = r.As<EMREXTCREATEFONTINDIRECTW>();
    LOGFONTA log {};
    // The ANSI and wide font structures agree up to the face name, so that part is copied as bytes
    // and only the name is converted.
    std::memcpy(&log, &f.elfw, offsetof(LOGFONTA, lfFaceName));
    size_t n = 0;
    // The name may fill its field without a closing zero, so the search stops at 31 characters.
    // The converted name is cut to 31 bytes as well, and the zeroed structure supplies the
    // terminator.
    while (n < LF_FACESIZE - 1 && f.elfw.lfFaceName[n])
        ++n;
    std::string face = AnsiFromWide(f.elfw.lfFaceName, n);
    std::memcpy(log.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
    Keep(f.ihFont, CreateFontIndirect(&log));
}

void MetafilePlayback::PlayCreatePalette(const MetafileRecord& r)
{
    auto p = r.As<EMRCREATEPALETTE>();
    // LOGPALETTE already has room for one entry, so the buffer is one entry larger than needed and
    // stays valid for a palette of no entries.
    std::vector<BYTE> log(sizeof(LOGPALETTE) + size_t(p.palNumEntries) * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(log.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = p.palNumEntries;
    std::memcpy(palette->palPalEntry, r.bytes + sizeof(EMRCREATEPALETTE),
        size_t(p.palNumEntries) * sizeof(PALETTEENTRY));
    Keep(p.ihPal, CreatePalette(palette));
}

void MetafilePlayback::PlaySetPaletteEntries(const MetafileRecord& r)
{
    auto p = r.As<EMRSETPALETTEENTRIES>();
    if (p.cEntries == 0)
        return;
    std::vector<PALETTEENTRY> entries(p.cEntries);
    std::memcpy(
        entries.data(), r.bytes + sizeof(EMRSETPALETTEENTRIES), entries.size() * sizeof(PALETTEENTRY));
    // This changes the palette in the table in place, so a DC that has it selected needs no new
    // selection. An unknown index is ignored.
    if (HGDIOBJ palette = Object(p.ihPal))
        SetPaletteEntries(HPALETTE(palette), p.iStart, p.cEntries, entries.data());
}

void MetafilePlayback::PlayRealizePalette(const MetafileRecord&)
{
    RealizePalette(m_hdc);
}

void MetafilePlayback::PlayBox(const MetafileRecord& r)
{
    RECT b = r.As<EMRRECTANGLE>().rclBox;
    if (r.type == EMR_RECTANGLE)
        Rectangle(m_hdc, b.left, b.top, b.right, b.bottom);
    else
        Ellipse(m_hdc, b.left, b.top, b.right, b.bottom);
}

void MetafilePlayback::PlayRoundRect(const MetafileRecord& r)
{
    auto b = r.As<EMRROUNDRECT>();
    RoundRect(
        m_hdc, b.rclBox.left, b.rclBox.top, b.rclBox.right, b.rclBox.bottom, b.szlCorner.cx, b.szlCorner.cy);
}

void MetafilePlayback::PlayArc(const MetafileRecord& r)
{
    auto a = r.As<EMRARC>();
    // The four calls take the same arguments and their records the same layout, so only the
    // function differs. Pie is what remains when the other three are ruled out.
    auto draw = r.type == EMR_ARC ? Arc : r.type == EMR_CHORD ? Chord : r.type == EMR_ARCTO ? ArcTo : Pie;
    draw(m_hdc, a.rclBox.left, a.rclBox.top, a.rclBox.right, a.rclBox.bottom, a.ptlStart.x, a.ptlStart.y,
        a.ptlEnd.x, a.ptlEnd.y);
}

void MetafilePlayback::PlayAngleArc(const MetafileRecord& r)
{
    auto a = r.As<EMRANGLEARC>();
    AngleArc(m_hdc, a.ptlCenter.x, a.ptlCenter.y, a.nRadius, a.eStartAngle, a.eSweepAngle);
}

} // namespace platform
