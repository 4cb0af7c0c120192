// Writes the seed pictures of the metafile fuzz target into the directory given: pictures our
// metafile DC records (figures, text, blits with bits, clipping, palettes, mapping modes, paths
// with geometric pens, very wide pens and fine dashes of one, world transforms and arcs, paths and
// dashes reaching far past the picture, curves of many short segments widened with very wide pens,
// fine dashes of a pen far wider than the picture, a picture played inside another), and one of
// records that other programs write.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/SeedWriter.h"
#include "platform/win32.h"

namespace {

std::vector<BYTE> Bits(HENHMETAFILE picture)
{
    std::vector<BYTE> bits(GetEnhMetaFileBits(picture, 0, nullptr));
    GetEnhMetaFileBits(picture, UINT(bits.size()), bits.data());
    return bits;
}

template <class F> HENHMETAFILE Picture(F draw)
{
    RECT frame { 0, 0, 1000, 1000 };
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, "seeds\0picture\0\0");
    draw(dc);
    return CloseEnhMetaFile(dc);
}

void Figures(HDC dc)
{
    HPEN pen = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
    HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 200));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    Rectangle(dc, 2, 2, 20, 20);
    Ellipse(dc, 10, 10, 30, 25);
    RoundRect(dc, 0, 20, 30, 35, 8, 8);
    Pie(dc, 20, 0, 40, 20, 40, 10, 30, 0);
    POINT points[] = { { 5, 30 }, { 20, 38 }, { 35, 30 }, { 20, 34 } };
    Polygon(dc, points, 4);
    Polyline(dc, points, 4);
    INT counts[] = { 2, 2 };
    PolyPolygon(dc, points, counts, 2);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 40, 40);
    SetPixel(dc, 3, 3, RGB(1, 2, 3));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

void Text(HDC dc)
{
    HFONT font = CreateFont(-12, 0, 0, 0, FW_BOLD, 1, 1, 0, 0, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 90, 0));
    SetBkColor(dc, RGB(255, 255, 0));
    TextOut(dc, 1, 1, "Seed", 4);
    RECT box { 0, 20, 40, 40 };
    ExtTextOut(dc, 0, 20, ETO_OPAQUE | ETO_CLIPPED, &box, "clipped", 7, nullptr);
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    DrawText(dc, "&Wrapped words", -1, &box, DT_WORDBREAK | DT_CENTER);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

void Blits(HDC dc)
{
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mem, mono);
    PatBlt(mem, 2, 2, 4, 4, WHITENESS);
    BitBlt(dc, 0, 0, 8, 8, mem, 0, 0, SRCCOPY);
    StretchBlt(dc, 10, 0, -16, 16, mem, 0, 0, 8, 8, SRCINVERT);
    HBRUSH pattern = CreatePatternBrush(mono);
    SelectObject(dc, pattern);
    SetBrushOrgEx(dc, 3, 1, nullptr);
    PatBlt(dc, 20, 20, 20, 20, PATINVERT);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(mem, old);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } dib { { sizeof(BITMAPINFOHEADER), 2, 2, 1, 1, BI_RGB, 0, 0, 0, 2, 0 },
        { { 0, 0, 255, 0 }, { 255, 0, 0, 0 } } };
    BYTE rows[8] = { 0x80, 0, 0, 0, 0x40, 0, 0, 0 };
    StretchDIBits(
        dc, 0, 20, 10, 10, 0, 0, 2, 2, rows, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(
        dc, 12, 20, 2, 2, 0, 0, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS);
    DeleteObject(pattern);
    DeleteObject(mono);
    DeleteDC(mem);
}

void Clipping(HDC dc)
{
    SaveDC(dc);
    IntersectClipRect(dc, 5, 5, 35, 35);
    ExcludeClipRect(dc, 10, 10, 20, 20);
    POINT corners[] = { { 0, 0 }, { 40, 5 }, { 20, 40 } };
    HRGN region = CreatePolygonRgn(corners, 3, ALTERNATE);
    SelectClipRgn(dc, region);
    DeleteObject(region);
    Rectangle(dc, 0, 0, 40, 40);
    SelectClipRgn(dc, nullptr);
    RestoreDC(dc, -1);
    RECT corner { 1, 1, 5, 5 };
    InvertRect(dc, &corner);
}

