// Enhanced metafiles: recording and playing back gives the pixels of drawing directly; placement
// in a rectangle; the stored form, its header and palette; damaged pictures refused; records that
// other programs write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/metafile/tests/MetafileTestSupport.h"
#include "platform/testing/Canvases.h"

using platform::snapshot::Compare;
using platform::snapshot::Image;

namespace {

// The scenes use fixed coordinates made for this size, and the golden image is a grid of cells of
// this size, so changing it means redoing both.
constexpr int Width = 240;
constexpr int Height = 160;

// Covers outlines, fills and the modes that alter them. Later calls depend on state set earlier,
// so a lost or reordered record shows up as changed pixels.
void Shapes(HDC dc)
{
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 200));
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
    HBRUSH solid = CreateSolidBrush(RGB(250, 200, 60));
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 120, 0));
    HGDIOBJ oldPen = SelectObject(dc, wide);
    HGDIOBJ oldBrush = SelectObject(dc, solid);
    Rectangle(dc, 5, 5, 70, 50);
    RoundRect(dc, 80, 5, 150, 50, 20, 20);
    SelectObject(dc, dashed);
    // In the default opaque mode this colour fills the gaps of the dashed outline and, below,
    // those of the pie's hatch. After SetBkMode the gaps of the chord's hatch stay unpainted.
    SetBkColor(dc, RGB(220, 220, 255));
    Ellipse(dc, 160, 5, 235, 60);
    SelectObject(dc, hatch);
    Pie(dc, 5, 60, 75, 130, 75, 95, 40, 60);
    SetBkMode(dc, TRANSPARENT);
    Chord(dc, 80, 60, 150, 130, 150, 95, 80, 95);
    Arc(dc, 160, 65, 230, 130, 230, 100, 160, 100);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The five points form a star whose lines cross. WINDING fills its centre, which ALTERNATE
    // would leave empty, so a lost fill mode is visible.
    SetPolyFillMode(dc, WINDING);
    POINT star[] = { { 30, 150 }, { 45, 110 }, { 60, 150 }, { 20, 125 }, { 70, 125 } };
    Polygon(dc, star, 5);
    POINT both[] = { { 90, 135 }, { 120, 135 }, { 105, 155 }, { 125, 140 }, { 150, 140 }, { 140, 158 } };
    // The six points are split three and three into two separate triangles.
    INT counts[] = { 3, 3 };
    PolyPolygon(dc, both, counts, 2);
    POINT zig[] = { { 160, 140 }, { 175, 155 }, { 190, 138 }, { 205, 156 }, { 235, 140 } };
    Polyline(dc, zig, 5);
    // The XOR line runs across shapes painted before it, so its colours depend on what lies
    // beneath and the playback must keep the order of drawing.
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, wide);
    MoveToEx(dc, 0, 158, nullptr);
    LineTo(dc, 239, 100);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SetROP2(dc, R2_COPYPEN);
    // Two rows of five pixels, each with its own colour: i = 7 lands at 232, 151 with RGB(175, 0,
    // 80).
    for (int i = 0; i < 10; ++i)
        SetPixel(dc, 230 + i % 5, 150 + i / 5, RGB(25 * i, 0, 255 - 25 * i));
    // The scene's own pen and brush must be out of the DC before they are deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (HGDIOBJ o : { HGDIOBJ(wide), HGDIOBJ(dashed), HGDIOBJ(solid), HGDIOBJ(hatch) })
        DeleteObject(o);
}

void Text(HDC dc)
{
    // A negative height asks for the height of the characters without internal leading, so 16 here
    // is the em size and not the line height.
    HFONT arial = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT times
        = CreateFont(-14, 0, 0, 0, FW_NORMAL, 1, 1, 0, 0, 0, 0, ANTIALIASED_QUALITY, 0, "Times New Roman");
    HFONT courier = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    HGDIOBJ old = SelectObject(dc, arial);
    SetBkColor(dc, RGB(255, 255, 180));
    TextOut(dc, 4, 2, "Opaque text", 11);
    SetTextColor(dc, RGB(0, 0, 160));
    RECT box { 120, 4, 200, 20 };
    // The text starts ten pixels left of the box. The box is filled with the background colour,
    // and only the part of the text inside it appears.
    ExtTextOut(dc, 110, 3, ETO_OPAQUE | ETO_CLIPPED, &box, "Clipped away", 12, nullptr);
    SelectObject(dc, times);
    SetBkMode(dc, TRANSPARENT);
    // The alignment makes 236, 40 the right end of the baseline instead of the top left corner of
    // the text.
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    TextOut(dc, 236, 40, "Right on the baseline", 21);
    SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
    TextOut(dc, 120, 62, "Centred", 7);
    // With TA_UPDATECP the coordinates given to TextOut are ignored. Text starts at the current
    // position and moves it on, so the second string continues where the first ended, and playback
    // has to arrive at the same position.
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 4, 64, nullptr);
    TextOut(dc, 0, 0, "One ", 4);
    TextOut(dc, 0, 0, "after another", 13);
    // DrawText needs left and top alignment without the current position, so this has to come
    // before it.
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectObject(dc, courier);
    SetTextColor(dc, RGB(0, 100, 0));
    RECT wrap { 4, 84, 120, 156 };
    // A single ampersand underlines the next letter and a double one draws one ampersand. The
    // length of -1 means the string ends at its null.
    DrawText(dc, "Words &wrap in a box of the picture, and && stays.", -1, &wrap, DT_WORDBREAK | DT_CENTER);
    INT stops[] = { 40, 80 };
    // The stops count from the tab origin 124, so "b" starts at 164 and "c" at 204.
    TabbedTextOut(dc, 124, 90, "a\tb\tc", 5, 2, stops, 124);
    INT spacing[] = { 12, 14, 16, 18, 20 };
    // Each number is the advance of one character: the letters start at 124, 136, 150, 166 and
    // 184.
    ExtTextOut(dc, 124, 120, 0, nullptr, "wider", 5, spacing);
    SelectObject(dc, old);
    DeleteObject(arial);
    DeleteObject(times);
    DeleteObject(courier);
}

