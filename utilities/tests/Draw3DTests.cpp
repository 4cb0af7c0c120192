/*
 * Draws the 3D frames, faces, buttons and glyphs in many looks and compares them with stored
 * pictures, one set for each screen depth. A test fills a Sheet with drawing calls, DrawSheet runs
 * them cell by cell on one bitmap, and MatchGolden answers an empty string when the capture agrees
 * with the golden file. The last test checks single bevel pixels against the system colours
 * instead. Drawing takes place between LibStartup and LibShutdown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/draw3d.h"
#include "utilities/libgdi.h"
#include "utilities/libstart.h"
#include "utilities/memman.h"

namespace {

// A sheet of cells, each drawn by one call, on a bitmap of the screen's depth.
struct Sheet {
    int cellWidth;
    int cellHeight;
    int columns;
    std::vector<std::function<void(HDC, const RECT&)>> cells;
};

// Cells run left to right, then down, so the order of the calls in the sheet is part of the
// picture. The column count must not be zero.
platform::snapshot::Image DrawSheet(const Sheet& sheet)
{
    // Rounds up so that a partly filled last row has room: 34 cells in 8 columns give 41 / 8 = 5
    // rows.
    const int rows = int(sheet.cells.size() + size_t(sheet.columns) - 1) / sheet.columns;
    // The bitmap is made compatible with the screen's DC, not with a fresh memory DC, which would
    // give a monochrome one.
    HDC screen = GetDC(nullptr);
    BitmapCanvas canvas(
        CreateCompatibleBitmap(screen, sheet.columns * sheet.cellWidth, rows * sheet.cellHeight));
    ReleaseDC(nullptr, screen);
    // FillRectBkColor paints with the DC's background colour, so the colour has to be set first.
    SetBkColor(canvas.dc, RGB(0, 128, 128));
    FillRectBkColor(canvas.dc, 0, 0, sheet.columns * sheet.cellWidth, rows * sheet.cellHeight);
    for (size_t i = 0; i < sheet.cells.size(); ++i) {
        const int x = int(i % size_t(sheet.columns)) * sheet.cellWidth;
        const int y = int(i / size_t(sheet.columns)) * sheet.cellHeight;
        // Two pixels are left free on each side, so a 28 x 22 cell gives a 24 x 18 box and drawing
        // outside the box shows against the background.
        RECT cell = { x + 2, y + 2, x + sheet.cellWidth - 2, y + sheet.cellHeight - 2 };
        sheet.cells[i](canvas.dc, cell);
    }
    return platform::snapshot::CaptureDC(canvas.dc);
}

// Both halves of the frames sheet go through these ten looks. Changing their number or order moves
// the cells and no longer fits the golden pictures.
const UINT g_frameLooks[] = { 0, Look3DChecked, Look3DPressed, Look3DDisabled, Look3DDisabled | Look3DChecked,
    Look3DChecked | Look3DMono, Look3DFrame, Look3DFrame | Look3DSquareFrame, Look3DFrame | Look3DChecked,
    Look3DFrame | Look3DPressed | Look3DSquareFrame };
const UINT g_glyphs[] = { Look3DArrowRight, Look3DArrowDown, Look3DArrowLeft, Look3DArrowUp };
const UINT g_glyphLooks[] = { 0, Look3DPressed, Look3DDisabled, Look3DChecked | Look3DMono };

// The parameter is the screen depth in bits. It is applied by a member, which exists before SetUp
// and until after TearDown, so the library starts and stops at that depth.
class Draw3DTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_EQ(LibStartup(), 1); }
    void TearDown() override { LibShutdown(); }
    // The depth is part of the name: "frames" at 8 bits becomes frames-8.png.
    std::string Golden(const char* family) const
    {
        return GoldenPath((std::string(family) + "-" + std::to_string(GetParam()) + ".png").c_str());
    }
    ScreenOfDepth m_screen { GetParam() };
};

} // namespace

TEST_P(Draw3DTest, FramesAndFaces)
{
    // Ten columns for ten looks: the first row holds the frames, the second the faces.
    Sheet sheet { 28, 22, 10, {} };
    for (UINT look : g_frameLooks)
        sheet.cells.push_back([look](HDC dc, const RECT& r) {
            RECT inner;
            Draw3DFrame(dc, &r, &inner, look);
            SetBkColor(dc, RGB(255, 0, 255));
            FillRectBkColor(dc, inner.left, inner.top, 2, 2); // where the inner rectangle starts
        });
    for (UINT look : g_frameLooks)
        sheet.cells.push_back([look](HDC dc, const RECT& r) { Draw3DFace(dc, &r, nullptr, look); });
    EXPECT_EQ(platform::snapshot::MatchGolden(DrawSheet(sheet), Golden("frames")), "");
}

TEST_P(Draw3DTest, ArrowButtonsTextButtonsAndCornerGlyphs)
{
    // 16 buttons fill two rows of eight, the 8 glyph boxes make the third, and the 10 corner
    // glyphs take the fourth and part of the fifth.
    Sheet sheet { 20, 20, 8, {} };
    for (UINT glyph : g_glyphs)
        for (UINT look : g_glyphLooks)
            sheet.cells.push_back([=](HDC dc, const RECT& r) { Draw3DButton(dc, &r, glyph | look); });
    // Glyphs in boxes of their own, wide and narrow.
    for (UINT glyph : g_glyphs) {
        sheet.cells.push_back([=](HDC dc, const RECT& r) {
            // The cell's box is 16 pixels square, so this one is 16 wide and 7 high; the next is 7
            // wide and 16 high.
            RECT box = { r.left, r.top, r.right, r.top + 7 };
            DrawArrowGlyph(dc, &box, glyph);
        });
        sheet.cells.push_back([=](HDC dc, const RECT& r) {
            RECT box = { r.left, r.top, r.left + 7, r.bottom };
            DrawArrowGlyph(dc, &box, glyph | Look3DDisabled);
        });
    }
    for (UINT glyph : { Look3DArrowRight, Look3DArrowDown, Look3DArrowLeft, Look3DArrowUp, Look3DGrip })
        for (UINT look : { 0u, Look3DDisabled })
            sheet.cells.push_back([=](HDC dc, const RECT& r) {
                // The corner glyph is drawn over a raised face, so the face has to come first.
                Draw3DFace(dc, &r, nullptr, 0);
                DrawCornerGlyphBox(dc, &r, glyph | look);
            });
    EXPECT_EQ(platform::snapshot::MatchGolden(DrawSheet(sheet), Golden("arrows")), "");

    Sheet text { 90, 24, 2, {} };
    for (UINT look : { 0u, Look3DPressed, Look3DDisabled, Look3DChecked | Look3DMono })
        text.cells.push_back(
            [=](HDC dc, const RECT& r) { Draw3DTextButton(dc, &r, look | Look3DArrowDown, "Units"); });
    EXPECT_EQ(platform::snapshot::MatchGolden(DrawSheet(text), Golden("text-buttons")), "");
}

// Each depth needs golden pictures of its own for the four sheets' families.
INSTANTIATE_TEST_SUITE_P(Screens, Draw3DTest, ::testing::Values(1, 8, 32));

// A plain test without the fixture, so it starts and stops the library itself and runs once.
TEST(Draw3DTest, TheBevelOfARaisedAndASunkenFace)
{
    ASSERT_EQ(LibStartup(), 1);
    DibCanvas canvas(8, 8);
    RECT r = { 0, 0, 8, 8 };
    RECT inner;
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), frame = GetSysColor(COLOR_WINDOWFRAME),
                   shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF has red in its lowest byte, while the canvas pixels are compared as 0xRRGGBB:
    // RGB(1, 2, 3) is 0x030201 and becomes 0x010203.
    auto rgb = [](COLORREF c) {
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    };
    Draw3DFace(canvas.dc, &r, &inner, 0);
    // The bevel is two pixels wide on each side: 0 + 2 = 2 and 8 - 2 = 6.
    EXPECT_EQ(inner.left, 2);
    EXPECT_EQ(inner.bottom, 6);
    EXPECT_EQ(canvas.At(0, 0), rgb(highlight));
    EXPECT_EQ(canvas.At(7, 0), rgb(frame)) << "the outer top line stops short of the far corner";
    EXPECT_EQ(canvas.At(0, 7), rgb(frame));
    EXPECT_EQ(canvas.At(6, 3), rgb(shadow));
    EXPECT_EQ(canvas.At(3, 3), rgb(face));

    // Drawn over the raised face without clearing, so the checked face must repaint the pixels
    // looked at below. The inner left edge is 2 for the bevel plus 1 for the shift.
    Draw3DFace(canvas.dc, &r, &inner, Look3DChecked);
    EXPECT_EQ(inner.left, 3) << "pressed faces move by one pixel";
    EXPECT_EQ(canvas.At(0, 0), rgb(frame));
    EXPECT_EQ(canvas.At(1, 1), rgb(frame)) << "the dark edge of a checked face is the frame colour";
    EXPECT_EQ(canvas.At(4, 4), rgb(shadow)) << "a checked face is filled with the shadow colour";
    EXPECT_EQ(canvas.At(7, 7), rgb(highlight));
    LibShutdown();
}
