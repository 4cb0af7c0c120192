// The black scan converter against FreeType's rendering of the same outlines, and its own cases:
// dropouts, connected diagonals, bands and the rows an edge crosses.
#include "fonts/EngineContext.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/RasterFixture.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <set>

#include <filesystem>
#include <gtest/gtest.h>

using namespace rastertest;

namespace {

struct RealFont {
    const char* path;
    const char* name;
};
const RealFont RealFonts[] = {
    { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu" },
    { "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf", "LiberationSerif" },
};

std::vector<uint8_t> ImportedFont(const RealFont& font)
{
    pfrbuild::PfrDesc desc;
    desc.physicals.push_back(pfrbuild::ImportTrueType(font.path, 33, 126, font.name));
    desc.logicals.push_back({});
    return pfrbuild::BuildPfr(desc);
}

} // namespace

// Differing pixels per glyph: a bound for every glyph and one for the mean over the set.
constexpr int MostPerGlyph = 16;
constexpr double MostOnAverage = 2.5;

TEST(BlackScanConverter, RealGlyphsMatchFreeTypeWithinAFewPixels)
{
    for (const RealFont& font : RealFonts) {
        if (!std::filesystem::exists(font.path)) {
            GTEST_SKIP() << "no " << font.path;
        }
        RasterEngine engine(ImportedFont(font));
        ASSERT_EQ(engine.openResult, 0);
        for (int size : { 12, 16, 24, 36, 48, 72 }) {
            int worst = 0, total = 0;
            for (uint16_t code = 33; code <= 126; ++code) {
                engine.bitmaps.Clear();
                ASSERT_EQ(engine.Render(code, engine.Spec(FONT_MODE_BLACK, size)), 0);
                Pixels expected = FreeTypeRender(font.path, code, size, true);
                int differences = CountDifferencesWithin(engine.bitmaps.pixels, font.path, code, size);
                total += differences;
                if (differences > worst) {
                    worst = differences;
                    if (differences > MostPerGlyph)
                        ADD_FAILURE()
                            << font.name << " " << size << " px '" << char(code) << "': " << differences
                            << " pixels differ (A engine only, B FreeType only)\n"
                            << DifferencePicture(engine.bitmaps.pixels, expected);
                }
                EXPECT_EQ(engine.bitmaps.opens, 1);
                EXPECT_EQ(engine.bitmaps.closes, 1);
            }
            EXPECT_LE(total, MostOnAverage * (126 - 33 + 1)) << font.name << " " << size << " px";
        }
    }
}

namespace {

// A font of resolution 1000 drawn at 10 pixels per em: 100 units are one pixel.
struct Shapes {
    explicit Shapes(std::vector<pfrbuild::CharDesc> chars, int16_t pointCapacity = 2000)
        : engine(pfrbuild::BuildPfr(enginetest::SimpleFont(std::move(chars))), pointCapacity)
    {
    }
    Pixels Draw(uint16_t code, int size = 10)
    {
        engine.bitmaps.Clear();
        EXPECT_EQ(engine.Render(code, engine.Spec(FONT_MODE_BLACK, size)), 0);
        return engine.bitmaps.pixels;
    }
    RasterEngine engine;
};

std::vector<uint8_t> Parallelogram(int x0, int y0, int x1, int y1, int shift)
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, x0, y0);
    a.Line(x1, y0);
    a.Line(x1 + shift, y1);
    a.Line(x0 + shift, y1);
    a.Line(x0, y0);
    return a.Finish();
}

std::set<int> Rows(const Pixels& pixels)
{
    std::set<int> rows;
    for (const auto& [key, value] : pixels)
        rows.insert(key.second);
    return rows;
}

} // namespace

