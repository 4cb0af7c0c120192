#include "platform/metafile/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/AnsiText.h"
#include "platform/metafile/EnhMetaFile.h"
#include "platform/metafile/MetafileBitmaps.h"
#include "platform/raster/Blit.h"
#include "platform/raster/Brush.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DibDevice.h"
#include "platform/raster/DibFormat.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Lines.h"
#include "platform/raster/Palette.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Pixels.h"
#include "platform/raster/Regions.h"
#include "platform/raster/Shapes.h"
#include "platform/raster/StockObjects.h"
#include "platform/text/Font.h"
#include "platform/text/TextOut.h"
#include "platform/text/TextRender.h"

namespace platform {

namespace {

    template <class T> T Read(const BYTE* at)
    {
        T value;
        std::memcpy(&value, at, sizeof(T));
        return value;
    }

    // x' = xs * x + xo, y' = ys * y + yo.
    struct Diagonal {
        double xs = 1, ys = 1, xo = 0, yo = 0;
        // This one first, then `next`.
        Diagonal Then(const Diagonal& next) const
        {
            return Diagonal { xs * next.xs, ys * next.ys, xo * next.xs + next.xo, yo * next.ys + next.yo };
        }
        // The scale and offset of a transform; rotation and shear are not played. Values that
        // are not finite numbers give the identity.
        static Diagonal Of(const XFORM& x)
        {
            for (FLOAT v : { x.eM11, x.eM22, x.eDx, x.eDy })
                if (!std::isfinite(v))
                    return Diagonal {};
            return Diagonal { x.eM11, x.eM22, x.eDx, x.eDy };
        }
    };

    // The picture's own mapping, kept here so that the DC's stays as it is.
    struct PageState {
        int mapMode = MM_TEXT;
        POINT windowOrg { 0, 0 };
        POINT viewportOrg { 0, 0 };
        SIZE windowExt { 1, 1 };
        SIZE viewportExt { 1, 1 };
        Diagonal world;
    };

    LONG Rounded(double v)
    {
        return LONG(std::clamp(std::llround(v), -(1LL << 30), 1LL << 30));
    }

    // Cubic Bézier pieces as points, the start excluded.
    void Flatten(POINT from, const POINT* controls, size_t count, std::vector<POINT>& out)
    {
        constexpr int Steps = 16;
        for (size_t i = 0; i + 2 < count; i += 3) {
            POINT p0 = from, p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
            for (int k = 1; k <= Steps; ++k) {
                double t = double(k) / Steps, u = 1 - t;
                double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
                double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
                out.push_back(POINT { Rounded(x), Rounded(y) });
            }
            from = p3;
        }
    }

    class Player {
    public:
        Player(HDC hdc, DeviceContext& dc, const EnhMetaFileObject& picture)
            : m_hdc(hdc)
            , m_dc(dc)
            , m_picture(picture)
        {
        }

        BOOL Play(const RECT& rect);

    private:
        void Dispatch(const BYTE* r, DWORD type, DWORD size);
        void Place();
        void SetMapMode(int mode);
        void SetExtent(SIZE PageState::*member, SIZE extent);
        void FixIsotropic();
        HGDIOBJ Object(DWORD index) const;
        void Keep(DWORD index, HGDIOBJ object);
        void SelectClip(const BYTE* data, DWORD bytes, DWORD mode);
        std::vector<POINT> Points(const BYTE* at, DWORD count, bool narrow) const;
        void Poly(const BYTE* r, DWORD type);
        void PolyPoly(const BYTE* r, DWORD type);
        void Blit(const BYTE* r, DWORD type);
        void DibBits(const BYTE* r, DWORD type);
        void Text(const BYTE* r, DWORD type);
        void Brush(const BYTE* r, DWORD type);

        HDC m_hdc;
        DeviceContext& m_dc;
        const EnhMetaFileObject& m_picture;
        SIZE m_pixels {};
        SIZE m_millimeters {};
        Diagonal m_placement; // picture device pixels to the DC's logical units
        Diagonal m_outerWorld; // the DC's world transform when the play began
        DcAttributes m_start; // the DC's attributes then, for device positions
        std::optional<Region> m_metaClip;
        PageState m_page;
        std::vector<PageState> m_saved;
        std::vector<HGDIOBJ> m_objects;
    };