// Covers blits from one-bit and 32-bit sources, pattern fills and DIBs passed as raw bits. The
// source bitmaps are deleted at the end, so a recording has to carry their pixels itself.
void Blits(HDC dc)
{
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP mono = CreateBitmap(16, 16, 1, 1, nullptr);
    HGDIOBJ oldMem = SelectObject(mem, mono);
    PatBlt(mem, 0, 0, 16, 16, WHITENESS);
    PatBlt(mem, 3, 3, 10, 6, BLACKNESS);
    // A one-bit source takes its colours from the destination DC: black bits become the text
    // colour, white bits the background colour. The block is therefore red on blue-green, and the
    // pattern brush further down uses the same two colours.
    SetTextColor(dc, RGB(200, 0, 0));
    SetBkColor(dc, RGB(0, 200, 200));
    BitBlt(dc, 4, 4, 16, 16, mem, 0, 0, SRCCOPY);
    StretchBlt(dc, 24, 4, 40, 24, mem, 0, 0, 16, 16, SRCCOPY);
    // The negative width runs leftward from 104 to 72.
    StretchBlt(dc, 104, 4, -32, 32, mem, 0, 0, 16, 16, SRCCOPY); // mirrored
    // The bitmap leaves the memory DC here so that the pattern brush can be made from it and it
    // can later be deleted.
    SelectObject(mem, oldMem);

    BITMAPINFO info {};
    // The positive height makes the rows bottom-up, so the first pixels written below are the
    // lowest row.
    info.bmiHeader = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), 8, 8, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Each pixel is 0x00RRGGBB and differs from the others, so a flipped or shifted copy shows: i
    // = 63 gives red 252, green 3, blue 189.
    for (int i = 0; i < 64; ++i)
        static_cast<uint32_t*>(bits)[i]
            = uint32_t(i * 4) << 16 | uint32_t(255 - i * 4) << 8 | uint32_t(i * 3);
    SelectObject(mem, colour);
    BitBlt(dc, 110, 4, 8, 8, mem, 0, 0, SRCCOPY);
    // The destination is still white here. AND with white leaves the source colours, while the OR
    // of the next call leaves white.
    BitBlt(dc, 120, 4, 8, 8, mem, 0, 0, SRCAND);
    StretchBlt(dc, 130, 4, 24, 24, mem, 2, 2, 4, 4, SRCPAINT);
    SelectObject(mem, oldMem);

    HBRUSH pattern = CreatePatternBrush(mono);
    HGDIOBJ oldBrush = SelectObject(dc, pattern);
    // Moves the corner of the pattern's tiles to 5, 3, so the fills start inside a tile and a lost
    // brush origin changes pixels.
    SetBrushOrgEx(dc, 5, 3, nullptr);
    PatBlt(dc, 160, 4, 70, 40, PATCOPY);
    // Overlaps the previous fill and combines the pattern with what is already there, so both
    // fills must be played in this order.
    PatBlt(dc, 170, 14, 30, 30, PATINVERT);
    SelectObject(dc, oldBrush);
    RECT inverted { 4, 40, 60, 60 };
    InvertRect(dc, &inverted);
    RECT framed { 64, 40, 120, 70 };
    FrameRect(dc, &framed, HBRUSH(GetStockObject(BLACK_BRUSH)));
    RECT filled { 124, 44, 150, 70 };
    FillRect(dc, &filled, pattern);

    // DIBs drawn straight from their bits.
    struct {
        // The colour table has to follow the header directly. BITMAPINFO itself has room for one
        // entry only, hence this struct with four.
        BITMAPINFOHEADER header;
        RGBQUAD colors[4];
    } indexed {};
    indexed.header = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 4, 0 };
    // RGBQUAD starts with blue, so the four entries are blue, green, red and dark grey.
    indexed.colors[0] = RGBQUAD { 255, 0, 0, 0 };
    indexed.colors[1] = RGBQUAD { 0, 255, 0, 0 };
    indexed.colors[2] = RGBQUAD { 0, 0, 255, 0 };
    indexed.colors[3] = RGBQUAD { 40, 40, 40, 0 };
    // One byte per pixel and four per row, which already meets the 4-byte row alignment of DIBs.
    // The first row is again the lowest one.
    BYTE pixels[16] = { 0, 1, 2, 3, 1, 2, 3, 0, 2, 3, 0, 1, 3, 0, 1, 2 };
    auto* indexedInfo = reinterpret_cast<BITMAPINFO*>(&indexed);
    StretchDIBits(dc, 4, 80, 60, 60, 0, 0, 4, 4, pixels, indexedInfo, DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(dc, 70, 80, 4, 4, 0, 0, 0, 4, pixels, indexedInfo, DIB_RGB_COLORS);
    // Takes the 2 x 2 pixels at 1, 1 of the source, stretches them to 40 x 20 and inverts their
    // colours.
    StretchDIBits(dc, 80, 80, 40, 20, 1, 1, 2, 2, pixels, indexedInfo, DIB_RGB_COLORS, NOTSRCCOPY);

    DeleteObject(pattern);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(mem);
}

