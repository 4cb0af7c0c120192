/*
 * Plays a whole picture on a DC. Play works out how the picture's frame maps onto the target
 * rectangle, saves the DC, gives it default drawing state, hands the records in order to their
 * handlers and puts everything back. Coordinates pass through a chain kept in the DC's world
 * transform: the picture's world transform, its page mapping, the placement and the transform the
 * DC had before. Clip regions are instead converted to device units with the starting attributes
 * and kept inside the starting clip. The object table owns what the records create until the play
 * ends.
 */
#include "platform/metafile/MetafilePlayer.h"

#include "platform/metafile/MetafilePlayback.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/LastError.h"
#include "platform/metafile/EnhMetaFileInternal.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceCapsInternal.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Lines.h"
#include "platform/raster/PathInternal.h"
#include "platform/raster/Paths.h"
#include "platform/raster/Region.h"
#include "platform/raster/Regions.h"
#include "platform/raster/RegionsInternal.h"
#include "platform/raster/StockObjects.h"
#include "platform/text/TextOut.h"

namespace platform {

MetafilePlayback::MetafilePlayback(HDC hdc, DeviceContext& dc, const EnhMetaFileObject& picture)
    : m_hdc(hdc)
    , m_dc(dc)
    , m_picture(picture)
{
}

LONG MetafilePlayback::Rounded(double v)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Results are held within
    // 1073741824 on either side of zero.
    return LONG(std::clamp(std::llround(v), -(1LL << 30), 1LL << 30));
}