    BOOL Player::Play(const RECT& rect)
    {
        const ENHMETAHEADER& h = m_picture.Header();
        DeviceMetrics screen = MetricsOf(m_dc);
        m_pixels = h.szlDevice.cx > 0 && h.szlDevice.cy > 0 ? h.szlDevice
                                                            : SIZE { screen.horzRes, screen.vertRes };
        m_millimeters = h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0
            ? h.szlMillimeters
            : SIZE { screen.horzSize, screen.vertSize };
        double fl = h.rclFrame.left * double(m_pixels.cx) / (m_millimeters.cx * 100.0);
        double fr = h.rclFrame.right * double(m_pixels.cx) / (m_millimeters.cx * 100.0);
        double ft = h.rclFrame.top * double(m_pixels.cy) / (m_millimeters.cy * 100.0);
        double fb = h.rclFrame.bottom * double(m_pixels.cy) / (m_millimeters.cy * 100.0);
        // A frame of less than a pixel (or a header whose sizes make it so) places by the bounds.
        if (fr - fl < 1 || fb - ft < 1) {
            fl = h.rclBounds.left;
            fr = h.rclBounds.right + 1.0;
            ft = h.rclBounds.top;
            fb = h.rclBounds.bottom + 1.0;
        }
        double xs = fr - fl >= 1 ? (rect.right - rect.left) / (fr - fl) : 1;
        double ys = fb - ft >= 1 ? (rect.bottom - rect.top) / (fb - ft) : 1;
        m_placement = Diagonal { xs, ys, rect.left - fl * xs, rect.top - ft * ys };
        const WorldTransform& w = m_dc.m_attributes.world;
        m_outerWorld = Diagonal { w.xScale, w.yScale, w.xOffset, w.yOffset };
        m_start = m_dc.m_attributes;
        m_metaClip = m_dc.m_attributes.clip;
        m_objects.resize(std::max<size_t>(1, h.nHandles));

        int level = SaveDC(m_hdc);
        if (!level)
            return FALSE;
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
        MoveToEx(m_hdc, 0, 0, nullptr);

        const std::vector<BYTE>& bits = m_picture.Bits();
        for (size_t at = h.nSize; at + sizeof(EMR) <= bits.size();) {
            EMR emr = Read<EMR>(bits.data() + at);
            if (emr.iType == EMR_EOF)
                break;
            Dispatch(bits.data() + at, emr.iType, emr.nSize);
            at += emr.nSize;
        }

        RestoreDC(m_hdc, level);
        for (HGDIOBJ object : m_objects)
            if (object)
                DeleteObject(object);
        return TRUE;
    }

    void Player::Place()
    {
        const PageState& p = m_page;
        double xs = double(p.viewportExt.cx) / p.windowExt.cx;
        double ys = double(p.viewportExt.cy) / p.windowExt.cy;
        Diagonal page { xs, ys, p.viewportOrg.x - p.windowOrg.x * xs, p.viewportOrg.y - p.windowOrg.y * ys };
        Diagonal all = p.world.Then(page).Then(m_placement).Then(m_outerWorld);
        m_dc.m_attributes.world = WorldTransform { all.xs, all.ys, all.xo, all.yo };
    }

    void Player::SetMapMode(int mode)
    {
        if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
            return;
        m_page.mapMode = mode;
        auto scaled = [](LONG millimetres, double unitsPerMillimetre) {
            return Rounded(millimetres * unitsPerMillimetre);
        };
        double perMillimetre = 0;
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
        if (mode == MM_ANISOTROPIC)
            return;
        if (perMillimetre == 0) {
            m_page.windowExt = m_page.viewportExt = SIZE { 1, 1 };
            return;
        }
        m_page.windowExt
            = SIZE { scaled(m_millimeters.cx, perMillimetre), scaled(m_millimeters.cy, perMillimetre) };
        m_page.viewportExt = SIZE { m_pixels.cx, -m_pixels.cy };
    }

    void Player::SetExtent(SIZE PageState::*member, SIZE extent)
    {
        if ((m_page.mapMode != MM_ISOTROPIC && m_page.mapMode != MM_ANISOTROPIC) || extent.cx == 0
            || extent.cy == 0)
            return;
        m_page.*member = extent;
        FixIsotropic();
    }