// Covers mapping modes, scaled extents, moved origins and saved states. The brush is selected
// before the first SaveDC, so it is still in use after each restore.
void Mapping(HDC dc)
{
    HBRUSH brush = CreateSolidBrush(RGB(100, 150, 250));
    HGDIOBJ old = SelectObject(dc, brush);
    SaveDC(dc);
    // The mode has to be set before the extents, which are ignored in the fixed modes such as
    // MM_TEXT.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 10, 10, nullptr);
    SetWindowExtEx(dc, 10, 10, nullptr);
    // The scale is now 25/10 across and 15/10 down from the window origin 10, 10, so the rectangle
    // below covers 0, 0 to 75, 45 in pixels.
    SetViewportExtEx(dc, 25, 15, nullptr);
    Rectangle(dc, 10, 10, 40, 40);
    // The height is in logical units, so 8 becomes 12 pixels at the vertical scale of 1.5, and the
    // letters are widened by the larger horizontal scale.
    HFONT font = CreateFont(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    TextOut(dc, 45, 12, "Stretched", 9);
    // Halves the horizontal extent in whole numbers, 25 to 12. The ellipse then spans x from 40 *
    // 1.2 = 48 to 80 * 1.2 = 96, and y from 30 to 60.
    ScaleViewportExtEx(dc, 1, 2, 1, 1, nullptr);
    Ellipse(dc, 50, 30, 90, 50);
    // RestoreDC would also bring back the old font, but the new one is deleted before that and so
    // must be deselected here.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    RestoreDC(dc, -1);
    SaveDC(dc);
    SetMapMode(dc, MM_LOENGLISH);
    // In this mode y grows upward from the origin, so the origin goes to the bottom edge;
    // otherwise positive y would lie above the bitmap.
    SetViewportOrgEx(dc, 0, Height, nullptr);
    Rectangle(dc, 10, 60, 60, 10); // y grows upward
    // Moving the window origin left by 80 units moves the drawing right by 80 units, beside the
    // rectangle.
    OffsetWindowOrgEx(dc, -80, 0, nullptr);
    Ellipse(dc, 10, 60, 60, 10);
    // A positive number names a saved state by its position, not relative to the top. The first
    // state was already popped, so the second SaveDC is number 1 again.
    RestoreDC(dc, 1);
    Rectangle(dc, 200, 120, 230, 150);
    SelectObject(dc, old);
    DeleteObject(brush);
}

// Covers clips built from rectangles, a clip from a region, and its removal, with shapes and text
// drawn larger than the clip so that its edges show.
void Clipping(HDC dc)
{
    HBRUSH brush = CreateSolidBrush(RGB(240, 80, 80));
    HGDIOBJ old = SelectObject(dc, brush);
    SaveDC(dc);
    IntersectClipRect(dc, 10, 10, 110, 70);
    // Leaves the area 10, 10 to 110, 70 with a hole from 40, 30 to 60, 50, and the rectangle below
    // appears only there.
    ExcludeClipRect(dc, 40, 30, 60, 50);
    Rectangle(dc, 0, 0, 120, 80);
    RestoreDC(dc, -1);
    POINT triangle[] = { { 130, 10 }, { 230, 10 }, { 180, 90 } };
    HRGN region = CreatePolygonRgn(triangle, 3, ALTERNATE);
    SelectClipRgn(dc, region);
    // SelectClipRgn works with a copy of the region, so the handle can go at once while the clip
    // stays in force.
    DeleteObject(region);
    Ellipse(dc, 120, 0, 240, 100);
    HFONT font = CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    TextOut(dc, 130, 30, "CLIP", 4);
    // A null region removes the clip, so the next text, which lies outside the triangle, is drawn
    // in full.
    SelectClipRgn(dc, nullptr);
    TextOut(dc, 10, 100, "free", 4);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, old);
    DeleteObject(brush);
}

// Paints with colours given as palette indices, which have a meaning only while the palette is
// selected. PaletteRealizedInThePictureIsKept also uses this scene for the entries kept in the
// picture.
void Palettes(HDC dc)
{
    // LOGPALETTE already contains one entry, so three more make the four.
    std::vector<BYTE> log(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(log.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 4;
    palette->palPalEntry[0] = PALETTEENTRY { 250, 0, 0, 0 };
    palette->palPalEntry[1] = PALETTEENTRY { 0, 250, 0, 0 };
    palette->palPalEntry[2] = PALETTEENTRY { 0, 0, 250, 0 };
    // Repeats entry 0 on purpose: the picture's own palette is expected to list this red once.
    palette->palPalEntry[3] = PALETTEENTRY { 250, 0, 0, 0 };
    HPALETTE hpal = CreatePalette(palette);
    HPALETTE old = SelectPalette(dc, hpal, FALSE);
    // The palette has to be selected first; realizing it is what the test of the kept palette
    // depends on.
    RealizePalette(dc);
    for (int i = 0; i < 3; ++i) {
        HBRUSH brush = CreateSolidBrush(PALETTEINDEX(i));
        RECT r { 10 + 40 * i, 10, 45 + 40 * i, 60 };
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // The palette must be out of the DC before it is deleted.
    SelectPalette(dc, old, FALSE);
    DeleteObject(hpal);
}

struct SceneCase {
    const char* name;
    void (*draw)(HDC);
};

// The order fixes the cell of each scene in the golden image, and six scenes fill its grid of 2 x
// 3. Adding or moving one changes that image.
const SceneCase Scenes[] = {
    { "shapes", Shapes },
    { "text", Text },
    { "blits", Blits },
    { "mapping", Mapping },
    { "clipping", Clipping },
    { "palettes", Palettes },
};

// Asks for the size with an empty buffer first, then fetches exactly that many bytes.
std::vector<BYTE> BitsOf(HENHMETAFILE picture)
{
    std::vector<BYTE> bits(GetEnhMetaFileBits(picture, 0, nullptr));
    GetEnhMetaFileBits(picture, UINT(bits.size()), bits.data());
    return bits;
}

} // namespace

TEST(Metafile, PlayingARecordingGivesTheDirectPixels)
{
    for (const SceneCase& scene : Scenes) {
        SCOPED_TRACE(scene.name);
        // The same function draws both images, and the target below has the size of the recording,
        // so playback runs at a scale of 1 and every pixel should match.
        Image direct = DrawDirect(scene.draw, Width, Height);
        HENHMETAFILE picture = Record(scene.draw, Width, Height);
        ASSERT_NE(picture, nullptr);
        // Through the stored form, as documents keep pictures.
        std::vector<BYTE> bits = BitsOf(picture);
        HENHMETAFILE loaded = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
        ASSERT_NE(loaded, nullptr);
        Image played = DrawPlayed(loaded, Width, Height, RECT { 0, 0, Width, Height });
        auto difference = Compare(direct, played);
        EXPECT_EQ(difference.pixels, 0u) << difference.bounds.left << "," << difference.bounds.top << " - "
                                         << difference.bounds.right << "," << difference.bounds.bottom;
        EXPECT_TRUE(DeleteEnhMetaFile(picture));
        EXPECT_TRUE(DeleteEnhMetaFile(loaded));
    }
}

TEST(Metafile, GoldenPlayedScenes)
{
    DibCanvas canvas(2 * Width, 3 * Height);
    PatBlt(canvas.dc, 0, 0, canvas.width, canvas.height, WHITENESS);
    int i = 0;
    for (const SceneCase& scene : Scenes) {
        HENHMETAFILE picture = Record(scene.draw, Width, Height);
        // Two scenes per row: i = 3 goes into 240, 160 to 480, 320.
        RECT target { (i % 2) * Width, (i / 2) * Height, (i % 2 + 1) * Width, (i / 2 + 1) * Height };
        EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, picture, &target));
        DeleteEnhMetaFile(picture);
        ++i;
    }
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  platform::snapshot::CaptureDC(canvas.dc), GoldenPath("metafile-scenes.png")),
        "");
}