BOOL MetafilePlayback::Play(const RECT& rect)
{
    const ENHMETAHEADER& h = m_picture.Header();
    DeviceMetrics screen = MetricsOf(m_dc);
    // Sizes missing from the header are replaced by those of the playing DC. Both are divisors
    // below and also set the scale of the metric mapping modes.
    m_pixels
        = h.szlDevice.cx > 0 && h.szlDevice.cy > 0 ? h.szlDevice : SIZE { screen.horzRes, screen.vertRes };
    m_millimeters = h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0
        ? h.szlMillimeters
        : SIZE { screen.horzSize, screen.vertSize };
    // The frame is in 0.01 mm and is turned into pixels of the recording device. On a device of
    // 1920 pixels over 480 mm, a right edge of 12000 (120 mm) is pixel 480.
    double fl = h.rclFrame.left * double(m_pixels.cx) / (m_millimeters.cx * 100.0);
    double fr = h.rclFrame.right * double(m_pixels.cx) / (m_millimeters.cx * 100.0);
    double ft = h.rclFrame.top * double(m_pixels.cy) / (m_millimeters.cy * 100.0);
    double fb = h.rclFrame.bottom * double(m_pixels.cy) / (m_millimeters.cy * 100.0);
    // A frame of less than a pixel (or a header whose sizes make it so) places by the bounds.
    if (fr - fl < 1 || fb - ft < 1) {
        // The bounds include their last pixel, hence the added 1: 10 to 19 is 10 pixels wide.
        fl = h.rclBounds.left;
        fr = h.rclBounds.right + 1.0;
        ft = h.rclBounds.top;
        fb = h.rclBounds.bottom + 1.0;
    }
    // A frame 480 pixels wide in a rectangle 240 units wide gives a scale of 0.5, and the offset
    // then puts the frame's left edge on rect.left. Empty bounds would divide by zero, so they use
    // a scale of 1.
    double xs = fr - fl >= 1 ? (double(rect.right) - rect.left) / (fr - fl) : 1;
    double ys = fb - ft >= 1 ? (double(rect.bottom) - rect.top) / (fb - ft) : 1;
    m_placement = WorldTransform { xs, 0, 0, ys, rect.left - fl * xs, rect.top - ft * ys };
    // These must be taken before Place first runs, as it overwrites the DC's world transform.
    m_outerWorld = m_dc.m_attributes.world;
    m_start = m_dc.m_attributes;
    m_metaClip = m_dc.m_attributes.clip;
    // Index 0 is reserved, so the table has at least that slot and Keep never fills it.
    m_objects.resize(std::max<size_t>(1, h.nHandles));

    int level = SaveDC(m_hdc);
    if (!level)
        return FALSE;
    // The picture starts from default objects, colours and modes and not from whatever the caller
    // had selected, so it looks the same on any DC state.
    SelectObject(m_hdc, GetStockObject(BLACK_PEN));
    SelectObject(m_hdc, GetStockObject(WHITE_BRUSH));
    SelectObject(m_hdc, GetStockObject(SYSTEM_FONT));
    SetBkColor(m_hdc, RGB(255, 255, 255));
    SetTextColor(m_hdc, RGB(0, 0, 0));
    SetBkMode(m_hdc, OPAQUE);
    SetROP2(m_hdc, R2_COPYPEN);
    SetPolyFillMode(m_hdc, ALTERNATE);
    SetStretchBltMode(m_hdc, BLACKONWHITE);
    SetTextAlign(m_hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    Place();
    // This comes after Place, so that 0, 0 is the picture's origin and not the DC's.
    MoveToEx(m_hdc, 0, 0, nullptr);
    // The picture's path is its own: one it leaves open ends with it.
    DcPath outerPath = std::exchange(m_dc.m_path, DcPath {});

    const std::vector<BYTE>& bits = m_picture.Bits();
    // Records follow the header back to back. One of an unknown kind, or without a handler, is
    // stepped over by its own size.
    for (size_t at = h.nSize; at + sizeof(EMR) <= bits.size();) {
        EMR emr = RecordField<EMR>(bits.data() + at);
        if (emr.iType == EMR_EOF)
            break;
        const MetafileRecordKind* kind = FindRecordKind(emr.iType);
        if (kind && kind->play)
            (this->*kind->play)(MetafileRecord { bits.data() + at, emr.iType, emr.nSize });
        at += emr.nSize;
    }

    m_dc.m_path = std::move(outerPath);
    // Going back to the saved level also drops saves the picture left open. It has to come before
    // the deletions, because it takes the picture's objects out of the DC.
    RestoreDC(m_hdc, level);
    for (HGDIOBJ object : m_objects)
        if (object)
            DeleteObject(object);
    return TRUE;
}

void MetafilePlayback::Place()
{
    // With a window extent of 100, a viewport extent of 200 and a window origin of 10, the scale
    // is 2 and the offset -20, so x = 60 lands on 100. The window extents are divisors here, which
    // is why SetExtent refuses zeros.
    const PageState& p = m_page;
    double xs = double(p.viewportExt.cx) / p.windowExt.cx;
    double ys = double(p.viewportExt.cy) / p.windowExt.cy;
    WorldTransform page { xs, 0, 0, ys, p.viewportOrg.x - p.windowOrg.x * xs,
        p.viewportOrg.y - p.windowOrg.y * ys };
    m_dc.m_attributes.world = p.world.Then(page).Then(m_placement).Then(m_outerWorld);
}

void MetafilePlayback::SetMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    m_page.mapMode = mode;
    auto scaled = [](LONG millimetres, double unitsPerMillimetre) {
        return Rounded(millimetres * unitsPerMillimetre);
    };
    double perMillimetre = 0;
    // An isotropic mapping starts from the MM_LOMETRIC extents, which later extent records may
    // change. MM_TEXT leaves the factor at 0 and gets one unit per pixel below.
    switch (mode == MM_ISOTROPIC ? MM_LOMETRIC : mode) {
    case MM_LOMETRIC:
        perMillimetre = 10;
        break;
    case MM_HIMETRIC:
        perMillimetre = 100;
        break;
    case MM_LOENGLISH:
        perMillimetre = 100 / 25.4;
        break;
    case MM_HIENGLISH:
        perMillimetre = 1000 / 25.4;
        break;
    case MM_TWIPS:
        perMillimetre = 1440 / 25.4;
        break;
    default:
        break;
    }
    // The anisotropic mode keeps the extents of the mode before it until a record sets others.
    if (mode == MM_ANISOTROPIC)
        return;
    if (perMillimetre == 0) {
        m_page.windowExt = m_page.viewportExt = SIZE { 1, 1 };
        return;
    }
    // On a device of 480 mm and 1920 pixels, MM_LOMETRIC gives 4800 units over 1920 pixels, or 0.4
    // pixel for 0.1 mm. The negative height makes y grow upwards.
    m_page.windowExt
        = SIZE { scaled(m_millimeters.cx, perMillimetre), scaled(m_millimeters.cy, perMillimetre) };
    m_page.viewportExt = SIZE { m_pixels.cx, -m_pixels.cy };
}