    // One unit the same physical length on both axes, as the DC's own mapping keeps it.
    void Player::FixIsotropic()
    {
        PageState& p = m_page;
        if (p.mapMode != MM_ISOTROPIC)
            return;
        double xScale = std::abs(double(p.viewportExt.cx) / p.windowExt.cx) * m_millimeters.cx / m_pixels.cx;
        double yScale = std::abs(double(p.viewportExt.cy) / p.windowExt.cy) * m_millimeters.cy / m_pixels.cy;
        if (xScale > yScale) {
            LONG cx = Rounded(std::abs(double(p.windowExt.cx)) * yScale * m_pixels.cx / m_millimeters.cx);
            p.viewportExt.cx = p.viewportExt.cx < 0 ? -cx : cx;
        } else if (yScale > xScale) {
            LONG cy = Rounded(std::abs(double(p.windowExt.cy)) * xScale * m_pixels.cy / m_millimeters.cy);
            p.viewportExt.cy = p.viewportExt.cy < 0 ? -cy : cy;
        }
    }

    HGDIOBJ Player::Object(DWORD index) const
    {
        if (index & ENHMETA_STOCK_OBJECT)
            return GetStockObject(int(index & ~ENHMETA_STOCK_OBJECT));
        return index > 0 && index < m_objects.size() ? m_objects[index] : nullptr;
    }

    void Player::Keep(DWORD index, HGDIOBJ object)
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

    void Player::SelectClip(const BYTE* data, DWORD bytes, DWORD mode)
    {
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
        if (bytes) {
            auto header = Read<RGNDATAHEADER>(data);
            for (DWORD i = 0; i < header.nCount; ++i) {
                RECT r = Read<RECT>(data + sizeof(RGNDATAHEADER) + size_t(i) * sizeof(RECT));
                POINT a = LogicalToDevice(m_start,
                    POINT { Rounded(r.left * m_placement.xs + m_placement.xo),
                        Rounded(r.top * m_placement.ys + m_placement.yo) });
                POINT b = LogicalToDevice(m_start,
                    POINT { Rounded(r.right * m_placement.xs + m_placement.xo),
                        Rounded(r.bottom * m_placement.ys + m_placement.yo) });
                picture = picture.Combine(Region(RECT { std::min(a.x, b.x), std::min(a.y, b.y),
                                              std::max(a.x, b.x), std::max(a.y, b.y) }),
                    Region::Op::Or);
            }
        }
        constexpr LONG Far = LONG(1) << 27;
        Region current
            = m_dc.m_attributes.clip ? *m_dc.m_attributes.clip : Region(RECT { -Far, -Far, Far, Far });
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
        if (m_metaClip)
            next = next.Combine(*m_metaClip, Region::Op::And);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        LookupRegion(region)->m_region = next;
        SelectClipRgn(m_hdc, region);
        DeleteObject(region);
    }

    std::vector<POINT> Player::Points(const BYTE* at, DWORD count, bool narrow) const
    {
        std::vector<POINT> points(count);
        for (DWORD i = 0; i < count; ++i) {
            if (narrow) {
                POINTS p = Read<POINTS>(at + size_t(i) * sizeof(POINTS));
                points[i] = POINT { p.x, p.y };
            } else {
                points[i] = Read<POINT>(at + size_t(i) * sizeof(POINT));
            }
        }
        return points;
    }

    void Player::Poly(const BYTE* r, DWORD type)
    {
        bool narrow = type >= EMR_POLYBEZIER16;
        DWORD kind = narrow ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type;
        DWORD count = Read<EMRPOLYLINE>(r).cptl;
        std::vector<POINT> points = Points(r + sizeof(EMRPOLYLINE), count, narrow);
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
            for (POINT p : points)
                LineTo(m_hdc, p.x, p.y);
            break;
        case EMR_POLYBEZIER: {
            std::vector<POINT> line { points.front() };
            Flatten(points.front(), points.data() + 1, points.size() - 1, line);
            Polyline(m_hdc, line.data(), int(line.size()));
            break;
        }
        case EMR_POLYBEZIERTO: {
            std::vector<POINT> line;
            Flatten(m_dc.m_attributes.currentPosition, points.data(), points.size(), line);
            for (POINT p : line)
                LineTo(m_hdc, p.x, p.y);
            break;
        }
        default:
            break;
        }
    }