void Palettes(HDC dc)
{
    std::vector<BYTE> log(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(log.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 2;
    palette->palPalEntry[0] = PALETTEENTRY { 10, 200, 30, 0 };
    palette->palPalEntry[1] = PALETTEENTRY { 90, 0, 90, 0 };
    HPALETTE hpal = CreatePalette(palette);
    SelectPalette(dc, hpal, FALSE);
    RealizePalette(dc);
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(1));
    RECT r { 0, 0, 20, 20 };
    FillRect(dc, &r, brush);
    SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(brush);
    DeleteObject(hpal);
}

void Mapping(HDC dc)
{
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 40, -40, nullptr);
    SetViewportOrgEx(dc, 0, 40, nullptr);
    Ellipse(dc, 0, 0, 100, 100);
    SetMapMode(dc, MM_LOMETRIC);
    OffsetWindowOrgEx(dc, 5, 5, nullptr);
    ScaleViewportExtEx(dc, 2, 1, 2, 1, nullptr);
    Rectangle(dc, 0, 0, 50, -50);
}

// Outlines of a pen far wider than any picture: stroking must cost what it covers, not its width.
void WidePen(HDC dc)
{
    HPEN pen = CreatePen(PS_SOLID, 3000000, RGB(0, 0, 200));
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 2, 2, 30, 20);
    POINT corners[] = { { 5, 30 }, { 35, 30 }, { 20, 38 } };
    Polygon(dc, corners, 3);
    RoundRect(dc, 0, 20, 30, 35, 8, 8);
    // A figure far larger than the picture, of many short segments, passing by it.
    Ellipse(dc, -1500000, -1500000, 1500040, 1500030);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// Turned and sheared drawing, arcs from the current position, and paths flattened and widened.
void TurnsAndArcs(HDC dc)
{
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM turn { 0.8f, 0.6f, -0.6f, 0.8f, 20, 5 };
    SetWorldTransform(dc, &turn);
    Rectangle(dc, 0, 0, 15, 10);
    XFORM shear { 1, 0, 0.5f, 1, 0, 0 };
    ModifyWorldTransform(dc, &shear, MWT_LEFTMULTIPLY);
    Ellipse(dc, 0, 12, 12, 20);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    MoveToEx(dc, 2, 38, nullptr);
    ArcTo(dc, 5, 20, 25, 40, 25, 30, 5, 30);
    AngleArc(dc, 30, 30, 8, 90, 270);
    BeginPath(dc);
    MoveToEx(dc, 5, 5, nullptr);
    POINT curve[] = { { 15, 0 }, { 25, 15 }, { 35, 5 } };
    PolyBezierTo(dc, curve, 3);
    EndPath(dc);
    FlattenPath(dc);
    HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 0, 200));
    HGDIOBJ old = SelectObject(dc, wide);
    WidenPath(dc);
    SelectObject(dc, old);
    DeleteObject(wide);
    FillPath(dc);
}

// Paths of lines, curves and figures, filled, stroked, aborted and made the clip.
void Paths(HDC dc)
{
    BeginPath(dc);
    MoveToEx(dc, 2, 30, nullptr);
    POINT curve[] = { { 10, 0 }, { 30, 0 }, { 38, 30 } };
    PolyBezierTo(dc, curve, 3);
    PolylineTo(dc, curve, 1);
    CloseFigure(dc);
    Ellipse(dc, 10, 10, 30, 30);
    EndPath(dc);
    LOGBRUSH red { BS_SOLID, RGB(200, 0, 0), 0 };
    const DWORD dashes[] = { 5, 2, 1 };
    HPEN pen
        = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 3, &red, 3, dashes);
    HGDIOBJ old = SelectObject(dc, pen);
    SetMiterLimit(dc, 2, nullptr);
    StrokeAndFillPath(dc);
    SelectObject(dc, old);
    DeleteObject(pen);
    BeginPath(dc);
    Rectangle(dc, 0, 0, 20, 20);
    AbortPath(dc);
    BeginPath(dc);
    RoundRect(dc, 5, 5, 35, 35, 10, 10);
    EndPath(dc);
    SelectClipPath(dc, RGN_AND);
    POINT wave[] = { { 0, 20 }, { 10, 0 }, { 30, 40 }, { 40, 20 } };
    PolyBezier(dc, wave, 4);
}

// With the pen, a line a million pixels long stroked, and another one widened and filled; the
// pen is deleted after.
void StrokeAndWidenFarLines(HDC dc, HPEN pen)
{
    constexpr LONG Far = 1000000;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, -Far, 10, nullptr);
    LineTo(dc, Far, 30);
    BeginPath(dc);
    MoveToEx(dc, 15, -Far, nullptr);
    LineTo(dc, 25, Far);
    EndPath(dc);
    WidenPath(dc);
    FillPath(dc);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A clip path reaching a million pixels past the picture, dashes finer than a pixel, and dashes