void MetafilePlayback::SetExtent(SIZE PageState::*member, SIZE extent)
{
    // The other modes have fixed extents, so a record that sets one is ignored there.
    if ((m_page.mapMode != MM_ISOTROPIC && m_page.mapMode != MM_ANISOTROPIC) || extent.cx == 0
        || extent.cy == 0)
        return;
    m_page.*member = extent;
    FixIsotropic();
}

// One unit the same physical length on both axes, as the DC's own mapping keeps it.
void MetafilePlayback::FixIsotropic()
{
    PageState& p = m_page;
    if (p.mapMode != MM_ISOTROPIC)
        return;
    // Both scales are millimetres for one logical unit, so they can be compared even when pixels
    // are not square.
    double xScale = std::abs(double(p.viewportExt.cx) / p.windowExt.cx) * m_millimeters.cx / m_pixels.cx;
    double yScale = std::abs(double(p.viewportExt.cy) / p.windowExt.cy) * m_millimeters.cy / m_pixels.cy;
    // The larger scale is brought down by shrinking the viewport, keeping its sign. With square
    // pixels, a 100 by 100 window and a 400 by 200 viewport, the width becomes 200. The shrunken
    // size replaces the requested one, so a later window extent starts from it.
    if (xScale > yScale) {
        LONG cx = Rounded(std::abs(double(p.windowExt.cx)) * yScale * m_pixels.cx / m_millimeters.cx);
        p.viewportExt.cx = p.viewportExt.cx < 0 ? -cx : cx;
    } else if (yScale > xScale) {
        LONG cy = Rounded(std::abs(double(p.windowExt.cy)) * xScale * m_pixels.cy / m_millimeters.cy);
        p.viewportExt.cy = p.viewportExt.cy < 0 ? -cy : cy;
    }
}

HGDIOBJ MetafilePlayback::Object(DWORD index) const
{
    // Stock objects are named by a flag bit plus their number and never come from the table. Any
    // other index gives null when it is 0, out of range or empty.
    if (index & ENHMETA_STOCK_OBJECT)
        return GetStockObject(int(index & ~ENHMETA_STOCK_OBJECT));
    return index > 0 && index < m_objects.size() ? m_objects[index] : nullptr;
}

// Takes ownership of the object: it is either stored or, for an unusable index, deleted at once. A
// null object is stored too, so that a failed creation empties the slot and does not leave an
// older object under that number.
void MetafilePlayback::Keep(DWORD index, HGDIOBJ object)
{
    // A picture names at most 65535 objects; an index beyond its table is still honoured.
    if (index == 0 || index > 0xFFFF) {
        if (object)
            DeleteObject(object);
        return;
    }
    if (index >= m_objects.size())
        m_objects.resize(size_t(index) + 1);
    if (m_objects[index])
        DeleteObject(m_objects[index]);
    m_objects[index] = object;
}