TEST(Metafile, FrameIsStretchedOntoTheRectangle)
{
    auto square = [](HDC dc) {
        // Without a pen the polygon fills exactly the pixels from 0, 0 to 99, 59, the whole frame,
        // so the played black area shows where the frame was placed.
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        POINT corners[] = { { 0, 0 }, { 100, 0 }, { 100, 60 }, { 0, 60 } };
        Polygon(dc, corners, 4);
    };
    HENHMETAFILE picture = Record(square, 100, 60);
    // The targets are the original size, half of it, double, and one with its sides swapped, which
    // mirrors the picture.
    struct Case {
        RECT target;
    } cases[]
        = { { { 0, 0, 100, 60 } }, { { 10, 20, 60, 50 } }, { { 0, 0, 200, 120 } }, { { 150, 90, 50, 30 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.left);
        DibCanvas canvas(220, 140);
        PatBlt(canvas.dc, 0, 0, 220, 140, WHITENESS);
        PlayEnhMetaFile(canvas.dc, picture, &c.target);
        // The sides are put in order because a mirrored target still covers the same pixels: 150,
        // 90, 50, 30 is checked as 50, 30 to 150, 90.
        RECT expected { std::min(c.target.left, c.target.right), std::min(c.target.top, c.target.bottom),
            std::max(c.target.left, c.target.right), std::max(c.target.top, c.target.bottom) };
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 220; ++x) {
                bool inside
                    = x >= expected.left && x < expected.right && y >= expected.top && y < expected.bottom;
                // Checks both directions: inside the target each pixel is black, outside none is.
                ASSERT_EQ(canvas.At(x, y) == 0, inside) << x << "," << y;
            }
    }
    DeleteEnhMetaFile(picture);
}

TEST(Metafile, PlayingKeepsTheDCStateAndItsClip)
{
    // The picture changes the mapping mode, the text colour and the brush, and puts none of them
    // back itself. Any of these seen in the DC afterwards would have leaked out of the playback.
    HENHMETAFILE picture = Record(
        [](HDC dc) {
            SetMapMode(dc, MM_ANISOTROPIC);
            SetTextColor(dc, RGB(1, 2, 3));
            SelectObject(dc, GetStockObject(GRAY_BRUSH));
            Rectangle(dc, 0, 0, 100, 100);
        },
        100, 100);
    DibCanvas canvas(100, 100);
    PatBlt(canvas.dc, 0, 0, 100, 100, WHITENESS);
    HBRUSH mine = CreateSolidBrush(RGB(9, 9, 9));
    SelectObject(canvas.dc, mine);
    SetTextColor(canvas.dc, RGB(200, 0, 0));
    SetBkMode(canvas.dc, TRANSPARENT);
    // The target is 100 wide but the clip only 50, so the picture must be cut at the DC's own
    // clip.
    IntersectClipRect(canvas.dc, 0, 0, 50, 100);
    RECT all { 0, 0, 100, 100 };
    ASSERT_TRUE(PlayEnhMetaFile(canvas.dc, picture, &all));
    // The grey of the picture's brush, not the 9, 9, 9 of the brush selected in the DC.
    EXPECT_EQ(canvas.At(25, 50), 0x808080u);
    EXPECT_EQ(canvas.At(75, 50), 0xFFFFFFu); // outside the DC's clip
    EXPECT_EQ(GetMapMode(canvas.dc), MM_TEXT);
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(200, 0, 0));
    EXPECT_EQ(GetBkMode(canvas.dc), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), HGDIOBJ(mine));
    // Checks the extents and origins as well as the mode: in plain pixels 10 maps to 10.
    POINT p { 10, 10 };
    LPtoDP(canvas.dc, &p, 1);
    EXPECT_EQ(p.x, 10);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(mine);
    DeleteEnhMetaFile(picture);
    EXPECT_FALSE(PlayEnhMetaFile(canvas.dc, nullptr, &all));
    EXPECT_FALSE(PlayEnhMetaFile(canvas.dc, picture, &all)); // deleted
}

TEST(Metafile, HeaderDescribesThePicture)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Stored as 0, 0 to 2000, 1000 after its sides are put in order.
    RECT frame { 2000, 1000, 0, 0 }; // normalised when recording starts
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, "Tovik\0Picture\0\0");
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_ENHMETADC));
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(screen, HORZRES));
    RECT clip {};
    // A recording DC has no bitmap of its own, so its clip box is the reference device, and
    // GetPixel has nothing to read.
    EXPECT_NE(GetClipBox(dc, &clip), ERROR);
    EXPECT_EQ(clip.right, GetDeviceCaps(screen, HORZRES));
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
    Rectangle(dc, 10, 20, 30, 40);
    HENHMETAFILE picture = CloseEnhMetaFile(dc);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GetObjectType(picture), DWORD(OBJ_ENHMETAFILE));
    ENHMETAHEADER h {};
    UINT headerSize = GetEnhMetaFileHeader(picture, 0, nullptr);
    // The header record also holds the description and can be longer than the struct, so the call
    // copies and returns the smaller of the two sizes.
    EXPECT_EQ(GetEnhMetaFileHeader(picture, sizeof(h), &h), std::min<UINT>(headerSize, sizeof(h)));
    EXPECT_EQ(h.iType, DWORD(EMR_HEADER));
    EXPECT_EQ(h.dSignature, DWORD(ENHMETA_SIGNATURE));
    EXPECT_EQ(h.rclFrame.left, 0);
    EXPECT_EQ(h.rclFrame.right, 2000);
    EXPECT_EQ(h.rclFrame.bottom, 1000);
    EXPECT_EQ(h.rclBounds.left, 9); // the pen reaches a pixel past the box
    EXPECT_EQ(h.rclBounds.bottom, 40);
    EXPECT_EQ(h.nBytes, GetEnhMetaFileBits(picture, 0, nullptr));
    // The header, the rectangle and the end record. The default pen and brush need no records.
    EXPECT_EQ(h.nRecords, 3u);
    EXPECT_EQ(h.szlDevice.cx, GetDeviceCaps(screen, HORZRES));
    EXPECT_EQ(h.szlMillimeters.cy, GetDeviceCaps(screen, VERTSIZE));
    // Counts UTF-16 units with all nulls: 5 + 1 + 7 + 1 and the closing null make 15.
    ASSERT_EQ(h.nDescription, 15u);
    std::vector<BYTE> bits = BitsOf(picture);
    // The offset counts from the start of the picture. The length is passed because the text
    // contains nulls.
    std::u16string description(
        reinterpret_cast<const char16_t*>(bits.data() + h.offDescription), h.nDescription);
    EXPECT_EQ(description, std::u16string(u"Tovik\0Picture\0\0", 15));
    // A DC that is not recording cannot be closed into a picture, and recording to a named file is
    // refused.
    EXPECT_EQ(CloseEnhMetaFile(screen), nullptr);
    EXPECT_EQ(CreateEnhMetaFile(nullptr, "picture.emf", nullptr, nullptr), nullptr);
    DeleteEnhMetaFile(picture);
    DeleteDC(screen);
}