TEST(BlackScanConverter, ShapesGiveTheirPixels)
{
    using enginetest::Char;
    using enginetest::SquareProgram;
    Shapes shapes({
        Char('a', 500, SquareProgram(155, 0, 195, 500)), // 0.4 px wide, between pixel centres
        Char('b', 500, SquareProgram(100, 60, 500, 90)), // 0.3 px high, between scan lines
        Char('c', 500, SquareProgram(100, 40, 300, 260)), // rows 0 to 2: scan lines 0.5, 1.5, 2.5
        Char('d', 500, SquareProgram(120, 0, 380, 300)), // pixel centres 1.5, 2.5, 3.5 inside
        Char('e', 500, { 0x00, 0x00 }), // no contour
    });
    struct Case {
        uint16_t code;
        const char* what;
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        { 'a', "a thin vertical stroke keeps a pixel on every row",
            { { 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 } } },
        { 'b', "a horizontal stroke no scan line crosses gives nothing", {} },
        { 'c', "an edge from 0.4 to 2.6 px crosses rows 0, 1 and 2",
            { { 1, 0 }, { 2, 0 }, { 1, 1 }, { 2, 1 }, { 1, 2 }, { 2, 2 } } },
        { 'd', "pixels whose centres lie inside",
            { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 1, 2 }, { 2, 2 }, { 3, 2 } } },
        { 'e', "no contour", {} },
    };
    for (const Case& c : cases) {
        Pixels drawn = shapes.Draw(c.code);
        std::set<std::pair<int, int>> got;
        for (const auto& [key, value] : drawn)
            got.insert(key);
        EXPECT_EQ(got, c.pixels) << c.what << "\n" << Picture(drawn);
        EXPECT_EQ(shapes.engine.bitmaps.opens, 1) << c.what;
        EXPECT_EQ(shapes.engine.bitmaps.closes, 1) << c.what;
    }
    shapes.Draw('e');
    EXPECT_EQ(shapes.engine.bitmaps.openWidth, 0);
    EXPECT_EQ(shapes.engine.bitmaps.openHeight, 0);
}

TEST(BlackScanConverter, ThinDiagonalsStayConnected)
{
    // Strokes 0.5 px wide at 45 degrees and at a shallow slope, 30 px long.
    Shapes shapes({ enginetest::Char('a', 500, Parallelogram(0, 0, 17, 1000, 1000)),
        enginetest::Char('b', 500, Parallelogram(0, 0, 17, 330, 1000)) });
    for (uint16_t code : { 'a', 'b' }) {
        Pixels drawn = shapes.Draw(code, 30);
        ASSERT_FALSE(drawn.empty());
        // Every pixel of a row but the lowest touches (8-connected) a pixel of the row below.
        int lowest = Rows(drawn).empty() ? 0 : *Rows(drawn).begin();
        for (const auto& [key, value] : drawn) {
            if (key.second == lowest)
                continue;
            bool touches = false;
            for (int dx = -1; dx <= 1; ++dx)
                touches = touches || drawn.count({ key.first + dx, key.second - 1 });
            bool inRow
                = drawn.count({ key.first - 1, key.second }) || drawn.count({ key.first + 1, key.second });
            EXPECT_TRUE(touches || inRow) << char(code) << " at " << key.first << "," << key.second << "\n"
                                          << Picture(drawn);
        }
    }
}

TEST(BlackScanConverter, BandsGiveTheSameRowsAsOnePass)
{
    // A ring 40 px tall: with a small work area it is converted in bands.
    auto chars = { enginetest::Char('o', 500, enginetest::RingProgram(0, 1000, 250, 750)) };
    Shapes whole(chars), banded(chars, 10);
    ASSERT_EQ(banded.engine.openResult, 0);
    ASSERT_LT(banded.engine.context->m_workCount, 160); // 41 row heads and 120 crossings
    Pixels expected = whole.Draw('o', 40);
    Pixels drawn = banded.Draw('o', 40);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(Rows(drawn).size(), 40u);
    EXPECT_EQ(banded.engine.bitmaps.spans, whole.engine.bitmaps.spans); // no row twice
    EXPECT_EQ(banded.engine.bitmaps.opens, 1);
    EXPECT_EQ(banded.engine.bitmaps.closes, 1);
}

TEST(BlackScanConverter, EdgesOutOfOrderMoveTheOriginInBothModesAlike)
{
    // Stem edges listed backwards and far outside the outline: their fit clamps, and the origin's
    // correction grows past what 16.16 holds once a pixel is one sub-pixel.
    pfrbuild::GlyphAssembler a;
    a.SetEdges({ 200, -13000 }, {});
    a.Move(true, 200, 0);
    a.Line(201, 0);
    a.Line(201, 1);
    a.Line(200, 1);
    a.Line(200, 0);
    pfrbuild::PfrDesc desc = enginetest::SimpleFont({ enginetest::Char('a', 1000, a.Finish()) });
    desc.physicals[0].verticalStem = 100;
    RasterEngine engine(pfrbuild::BuildPfr(desc));
    ASSERT_EQ(engine.openResult, 0);
    for (int size : { 10, 16000 }) {
        int32_t origins[2] = {};
        for (int gray = 0; gray < 2; ++gray) {
            engine.bitmaps.Clear();
            ASSERT_EQ(engine.Render('a', engine.Spec(gray ? FONT_MODE_GRAY : FONT_MODE_BLACK, size)), 0)
                << size;
            EXPECT_EQ(engine.bitmaps.opens, 1) << size;
            EXPECT_EQ(engine.bitmaps.closes, 1) << size;
            origins[gray] = engine.bitmaps.openX;
        }
        EXPECT_EQ(origins[0], origins[1]) << size;
    }
}