void MetafilePlayback::SelectClip(const BYTE* data, DWORD bytes, DWORD mode)
{
    // A copy without data means no clip of the picture's own, so the clip the DC had at the start
    // comes back. The region handle is only a carrier for it and is deleted after the selection.
    if (mode == RGN_COPY && bytes == 0) {
        if (m_metaClip) {
            HRGN meta = CreateRectRgn(0, 0, 0, 0);
            LookupRegion(meta)->m_region = *m_metaClip;
            SelectClipRgn(m_hdc, meta);
            DeleteObject(meta);
        } else {
            SelectClipRgn(m_hdc, nullptr);
        }
        return;
    }
    // The picture's device pixels on the DC's device.
    Region picture;
    // Without data the region stays empty, so RGN_AND then hides everything while RGN_OR changes
    // nothing.
    if (bytes) {
        auto header = RecordField<RGNDATAHEADER>(data);
        for (DWORD i = 0; i < header.nCount; ++i) {
            RECT r = RecordField<RECT>(data + sizeof(RGNDATAHEADER) + size_t(i) * sizeof(RECT));
            PointF pa = m_placement.Apply(r.left, r.top), pb = m_placement.Apply(r.right, r.bottom);
            // The corners are sorted after conversion because the placement or the DC's mapping
            // may mirror an axis.
            POINT a = LogicalToDevice(m_start, POINT { Rounded(pa.x), Rounded(pa.y) });
            POINT b = LogicalToDevice(m_start, POINT { Rounded(pb.x), Rounded(pb.y) });
            picture = picture.Combine(Region(RECT { std::min(a.x, b.x), std::min(a.y, b.y),
                                          std::max(a.x, b.x), std::max(a.y, b.y) }),
                Region::Op::Or);
        }
    }
    CombineClip(picture, mode);
}

void MetafilePlayback::PlaySelectClipPath(const MetafileRecord& r)
{
    // Only the path's pixels on the surface can show: a playback's clip is combined and intersected,
    // never moved, and the surface stays the same while it plays.
    const Surface& surface = m_dc.Target();
    const POINT origin = m_dc.m_origin;
    // The surface's rectangle in device units counted from the DC's origin: a width of 800 with
    // the origin at 100 runs from -100 to 700.
    RECT shown { -origin.x, -origin.y, surface.Width() - origin.x, surface.Height() - origin.y };
    Region path;
    if (TakePathRegion(m_hdc, shown, path))
        CombineClip(path, r.Value());
}

void MetafilePlayback::CombineClip(const Region& picture, DWORD mode)
{
    // A DC without a clip is treated as one huge rectangle, so that RGN_DIFF and RGN_XOR have
    // something to cut from.
    constexpr LONG Far = LONG(1) << 27;
    Region current = m_dc.m_attributes.clip ? *m_dc.m_attributes.clip : Region(RECT { -Far, -Far, Far, Far });
    Region next;
    switch (mode) {
    case RGN_AND:
        next = current.Combine(picture, Region::Op::And);
        break;
    case RGN_OR:
        next = current.Combine(picture, Region::Op::Or);
        break;
    case RGN_XOR:
        next = current.Combine(picture, Region::Op::Xor);
        break;
    case RGN_DIFF:
        next = current.Combine(picture, Region::Op::Diff);
        break;
    case RGN_COPY:
        next = picture;
        break;
    default:
        return;
    }
    // Applied after the combination, so that even RGN_COPY or RGN_OR cannot show pixels outside
    // the clip the DC had when the play began.
    if (m_metaClip)
        next = next.Combine(*m_metaClip, Region::Op::And);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    LookupRegion(region)->m_region = next;
    SelectClipRgn(m_hdc, region);
    DeleteObject(region);
}

std::vector<POINT> MetafilePlayback::Points(const BYTE* at, DWORD count, bool narrow) const
{
    std::vector<POINT> points(count);
    for (DWORD i = 0; i < count; ++i) {
        // Narrow points are pairs of signed 16-bit values, 4 bytes in place of 8, and keep their
        // sign when widened.
        if (narrow) {
            POINTS p = RecordField<POINTS>(at + size_t(i) * sizeof(POINTS));
            points[i] = POINT { p.x, p.y };
        } else {
            points[i] = RecordField<POINT>(at + size_t(i) * sizeof(POINT));
        }
    }
    return points;
}

} // namespace platform

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE metafile, const RECT* rect)
{
    auto dc = platform::LookupDC(hdc);
    auto picture = platform::LookupMetafile(metafile);
    if (!dc || !picture || !rect) {
        // A bad handle is reported ahead of a missing rectangle when both are wrong.
        SetLastError(dc && picture ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The player holds references to the DC and the picture, so the two locals above must outlive
    // it.
    platform::MetafilePlayback player(hdc, *dc, *picture);
    return player.Play(*rect);
}