TEST(Metafile, FrameFromTheBoundsWhenNoneIsGiven)
{
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 100, 50, 200, 150); // without a pen it paints up to 199, 149
    HENHMETAFILE picture = CloseEnhMetaFile(dc);
    ENHMETAHEADER h {};
    GetEnhMetaFileHeader(picture, sizeof(h), &h);
    EXPECT_EQ(h.rclBounds.left, 100);
    EXPECT_EQ(h.rclBounds.right, 199);
    EXPECT_GT(h.rclFrame.right, h.rclFrame.left);
    // Played into the rectangle of its own bounds, the picture lands where it was drawn.
    DibCanvas canvas(300, 200);
    PatBlt(canvas.dc, 0, 0, 300, 200, WHITENESS);
    // The bounds include their last pixel, so 100 to 199 corresponds to a rectangle ending at 200.
    RECT at { 100, 50, 200, 150 };
    PlayEnhMetaFile(canvas.dc, picture, &at);
    EXPECT_EQ(canvas.At(100, 50), 0u);
    // The last column and row are expected to stay white without a pen, though the bounds count
    // them: 198, 148 is black and 199, 149 is not.
    EXPECT_EQ(canvas.At(198, 148), 0u);
    EXPECT_EQ(canvas.At(99, 49), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(199, 149), 0xFFFFFFu);
    DeleteEnhMetaFile(picture);
}

// A pattern blit records the extents it was given, even one whose far side lies past the
// coordinate range.
TEST(Metafile, APatternBlitRecordsItsExtents)
{
    // The second case ends at x = 2500000000, above the largest 32-bit value, and the third at y =
    // -2500000000, below the smallest. An extent worked out from a limited far side would differ
    // from the one given.
    struct Case {
        int x, y, width, height;
    } cases[] = { { 3, 4, 10, 6 }, { 2000000000, 0, 500000000, 10 }, { 0, -2000000000, 5, -500000000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
        PatBlt(dc, c.x, c.y, c.width, c.height, BLACKNESS);
        HENHMETAFILE picture = CloseEnhMetaFile(dc);
        std::vector<BYTE> bits(GetEnhMetaFileBits(picture, 0, nullptr));
        GetEnhMetaFileBits(picture, UINT(bits.size()), bits.data());
        DeleteEnhMetaFile(picture);
        int blits = 0;
        // Walks the records by their stored sizes, copying each one out since the bytes are not
        // typed storage.
        for (size_t at = 0; at + sizeof(EMR) <= bits.size();) {
            EMR record;
            std::memcpy(&record, bits.data() + at, sizeof record);
            if (record.iType == EMR_BITBLT) {
                EMRBITBLT blit;
                std::memcpy(&blit, bits.data() + at, sizeof blit);
                EXPECT_EQ(blit.xDest, c.x);
                EXPECT_EQ(blit.yDest, c.y);
                EXPECT_EQ(blit.cxDest, c.width);
                EXPECT_EQ(blit.cyDest, c.height);
                ++blits;
            }
            // A size below 8 would stall the walk, so it ends here and the count below tells
            // whether the blit was found.
            if (record.nSize < sizeof(EMR))
                break;
            at += record.nSize;
        }
        EXPECT_EQ(blits, 1);
    }
}

TEST(Metafile, StoredFormRoundTripsAndCopies)
{
    HENHMETAFILE picture = Record(Shapes, Width, Height);
    std::vector<BYTE> bits = BitsOf(picture);
    std::vector<BYTE> small(bits.size() - 1);
    // A buffer one byte too short gets 0 instead of a partial picture.
    EXPECT_EQ(GetEnhMetaFileBits(picture, UINT(small.size()), small.data()), 0u);
    HENHMETAFILE loaded = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
    EXPECT_EQ(BitsOf(loaded), bits);
    HENHMETAFILE copy = CopyEnhMetaFile(loaded, nullptr);
    EXPECT_EQ(BitsOf(copy), bits);
    EXPECT_EQ(CopyEnhMetaFile(loaded, "copy.emf"), nullptr);
    // Bytes after the end record are not part of the picture.
    std::vector<BYTE> longer = bits;
    // The added bytes must be dropped, so that the trimmed picture gives back the original bytes
    // exactly.
    longer.resize(bits.size() + 12, 0xEE);
    HENHMETAFILE trimmed = SetEnhMetaFileBits(UINT(longer.size()), longer.data());
    EXPECT_EQ(BitsOf(trimmed), bits);
    // Each handle owns its own picture and is deleted separately. A second deletion fails, and a
    // deleted handle reports no bytes.
    for (HENHMETAFILE h : { picture, loaded, copy, trimmed })
        EXPECT_TRUE(DeleteEnhMetaFile(h));
    EXPECT_FALSE(DeleteEnhMetaFile(picture));
    EXPECT_EQ(GetEnhMetaFileBits(picture, 0, nullptr), 0u);
}

TEST(Metafile, PaletteRealizedInThePictureIsKept)
{
    HENHMETAFILE picture = Record(Palettes, Width, Height);
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(picture, 0, nullptr), 3u); // the repeated red once
    PALETTEENTRY entries[4] {};
    // Asking for fewer entries than there are returns the first ones and their number.
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(picture, 2, entries), 2u);
    EXPECT_EQ(entries[0].peRed, 250);
    EXPECT_EQ(entries[1].peGreen, 250);
    HENHMETAFILE plain = Record(Shapes, Width, Height);
    // A picture without a palette gives 0, while a bad handle gives GDI_ERROR, so callers can tell
    // them apart.
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(plain, 0, nullptr), 0u);
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(nullptr, 0, nullptr), UINT(GDI_ERROR));
    DeleteEnhMetaFile(picture);
    DeleteEnhMetaFile(plain);
}