// along a line a million pixels long, stroked and widened.
void Reaches(HDC dc)
{
    constexpr LONG Far = 1000000;
    const POINT diamond[] = { { 20, -Far }, { Far, 20 }, { 20, Far }, { -Far, 20 } };
    BeginPath(dc);
    Polygon(dc, diamond, 4);
    EndPath(dc);
    SelectClipPath(dc, RGN_COPY);
    LOGBRUSH green { BS_SOLID, RGB(0, 150, 0), 0 };
    const DWORD fine[] = { 1, 1 };
    HPEN finePen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 1000, &green, 2, fine);
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1000, 1000, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, finePen);
    MoveToEx(dc, 0, 20000, nullptr);
    LineTo(dc, 40000, 30000);
    SelectObject(dc, old);
    RestoreDC(dc, saved);
    DeleteObject(finePen);
    const DWORD dashes[] = { 3, 2 };
    HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE, 3, &green, 2, dashes);
    StrokeAndWidenFarLines(dc, dashed);
}

// Dashes a pixel or two long of a round pen a thousand pixels wide along lines a million pixels
// long, stroked and widened: hundreds of their caps overlap on every row.
void WideDashes(HDC dc)
{
    LOGBRUSH red { BS_SOLID, RGB(150, 0, 0), 0 };
    const DWORD fine[] = { 1, 1 };
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 1000, &red, 2, fine);
    StrokeAndWidenFarLines(dc, pen);
}

// A turned curve of a thousand short segments reaching two thousand units out and back, widened
// with a pen 4100 units wide and filled.
void WideCurve(HDC dc)
{
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM turn { 0.8f, 0.6f, -0.6f, 0.8f, 20, 5 };
    SetWorldTransform(dc, &turn);
    BeginPath(dc);
    MoveToEx(dc, 5, 5, nullptr);
    POINT curve[] = { { 15, 2048 }, { 25, 15 }, { 35, 5 } };
    PolyBezierTo(dc, curve, 3);
    EndPath(dc);
    FlattenPath(dc);
    HPEN pen = CreatePen(PS_SOLID, 4100, RGB(0, 0, 200));
    HGDIOBJ old = SelectObject(dc, pen);
    WidenPath(dc);
    SelectObject(dc, old);
    DeleteObject(pen);
    FillPath(dc);
}

// A figure of a curve reaching 650000 units out and an ellipse far below the picture, stroked and
// filled with a square-capped, mitred pen 260000 units wide dashed a few units at a time.
void HugeDashes(HDC dc)
{
    BeginPath(dc);
    MoveToEx(dc, 2, 30, nullptr);
    POINT curve[] = { { 655360, 0 }, { 30, 0 }, { 38, 30 } };
    PolyBezierTo(dc, curve, 3);
    LineTo(dc, 10, 0);
    CloseFigure(dc);
    Ellipse(dc, -10, 65525, 30, 30);
    EndPath(dc);
    LOGBRUSH red { BS_SOLID, RGB(200, 0, 0), 0 };
    const DWORD style[] = { 5, 2, 1 };
    HPEN pen = ExtCreatePen(
        PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 262147, &red, 3, style);
    HGDIOBJ old = SelectObject(dc, pen);
    SetMiterLimit(dc, 2, nullptr);
    StrokeAndFillPath(dc);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Text measured and drawn where a pixel is a hundred million logical units, from a far origin.
void HugeText(HDC dc)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, -2147483647, -2147483647, nullptr);
    SetWindowExtEx(dc, 100000000, 100000000, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    TextOut(dc, 0, 0, "Far", 3);
    RECT box { -2147483647, -2147483647, 2147483647, 2147483647 };
    ExtTextOut(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "wide", 4, nullptr);
}