    void Player::PolyPoly(const BYTE* r, DWORD type)
    {
        bool narrow = type >= EMR_POLYPOLYLINE16;
        auto header = Read<EMRPOLYPOLYLINE>(r);
        std::vector<INT> counts(header.nPolys);
        for (DWORD i = 0; i < header.nPolys; ++i)
            counts[i]
                = INT(std::min<DWORD>(Read<DWORD>(r + sizeof(EMRPOLYPOLYLINE) + size_t(i) * 4), 0x7FFFFFFF));
        std::vector<POINT> points
            = Points(r + sizeof(EMRPOLYPOLYLINE) + size_t(header.nPolys) * 4, header.cptl, narrow);
        if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) {
            PolyPolygon(m_hdc, points.data(), counts.data(), int(counts.size()));
            return;
        }
        size_t first = 0;
        for (INT n : counts) {
            Polyline(m_hdc, points.data() + first, n);
            first += size_t(n);
        }
    }

    void Player::Blit(const BYTE* r, DWORD type)
    {
        auto blit = Read<EMRBITBLT>(r);
        LONG cxSource = blit.cxDest, cySource = blit.cyDest;
        if (type == EMR_STRETCHBLT) {
            auto stretch = Read<EMRSTRETCHBLT>(r);
            cxSource = stretch.cxSrc;
            cySource = stretch.cySrc;
        }
        if (blit.cbBmiSrc == 0) {
            PatBlt(m_hdc, blit.xDest, blit.yDest, blit.cxDest, blit.cyDest, blit.dwRop);
            return;
        }
        // The record's check keeps every part it names inside it.
        const BYTE* bits = blit.cbBitsSrc ? r + blit.offBitsSrc : nullptr;
        auto source
            = DibSource::Make(m_hdc, r + blit.offBmiSrc, blit.cbBmiSrc, bits, blit.cbBitsSrc, blit.iUsageSrc);
        if (!source)
            return;
        SetBkColor(source->Dc(), blit.crBkColorSrc);
        Diagonal from = Diagonal::Of(blit.xformSrc);
        LookupDC(source->Dc())->m_attributes.world = WorldTransform { from.xs, from.ys, from.xo, from.yo };
        StretchBlt(m_hdc, blit.xDest, blit.yDest, blit.cxDest, blit.cyDest, source->Dc(), blit.xSrc,
            blit.ySrc, cxSource, cySource, blit.dwRop);
    }

    void Player::DibBits(const BYTE* r, DWORD type)
    {
        DWORD offBmi, cbBmi, offBits, cbBits, usage;
        if (type == EMR_STRETCHDIBITS) {
            auto s = Read<EMRSTRETCHDIBITS>(r);
            offBmi = s.offBmiSrc, cbBmi = s.cbBmiSrc, offBits = s.offBitsSrc, cbBits = s.cbBitsSrc,
            usage = s.iUsageSrc;
        } else {
            auto s = Read<EMRSETDIBITSTODEVICE>(r);
            offBmi = s.offBmiSrc, cbBmi = s.cbBmiSrc, offBits = s.offBitsSrc, cbBits = s.cbBitsSrc,
            usage = s.iUsageSrc;
        }
        DibFormat f;
        if (!cbBmi || !ParseDibHeader(r + offBmi, cbBmi, usage, f)
            || (f.compression != BI_RGB && f.compression != BI_BITFIELDS))
            return;
        // The record's copies are aligned to 4 bytes, as the header and bits need.
        const auto* info = reinterpret_cast<const BITMAPINFO*>(r + offBmi);
        const BYTE* bits = cbBits ? r + offBits : nullptr;
        size_t available = cbBits;
        if (type == EMR_STRETCHDIBITS) {
            auto s = Read<EMRSTRETCHDIBITS>(r);
            if (bits && available < f.imageBytes)
                return;
            StretchDIBits(m_hdc, s.xDest, s.yDest, s.cxDest, s.cyDest, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, bits,
                info, usage, s.dwRop);
            return;
        }
        auto s = Read<EMRSETDIBITSTODEVICE>(r);
        if (!bits || available < size_t(s.cScans) * size_t(f.stride))
            return;
        const WorldTransform& w = m_dc.m_attributes.world;
        bool scaled = std::abs(w.xScale) != 1 || std::abs(w.yScale) != 1;
        // Placed on a picture of another size, the bits stretch with it.
        if (scaled && s.iStartScan == 0 && s.cScans == DWORD(f.height)) {
            StretchDIBits(m_hdc, s.xDest, s.yDest, s.cxSrc, s.cySrc, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, bits,
                info, usage, SRCCOPY);
            return;
        }
        SetDIBitsToDevice(m_hdc, s.xDest, s.yDest, DWORD(s.cxSrc), DWORD(s.cySrc), s.xSrc, s.ySrc,
            s.iStartScan, s.cScans, bits, info, usage);
    }

    void Player::Text(const BYTE* r, DWORD type)
    {
        auto t = Read<EMREXTTEXTOUTA>(r);
        std::string text;
        if (t.emrtext.nChars > 0 && type == EMR_EXTTEXTOUTW) {
            std::u16string wide(t.emrtext.nChars, u'\0');
            std::memcpy(wide.data(), r + t.emrtext.offString, wide.size() * 2);
            text = AnsiFromWide(wide.data(), wide.size());
        } else if (t.emrtext.nChars > 0) {
            text.assign(reinterpret_cast<const char*>(r + t.emrtext.offString), t.emrtext.nChars);
        }
        std::vector<INT> advances;
        if (t.emrtext.offDx && !text.empty() && text.size() == t.emrtext.nChars) {
            advances.resize(text.size());
            std::memcpy(advances.data(), r + t.emrtext.offDx, advances.size() * sizeof(INT));
        }
        // Advances that are the font's own (as the recording wrote them) are left to the font, so
        // that coarse logical units lose no pixel of its positions.
        if (!advances.empty()
            && advances
                == OwnAdvances(
                    m_dc.m_attributes, PlaceRun(m_dc, 0, 0, text.data(), int(text.size()), nullptr).pens))
            advances.clear();
        UINT options = t.emrtext.fOptions & (ETO_OPAQUE | ETO_CLIPPED);
        RECT box = t.emrtext.rcl;
        ExtTextOut(m_hdc, t.emrtext.ptlReference.x, t.emrtext.ptlReference.y, options,
            options ? &box : nullptr, text.data(), UINT(text.size()),
            advances.empty() ? nullptr : advances.data());
    }

    void Player::Brush(const BYTE* r, DWORD type)
    {
        auto b = Read<EMRCREATEDIBPATTERNBRUSHPT>(r);
        if (!b.cbBmi)
            return;
        const BYTE* bits = b.cbBits ? r + b.offBits : nullptr;
        HBITMAP bitmap = type == EMR_CREATEMONOBRUSH
            ? MonochromeBitmapFromDib(r + b.offBmi, b.cbBmi, bits, b.cbBits)
            : DibSectionFromDib(m_hdc, r + b.offBmi, b.cbBmi, bits, b.cbBits, b.iUsage);
        if (!bitmap)
            return;
        Keep(b.ihBrush, CreatePatternBrush(bitmap));
        DeleteObject(bitmap);
    }

    void Player::Dispatch(const BYTE* r, DWORD type, DWORD size)
    {
        DWORD value = size >= sizeof(EMRSETMAPMODE) ? Read<EMRSETMAPMODE>(r).iMode : 0;
        POINT point = size >= sizeof(EMRSETVIEWPORTORGEX) ? Read<EMRSETVIEWPORTORGEX>(r).ptlOrigin : POINT {};
        switch (type) {
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO:
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16:
            Poly(r, type);
            break;
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16:
            PolyPoly(r, type);
            break;
        case EMR_SETMAPMODE:
            SetMapMode(int(value));
            Place();
            break;
        case EMR_SETWINDOWEXTEX:
            SetExtent(&PageState::windowExt, Read<EMRSETVIEWPORTEXTEX>(r).szlExtent);
            Place();
            break;
        case EMR_SETVIEWPORTEXTEX:
            SetExtent(&PageState::viewportExt, Read<EMRSETVIEWPORTEXTEX>(r).szlExtent);
            Place();
            break;
        case EMR_SETWINDOWORGEX:
            m_page.windowOrg = point;
            Place();
            break;
        case EMR_SETVIEWPORTORGEX:
            m_page.viewportOrg = point;
            Place();
            break;
        case EMR_SCALEWINDOWEXTEX:
        case EMR_SCALEVIEWPORTEXTEX: {
            auto s = Read<EMRSCALEVIEWPORTEXTEX>(r);
            SIZE PageState::*member
                = type == EMR_SCALEWINDOWEXTEX ? &PageState::windowExt : &PageState::viewportExt;
            if (s.xDenom != 0 && s.yDenom != 0)
                SetExtent(member,
                    SIZE { LONG(int64_t((m_page.*member).cx) * s.xNum / s.xDenom),
                        LONG(int64_t((m_page.*member).cy) * s.yNum / s.yDenom) });
            Place();
            break;
        }
        case EMR_SETWORLDTRANSFORM:
            m_page.world = Diagonal::Of(Read<EMRSETWORLDTRANSFORM>(r).xform);
            Place();
            break;
        case EMR_MODIFYWORLDTRANSFORM: {
            auto m = Read<EMRMODIFYWORLDTRANSFORM>(r);
            Diagonal x = Diagonal::Of(m.xform);
            if (m.iMode == MWT_IDENTITY)
                m_page.world = Diagonal {};
            else if (m.iMode == MWT_LEFTMULTIPLY)
                m_page.world = x.Then(m_page.world);
            else if (m.iMode == MWT_RIGHTMULTIPLY)
                m_page.world = m_page.world.Then(x);
            Place();
            break;
        }
        case EMR_SAVEDC:
            if (SaveDC(m_hdc))
                m_saved.push_back(m_page);
            break;
        case EMR_RESTOREDC: {
            // Only back to the picture's own saves.
            LONG relative = LONG(value);
            if (relative >= 0 || size_t(-int64_t(relative)) > m_saved.size())
                break;
            RestoreDC(m_hdc, relative);
            m_page = m_saved[m_saved.size() - size_t(-relative)];
            m_saved.resize(m_saved.size() - size_t(-relative));
            Place();
            break;
        }
        case EMR_SETBKMODE:
            SetBkMode(m_hdc, int(value));
            break;
        case EMR_SETPOLYFILLMODE:
            SetPolyFillMode(m_hdc, int(value));
            break;
        case EMR_SETROP2:
            SetROP2(m_hdc, int(value));
            break;
        case EMR_SETSTRETCHBLTMODE:
            SetStretchBltMode(m_hdc, int(value));
            break;
        case EMR_SETTEXTALIGN:
            SetTextAlign(m_hdc, value);
            break;
        case EMR_SETTEXTCOLOR:
            SetTextColor(m_hdc, value);
            break;
        case EMR_SETBKCOLOR:
            SetBkColor(m_hdc, value);
            break;
        case EMR_SETBRUSHORGEX: {
            // Device pixels of the picture, placed on the DC's device.
            POINT device = LogicalToDevice(m_start,
                POINT { Rounded(point.x * m_placement.xs + m_placement.xo),
                    Rounded(point.y * m_placement.ys + m_placement.yo) });
            SetBrushOrgEx(m_hdc, device.x, device.y, nullptr);
            break;
        }
        case EMR_MOVETOEX:
            MoveToEx(m_hdc, point.x, point.y, nullptr);
            break;
        case EMR_LINETO:
            LineTo(m_hdc, point.x, point.y);
            break;
        case EMR_SETPIXELV: {
            auto p = Read<EMRSETPIXELV>(r);
            SetPixel(m_hdc, p.ptlPixel.x, p.ptlPixel.y, p.crColor);
            break;
        }
        case EMR_INTERSECTCLIPRECT:
        case EMR_EXCLUDECLIPRECT: {
            RECT c = Read<EMRRECTANGLE>(r).rclBox;
            if (type == EMR_INTERSECTCLIPRECT)
                IntersectClipRect(m_hdc, c.left, c.top, c.right, c.bottom);
            else
                ExcludeClipRect(m_hdc, c.left, c.top, c.right, c.bottom);
            break;
        }
        case EMR_EXTSELECTCLIPRGN: {
            auto c = Read<EMREXTSELECTCLIPRGN>(r);
            SelectClip(r + sizeof(EMREXTSELECTCLIPRGN), c.cbRgnData, c.iMode);
            break;
        }
        case EMR_SELECTOBJECT:
            if (HGDIOBJ object = Object(value))
                SelectObject(m_hdc, object);
            break;
        case EMR_SELECTPALETTE:
            if (HGDIOBJ palette = Object(value))
                SelectPalette(m_hdc, HPALETTE(palette), TRUE);
            break;
        case EMR_DELETEOBJECT:
            if (value > 0 && value < m_objects.size() && m_objects[value]) {
                DeleteObject(m_objects[value]);
                m_objects[value] = nullptr;
            }
            break;
        case EMR_CREATEPEN: {
            auto p = Read<EMRCREATEPEN>(r);
            Keep(p.ihPen, CreatePen(int(p.lopn.lopnStyle), p.lopn.lopnWidth.x, p.lopn.lopnColor));
            break;
        }
        case EMR_EXTCREATEPEN: {
            auto p = Read<EMREXTCREATEPEN>(r);
            Keep(p.ihPen, CreatePen(int(p.elpPenStyle & PS_STYLE_MASK), int(p.elpWidth), p.elpColor));
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            auto b = Read<EMRCREATEBRUSHINDIRECT>(r);
            LOGBRUSH log { b.lb.lbStyle, b.lb.lbColor, b.lb.lbHatch };
            Keep(b.ihBrush, CreateBrushIndirect(&log));
            break;
        }
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT:
            Brush(r, type);
            break;
        case EMR_EXTCREATEFONTINDIRECTW: {
            auto f = Read<EMREXTCREATEFONTINDIRECTW>(r);
            LOGFONTA log {};
            std::memcpy(&log, &f.elfw, offsetof(LOGFONTA, lfFaceName));
            size_t n = 0;
            while (n < LF_FACESIZE - 1 && f.elfw.lfFaceName[n])
                ++n;
            std::string face = AnsiFromWide(f.elfw.lfFaceName, n);
            std::memcpy(log.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
            Keep(f.ihFont, CreateFontIndirect(&log));
            break;
        }
        case EMR_CREATEPALETTE: {
            auto p = Read<EMRCREATEPALETTE>(r);
            std::vector<BYTE> log(sizeof(LOGPALETTE) + size_t(p.palNumEntries) * sizeof(PALETTEENTRY));
            auto* palette = reinterpret_cast<LOGPALETTE*>(log.data());
            palette->palVersion = 0x300;
            palette->palNumEntries = p.palNumEntries;
            std::memcpy(palette->palPalEntry, r + sizeof(EMRCREATEPALETTE),
                size_t(p.palNumEntries) * sizeof(PALETTEENTRY));
            Keep(p.ihPal, CreatePalette(palette));
            break;
        }
        case EMR_SETPALETTEENTRIES: {
            auto p = Read<EMRSETPALETTEENTRIES>(r);
            if (p.cEntries == 0)
                break;
            std::vector<PALETTEENTRY> entries(p.cEntries);
            std::memcpy(
                entries.data(), r + sizeof(EMRSETPALETTEENTRIES), entries.size() * sizeof(PALETTEENTRY));
            if (HGDIOBJ palette = Object(p.ihPal))
                SetPaletteEntries(HPALETTE(palette), p.iStart, p.cEntries, entries.data());
            break;
        }
        case EMR_REALIZEPALETTE:
            RealizePalette(m_hdc);
            break;
        case EMR_RECTANGLE:
        case EMR_ELLIPSE: {
            RECT b = Read<EMRRECTANGLE>(r).rclBox;
            if (type == EMR_RECTANGLE)
                Rectangle(m_hdc, b.left, b.top, b.right, b.bottom);
            else
                Ellipse(m_hdc, b.left, b.top, b.right, b.bottom);
            break;
        }
        case EMR_ROUNDRECT: {
            auto b = Read<EMRROUNDRECT>(r);
            RoundRect(m_hdc, b.rclBox.left, b.rclBox.top, b.rclBox.right, b.rclBox.bottom, b.szlCorner.cx,
                b.szlCorner.cy);
            break;
        }
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE: {
            auto a = Read<EMRARC>(r);
            auto draw = type == EMR_ARC ? Arc : type == EMR_CHORD ? Chord : Pie;
            draw(m_hdc, a.rclBox.left, a.rclBox.top, a.rclBox.right, a.rclBox.bottom, a.ptlStart.x,
                a.ptlStart.y, a.ptlEnd.x, a.ptlEnd.y);
            break;
        }
        case EMR_BITBLT:
        case EMR_STRETCHBLT:
            Blit(r, type);
            break;
        case EMR_SETDIBITSTODEVICE:
        case EMR_STRETCHDIBITS:
            DibBits(r, type);
            break;
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW:
            Text(r, type);
            break;
        default:
            break;
        }
    }

} // namespace

} // namespace platform

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE metafile, const RECT* rect)
{
    auto dc = platform::LookupDC(hdc);
    auto picture = platform::LookupMetafile(metafile);
    if (!dc || !picture || !rect) {
        SetLastError(dc && picture ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    platform::Player player(hdc, *dc, *picture);
    return player.Play(*rect);
}