TEST(Metafile, ObjectsDeletedWhileRecordingFreeTheirSlots)
{
    HENHMETAFILE picture = Record(
        [](HDC dc) {
            // Only one pen is alive at a time, so each can take the slot its predecessor freed.
            for (int i = 0; i < 200; ++i) {
                HPEN pen = CreatePen(PS_SOLID, 1, RGB(i, 0, 0));
                HGDIOBJ old = SelectObject(dc, pen);
                MoveToEx(dc, i, 0, nullptr);
                LineTo(dc, i, 50);
                SelectObject(dc, old);
                DeleteObject(pen);
            }
        },
        200, 50);
    ENHMETAHEADER h {};
    GetEnhMetaFileHeader(picture, sizeof(h), &h);
    // Slot 0 is reserved for the picture itself. If slots were not reused, 200 pens would push the
    // table past 200.
    EXPECT_LE(h.nHandles, 3u);
    // Draws the same lines directly. Each column has its own shade, so a slot still holding an
    // earlier pen would show as a difference.
    Image direct = DrawDirect(
        [](HDC dc) {
            for (int i = 0; i < 200; ++i) {
                HPEN pen = CreatePen(PS_SOLID, 1, RGB(i, 0, 0));
                HGDIOBJ old = SelectObject(dc, pen);
                MoveToEx(dc, i, 0, nullptr);
                LineTo(dc, i, 50);
                SelectObject(dc, old);
                DeleteObject(pen);
            }
        },
        200, 50);
    EXPECT_EQ(Compare(direct, DrawPlayed(picture, 200, 50, RECT { 0, 0, 200, 50 })).pixels, 0u);
    DeleteEnhMetaFile(picture);
}

TEST(Metafile, PictureRecordedWhilePlayingAnotherKeepsItsPlace)
{
    HENHMETAFILE inner = Record(Shapes, Width, Height);
    RECT half { 20, 10, 20 + Width / 2, 10 + Height / 2 };
    // Playing into a recording DC records the inner picture's drawing already placed in the
    // half-size rectangle. Playing the outer one at its own size must then match playing the inner
    // one there directly.
    HENHMETAFILE outer = Record([&](HDC dc) { PlayEnhMetaFile(dc, inner, &half); }, Width, Height);
    Image once = DrawPlayed(inner, Width, Height, half);
    Image twice = DrawPlayed(outer, Width, Height, RECT { 0, 0, Width, Height });
    EXPECT_EQ(Compare(once, twice).pixels, 0u);
    DeleteEnhMetaFile(inner);
    DeleteEnhMetaFile(outer);
}