std::vector<BYTE> Foreign()
{
    // A header, 16-bit points, wide text, a world transform, a comment, an unknown record, a DIB,
    // the end.
    std::vector<BYTE> bytes(sizeof(ENHMETAHEADER));
    auto add = [&](std::vector<DWORD> words) {
        words[1] = DWORD(words.size() * 4);
        const BYTE* p = reinterpret_cast<const BYTE*>(words.data());
        bytes.insert(bytes.end(), p, p + words.size() * 4);
    };
    auto pack = [](int x, int y) { return DWORD(uint16_t(x)) | DWORD(uint16_t(y)) << 16; };
    add({ EMR_POLYGON16, 0, 0, 0, 40, 40, 3, pack(0, 0), pack(30, 5), pack(10, 35) });
    add({ EMR_POLYBEZIER16, 0, 0, 0, 40, 40, 4, pack(0, 40), pack(10, 0), pack(30, 0), pack(40, 40) });
    add({ EMR_EXTTEXTOUTW, 0, 0, 0, 40, 40, GM_COMPATIBLE, 0, 0, 2, 30, 2, 76, 0, 0, 0, 0, 0, 0,
        0x00690048 });
    FLOAT two = 2;
    DWORD scale;
    std::memcpy(&scale, &two, 4);
    add({ EMR_SETWORLDTRANSFORM, 0, scale, 0, 0, scale, 0, 0 });
    add({ EMR_RECTANGLE, 0, 1, 1, 10, 10 });
    add({ EMR_MODIFYWORLDTRANSFORM, 0, 0, 0, 0, 0, 0, 0, MWT_IDENTITY });
    add({ EMR_GDICOMMENT, 0, 4, 0x21434F4D });
    add({ 0x6001, 0, 1, 2, 3 });
    // A stretched 32-bit DIB whose bits start two bytes past a word's address.
    EMRSTRETCHDIBITS dib {};
    dib.emr.iType = EMR_STRETCHDIBITS;
    dib.emr.nSize = sizeof dib + 40 + 2 + 24 + 2;
    dib.rclBounds = RECT { 0, 0, 5, 3 };
    dib.cxSrc = 3, dib.cySrc = 2, dib.cxDest = 6, dib.cyDest = 4;
    dib.offBmiSrc = sizeof dib, dib.cbBmiSrc = 40;
    dib.offBitsSrc = sizeof dib + 40 + 2, dib.cbBitsSrc = 24;
    dib.iUsageSrc = DIB_RGB_COLORS, dib.dwRop = SRCCOPY;
    BITMAPINFOHEADER info { sizeof info, 3, 2, 1, 32, BI_RGB, 24, 0, 0, 0, 0 };
    std::vector<BYTE> record(dib.emr.nSize, 0x5A);
    std::memcpy(record.data(), &dib, sizeof dib);
    std::memcpy(record.data() + sizeof dib, &info, sizeof info);
    bytes.insert(bytes.end(), record.begin(), record.end());
    add({ EMR_EOF, 0, 0, 16, 20 });
    ENHMETAHEADER h {};
    h.iType = EMR_HEADER;
    h.nSize = sizeof(h);
    h.rclBounds = RECT { 0, 0, 39, 39 };
    h.rclFrame = RECT { 0, 0, 1000, 1000 };
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nBytes = DWORD(bytes.size());
    h.nRecords = 11;
    h.nHandles = 1;
    h.szlDevice = SIZE { 1024, 768 };
    h.szlMillimeters = SIZE { 270, 203 };
    std::memcpy(bytes.data(), &h, sizeof(h));
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return seeds.Result();
    HENHMETAFILE figures = Picture(Figures);
    seeds.Write("shapes.emf", Bits(figures));
    using Drawing = void (*)(HDC);
    const std::pair<const char*, Drawing> drawings[] = { { "text.emf", Text }, { "blits.emf", Blits },
        { "clipping.emf", Clipping }, { "palettes.emf", Palettes }, { "mapping.emf", Mapping },
        { "widepen.emf", WidePen }, { "paths.emf", Paths }, { "turns.emf", TurnsAndArcs },
        { "reaches.emf", Reaches }, { "widedashes.emf", WideDashes }, { "hugetext.emf", HugeText },
        { "widecurve.emf", WideCurve }, { "hugedashes.emf", HugeDashes } };
    for (const auto& [name, draw] : drawings) {
        HENHMETAFILE picture = Picture(draw);
        seeds.Write(name, Bits(picture));
        DeleteEnhMetaFile(picture);
    }
    HENHMETAFILE nested = Picture([&](HDC dc) {
        RECT half { 5, 5, 25, 30 };
        PlayEnhMetaFile(dc, figures, &half);
    });
    seeds.Write("nested.emf", Bits(nested));
    DeleteEnhMetaFile(nested);
    DeleteEnhMetaFile(figures);
    seeds.Write("foreign.emf", Foreign());
    return seeds.Result();
}