namespace {

// A picture with one record of the given kind after the header, built by hand.
template <class T> std::vector<BYTE> WithRecord(DWORD type, T fixed, const std::vector<BYTE>& extra = {})
{
    PictureWriter writer(100, 100);
    writer.Add(type, fixed, extra);
    return writer.Finish();
}

// Overwrites four bytes in place without a range check; the caller must keep at + 4 within the
// bytes.
void Poke(std::vector<BYTE>& bytes, size_t at, DWORD value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

} // namespace

TEST(Metafile, DamagedPicturesAreRefused)
{
    HENHMETAFILE good = Record(Shapes, Width, Height);
    std::vector<BYTE> bits = BitsOf(good);
    DeleteEnhMetaFile(good);
    // The undamaged bytes are accepted first, so each refusal below is due to the damage.
    ASSERT_NE(SetEnhMetaFileBits(UINT(bits.size()), bits.data()), nullptr);
    size_t second = sizeof(ENHMETAHEADER); // the first record after the header
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({ "cut in half", std::vector<BYTE>(bits.begin(), bits.begin() + bits.size() / 2) });
    // The end record of this picture, which has no palette, is 20 bytes long, so exactly that
    // record is removed.
    cases.push_back({ "no end record", std::vector<BYTE>(bits.begin(), bits.end() - 20) });
    // The 80 bytes are fewer than the 88 of the base header.
    cases.push_back({ "shorter than a header", std::vector<BYTE>(bits.begin(), bits.begin() + 80) });
    {
        auto b = bits;
        Poke(b, offsetof(ENHMETAHEADER, dSignature), 0x12345678);
        cases.push_back({ "wrong signature", b });
    }
    {
        auto b = bits;
        Poke(b, 0, EMR_EOF);
        cases.push_back({ "no header first", b });
    }
    {
        auto b = bits;
        Poke(b, second + 4, 6);
        cases.push_back({ "record size not a multiple of 4", b });
    }
    {
        auto b = bits;
        Poke(b, second + 4, 4);
        cases.push_back({ "record shorter than its type and size", b });
    }
    {
        auto b = bits;
        // The record starts after the header, so a size equal to the whole picture reaches past
        // the end by the length of the header.
        Poke(b, second + 4, DWORD(bits.size()));
        cases.push_back({ "record past the end", b });
    }
    {
        // Read only as far as its own size: nothing lies past these bytes.
        std::vector<BYTE> b(EnhMetaHeaderBaseSize + 8);
        std::copy(bits.begin(), bits.begin() + EnhMetaHeaderBaseSize, b.begin());
        // The header now claims 88 bytes, with no description that could be the cause of a
        // refusal. The unknown record fills the last 8 bytes exactly, and a reader looking for
        // another record must stop there.
        Poke(b, 4, EnhMetaHeaderBaseSize);
        Poke(b, offsetof(ENHMETAHEADER, nDescription), 0);
        Poke(b, EnhMetaHeaderBaseSize, 0x7F); // a record of an unknown type
        Poke(b, EnhMetaHeaderBaseSize + 4, 8);
        cases.push_back({ "a header of the base size, then no end record", b });
    }
    {
        auto b = bits;
        // 1000 characters from offset 100 cannot fit into the header record, although the offset
        // itself lies within it.
        Poke(b, offsetof(ENHMETAHEADER, nDescription), 1000);
        Poke(b, offsetof(ENHMETAHEADER, offDescription), 100);
        cases.push_back({ "description outside the header", b });
    }
    // Here and in the cases below, the writer makes the record sizes and the end record
    // consistent, so only the counts or offsets inside the record are wrong: 1000 points are
    // claimed and 4 are there.
    cases.push_back({ "points past the record",
        WithRecord(EMR_POLYLINE, EMRPOLYLINE { {}, {}, 1000 }, BytesOf(std::vector<POINT>(4))) });
    // At 4 bytes a point, 0x40000001 points take 0x100000004 bytes, which in 32 bits wraps to 4
    // and would seem to fit.
    cases.push_back({ "short points past the record",
        WithRecord(EMR_POLYGON16, EMRPOLYLINE16 { {}, {}, 0x40000001 }, BytesOf(std::vector<POINTS>(4))) });
    // Each count of 3 fits the 4 points alone; only their sum of 6 does not.
    cases.push_back({ "counts adding up past the points",
        WithRecord(EMR_POLYPOLYGON, EMRPOLYPOLYLINE { {}, {}, 2, 4 }, [] {
            auto b = BytesOf(std::vector<DWORD> { 3, 3 });
            auto p = BytesOf(std::vector<POINT>(4));
            b.insert(b.end(), p.begin(), p.end());
            return b;
        }()) });
    {
        EMREXTTEXTOUTA text {};
        // The string starts at 76 and the record ends at 84, so 8 characters are there instead of
        // 50.
        text.emrtext.nChars = 50;
        text.emrtext.offString = sizeof(EMREXTTEXTOUTA);
        cases.push_back(
            { "text past the record", WithRecord(EMR_EXTTEXTOUTA, text, std::vector<BYTE>(8, 'x')) });
        text.emrtext.nChars = 4;
        // The string now fits, so the advances decide: 0xFFFFFFF0 plus 4 * 4 bytes wraps to 0 in
        // 32 bits.
        text.emrtext.offDx = 0xFFFFFFF0;
        cases.push_back(
            { "advances past the record", WithRecord(EMR_EXTTEXTOUTA, text, std::vector<BYTE>(8, 'x')) });
    }
    {
        EMRBITBLT blit {};
        blit.offBmiSrc = sizeof(EMRBITBLT);
        blit.cbBmiSrc = 40;
        blit.offBitsSrc = sizeof(EMRBITBLT) + 40;
        // The 40 bytes of bitmap header fit, but only 8 bytes are left for the 4096 of pixels.
        blit.cbBitsSrc = 4096;
        cases.push_back({ "bits past the record", WithRecord(EMR_BITBLT, blit, std::vector<BYTE>(48)) });
    }
    {
        // The region data has its true size of 48 bytes in the record, a 32-byte header and one
        // rectangle. The count of 100 inside the region header is what has to be checked.
        RGNDATAHEADER region { sizeof(RGNDATAHEADER), RDH_RECTANGLES, 100, 1600, {} };
        const BYTE* r = reinterpret_cast<const BYTE*>(&region);
        std::vector<BYTE> data(r, r + sizeof(region));
        data.resize(data.size() + 16);
        cases.push_back({ "region rectangles past the record",
            WithRecord(
                EMR_EXTSELECTCLIPRGN, EMREXTSELECTCLIPRGN { {}, DWORD(data.size()), RGN_COPY }, data) });
    }
    // The 16 bytes hold four palette entries, not 256.
    cases.push_back({ "palette entries past the record",
        WithRecord(EMR_CREATEPALETTE, EMRCREATEPALETTE { {}, 1, 0x300, 256 }, std::vector<BYTE>(16)) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the error checked below comes from this call and not from the
        // one before.
        SetLastError(0);
        EXPECT_EQ(SetEnhMetaFileBits(UINT(c.bytes.size()), c.bytes.data()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    }
    EXPECT_EQ(SetEnhMetaFileBits(0, nullptr), nullptr);
}

// The shortest valid forms of the point records: one point, in both widths, taken and drawn.
TEST(Metafile, OnePointRecordsOfBothWidthsAreTaken)
{
    // The size is that of the whole record. One 16-bit point makes 28 + 4 = 32 bytes, less than
    // the 36 of the wide form, so a minimum taken from the wide form would refuse a valid record.
    struct Case {
        const char* name;
        DWORD type;
        bool narrow;
        bool polyPoly;
        size_t size;
    };
    const Case cases[] = {
        { "polyline", EMR_POLYLINE, false, false, 36 },
        { "16-bit polyline", EMR_POLYLINE16, true, false, 32 },
        { "16-bit polyline to", EMR_POLYLINETO16, true, false, 32 },
        { "poly-polyline", EMR_POLYPOLYLINE, false, true, 44 },
        { "16-bit poly-polyline", EMR_POLYPOLYLINE16, true, true, 40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> point = c.narrow ? BytesOf(std::vector<POINTS> { { 5, 5 } })
                                           : BytesOf(std::vector<POINTL> { { 5, 5 } });
        PictureWriter writer(10, 10);
        if (c.polyPoly) {
            // The poly forms need the list of counts before the points, here one polyline of one
            // point.
            std::vector<BYTE> extra = BytesOf(std::vector<DWORD> { 1 });
            extra.insert(extra.end(), point.begin(), point.end());
            if (c.narrow)
                writer.Add(c.type, EMRPOLYPOLYLINE16 { {}, {}, 1, 1 }, extra);
            else
                writer.Add(c.type, EMRPOLYPOLYLINE { {}, {}, 1, 1 }, extra);
            // The fixed parts of the wide and narrow structs have the same size, so the wide one
            // serves for both here and in the branch below.
            ASSERT_EQ(sizeof(EMRPOLYPOLYLINE) + extra.size(), c.size);
        } else {
            if (c.narrow)
                writer.Add(c.type, EMRPOLYLINE16 { {}, {}, 1 }, point);
            else
                writer.Add(c.type, EMRPOLYLINE { {}, {}, 1 }, point);
            ASSERT_EQ(sizeof(EMRPOLYLINE) + point.size(), c.size);
        }
        std::vector<BYTE> bytes = writer.Finish();
        HENHMETAFILE picture = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
        ASSERT_NE(picture, nullptr);
        DibCanvas canvas(10, 10);
        RECT all { 0, 0, 10, 10 };
        EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, picture, &all));
        DeleteEnhMetaFile(picture);
    }
}

// Records our DC does not write but other programs do: 16-bit polygons and curves, wide text,
// world transforms, stock objects, comments and record types not known at all.
TEST(Metafile, RecordsOtherProgramsWrite)
{
    PictureWriter writer(100, 100);
    // Goes into slot 1 of the object table, which the next record selects by that number.
    // EMRSETMAPMODE serves as the form for any record with a single value.
    writer.Add(EMR_CREATEBRUSHINDIRECT,
        EMRCREATEBRUSHINDIRECT { {}, 1, LOGBRUSH32 { BS_SOLID, RGB(255, 0, 0), 0 } });
    writer.Add(EMR_SELECTOBJECT, EMRSETMAPMODE { {}, 1 });
    // The high bit marks the number as a stock object instead of a slot in the table.
    writer.Add(EMR_SELECTOBJECT, EMRSETMAPMODE { {}, ENHMETA_STOCK_OBJECT | NULL_PEN });
    writer.Add(EMR_POLYGON16, EMRPOLYLINE16 { {}, {}, 4 },
        BytesOf(std::vector<POINTS> { { 10, 10 }, { 50, 10 }, { 50, 50 }, { 10, 50 } }));
    writer.Add(EMR_SELECTOBJECT, EMRSETMAPMODE { {}, ENHMETA_STOCK_OBJECT | BLACK_PEN });
    writer.Add(EMR_POLYBEZIER16, EMRPOLYLINE16 { {}, {}, 4 },
        BytesOf(std::vector<POINTS> { { 60, 90 }, { 70, 60 }, { 90, 60 }, { 95, 90 } }));
    // The value 8 is the length of the comment's data, which follows.
    writer.Add(EMR_GDICOMMENT, EMRSETMAPMODE { {}, 8 }, std::vector<BYTE>(8, 'c'));
    // An unknown type can only be stepped over by its size; the records after it still have to be
    // played.
    writer.Add(0x7777, EMRSETMAPMODE { {}, 0 }, std::vector<BYTE>(12, 0xFF));
    EMREXTTEXTOUTA text {};
    text.emrtext.ptlReference = POINTL { 60, 5 };
    text.emrtext.nChars = 2;
    text.emrtext.offString = sizeof(EMREXTTEXTOUTA);
    writer.Add(EMR_EXTTEXTOUTW, text, BytesOf(std::vector<char16_t> { u'H', u'i' }));
    // Doubles all coordinates, so the rectangle 5, 30 to 15, 40 appears from 10, 60 to 30, 80.
    writer.Add(EMR_SETWORLDTRANSFORM, EMRSETWORLDTRANSFORM { {}, XFORM { 2, 0, 0, 2, 0, 0 } });
    writer.Add(EMR_RECTANGLE, EMRRECTANGLE { {}, RECT { 5, 30, 15, 40 } });
    // MWT_IDENTITY resets the transform and ignores the matrix given. Without the reset the blue
    // pixel would land at 190, 10, outside the canvas.
    writer.Add(
        EMR_MODIFYWORLDTRANSFORM, EMRMODIFYWORLDTRANSFORM { {}, XFORM { 1, 0, 0, 1, 0, 0 }, MWT_IDENTITY });
    writer.Add(EMR_SETPIXELV, EMRSETPIXELV { {}, POINTL { 95, 5 }, RGB(0, 0, 255) });
    std::vector<BYTE> bytes = writer.Finish();
    HENHMETAFILE picture = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    ASSERT_NE(picture, nullptr);
    DibCanvas canvas(100, 100);
    PatBlt(canvas.dc, 0, 0, 100, 100, WHITENESS);
    RECT all { 0, 0, 100, 100 };
    ASSERT_TRUE(PlayEnhMetaFile(canvas.dc, picture, &all));
    // At gives red in the high byte, the reverse of a COLORREF, so red reads as 0xFF0000 and blue
    // as 0x0000FF.
    EXPECT_EQ(canvas.At(30, 30), 0xFF0000u); // the polygon, without an outline
    EXPECT_EQ(canvas.At(10, 30), 0xFF0000u);
    EXPECT_EQ(canvas.At(20, 70), 0xFF0000u); // the rectangle at twice the size
    EXPECT_EQ(canvas.At(10, 70), 0u); // its outline
    EXPECT_EQ(canvas.At(29, 70), 0u);
    EXPECT_EQ(canvas.At(95, 5), 0x0000FFu);
    // The exact pixels of the curve and the letters are left open; enough marks in their areas is
    // the check. The areas avoid the rectangle and the blue pixel.
    int curve = 0, letters = 0;
    for (int y = 60; y < 95; ++y)
        for (int x = 55; x < 100; ++x)
            curve += canvas.At(x, y) == 0;
    for (int y = 5; y < 25; ++y)
        for (int x = 60; x < 90; ++x)
            letters += canvas.At(x, y) != 0xFFFFFFu;
    EXPECT_GT(curve, 20);
    EXPECT_GT(letters, 10);
    DeleteEnhMetaFile(picture);
}

// A header whose sizes make the frame smaller than a pixel would stretch the picture without
// bound: such a picture is placed by its bounds.
TEST(Metafile, FrameOfLessThanAPixelPlacesByTheBounds)
{
    PictureWriter writer(100, 100);
    writer.Add(EMR_SELECTOBJECT, EMRSETMAPMODE { {}, ENHMETA_STOCK_OBJECT | BLACK_BRUSH });
    writer.Add(EMR_RECTANGLE, EMRRECTANGLE { {}, RECT { 0, 0, 50, 50 } });
    std::vector<BYTE> bytes = writer.Finish();
    // The frame's size in pixels is its size times the device's pixels over its millimetres times
    // 100. With 2500 units and 1280 pixels, this width gives about 0.000015 pixels.
    Poke(bytes, offsetof(ENHMETAHEADER, szlMillimeters), 0x7FFFFFFF);
    // Offsets 8 and 12 are the right and bottom of the bounds. With 99, they span 100 x 100 pixels
    // like the target, so the picture is expected at a scale of 1.
    Poke(bytes, offsetof(ENHMETAHEADER, rclBounds) + 8, 99);
    Poke(bytes, offsetof(ENHMETAHEADER, rclBounds) + 12, 99);
    HENHMETAFILE picture = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    ASSERT_NE(picture, nullptr);
    DibCanvas canvas(100, 100);
    PatBlt(canvas.dc, 0, 0, 100, 100, WHITENESS);
    RECT all { 0, 0, 100, 100 };
    EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, picture, &all));
    // At that scale the black square covers the top left quarter: 25, 25 lies in it and 75, 75
    // does not.
    EXPECT_EQ(canvas.At(25, 25), 0u);
    EXPECT_EQ(canvas.At(75, 75), 0xFFFFFFu);
    DeleteEnhMetaFile(picture);
}
