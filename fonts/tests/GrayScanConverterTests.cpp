// The gray-scale scan converter against FreeType's anti-aliased rendering of the same outlines,
// and its own cases: partial columns, slivers, level bits and gray groups.
#include "fonts/EngineContext.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/RasterFixture.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace rastertest;

TEST(GrayScanConverter, RealGlyphsMatchFreeTypeCoverage)
{
    const char* path = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no " << path;
    pfrbuild::PfrDesc desc;
    desc.physicals.push_back(pfrbuild::ImportTrueType(path, 33, 126, "LiberationSans"));
    desc.logicals.push_back({});
    RasterEngine engine(pfrbuild::BuildPfr(desc));
    ASSERT_EQ(engine.openResult, 0);
    for (int size : { 12, 16, 24, 36, 48, 72 }) {
        for (uint16_t code = 33; code <= 126; ++code) {
            engine.bitmaps.Clear();
            ASSERT_EQ(engine.Render(code, engine.Spec(FONT_MODE_GRAY, size, 8)), 0);
            Pixels expected = FreeTypeRender(path, code, size, false);
            double mean = MeanDifference(engine.bitmaps.pixels, expected);
            EXPECT_LT(mean, 8.0) << size << " px '" << char(code) << "'\nengine:\n"
                                 << Picture(engine.bitmaps.pixels) << "FreeType:\n"
                                 << Picture(expected);
        }
    }
}

namespace {

// A font of resolution 1024 and a box of 2048 by 2048 units drawn at 16 pixels per em: one pixel
// is 64 units.
std::vector<uint8_t> GrayFont(std::vector<pfrbuild::CharDesc> chars)
{
    pfrbuild::PfrDesc desc = enginetest::SimpleFont(std::move(chars), 1024);
    desc.physicals[0].box[2] = desc.physicals[0].box[3] = 2048;
    return pfrbuild::BuildPfr(desc);
}

struct GrayShapes {
    explicit GrayShapes(std::vector<pfrbuild::CharDesc> chars, int16_t pointCapacity = 2000)
        : engine(GrayFont(std::move(chars)), pointCapacity)
    {
    }
    Pixels Draw(uint16_t code, int size = 16, uint16_t bits = 8)
    {
        engine.bitmaps.Clear();
        EXPECT_EQ(engine.Render(code, engine.Spec(FONT_MODE_GRAY, size, bits)), 0);
        return engine.bitmaps.pixels;
    }
    RasterEngine engine;
};

} // namespace

TEST(GrayScanConverter, ShapesGiveTheirCoverage)
{
    using enginetest::Char;
    using enginetest::SquareProgram;
    GrayShapes shapes({
        Char('a', 500, SquareProgram(128, 0, 416, 64)), // columns 2 to 5 and half of 6
        Char('b', 500, SquareProgram(64, 64, 128, 69)), // 5/64 of pixel (1, 1)
        Char('c', 500, SquareProgram(0, 0, 1280, 32)), // 20 pixels half covered
    });
    Pixels a = shapes.Draw('a');
    Pixels expectedA { { { 2, 0 }, 255 }, { { 3, 0 }, 255 }, { { 4, 0 }, 255 }, { { 5, 0 }, 255 },
        { { 6, 0 }, 128 } };
    EXPECT_EQ(a, expectedA) << Picture(a);
    EXPECT_EQ(shapes.engine.bitmaps.spans, 1);
    EXPECT_EQ(shapes.engine.bitmaps.grayRuns, std::vector<int> { 1 });

    Pixels b = shapes.Draw('b');
    Pixels expectedB { { { 1, 1 }, 64 } }; // an isolated sliver is raised to coverage 16
    EXPECT_EQ(b, expectedB) << Picture(b);

    Pixels c = shapes.Draw('c');
    EXPECT_EQ(c.size(), 20u);
    EXPECT_EQ(shapes.engine.bitmaps.grayRuns, (std::vector<int> { 8, 8, 4 }));

    // Four level bits: coverage 32 of 64 is level 8 of 15.
    shapes.Draw('a', 16, 4);
    EXPECT_EQ(shapes.engine.bitmaps.pixels[std::make_pair(6, 0)], 8 * 255 / 15);
}

TEST(GrayScanConverter, RowsWiderThanAWordGiveTheirCoverage)
{
    // A font box 256 px wide and 16 px tall at 64 px per em (16 units a pixel), whose grid of cells
    // fits the work area. Each bar is 150 px long, half covering its end columns, and starts at its
    // own column: the row writer reads its row in stretches of 64 columns from wherever the bar's
    // first column falls in the grid's words.
    const std::vector<int> starts { 0, 1, 27, 31, 32, 40, 58, 62, 63, 64, 70, 100 };
    std::vector<pfrbuild::CharDesc> chars;
    for (size_t i = 0; i < starts.size(); ++i)
        chars.push_back(enginetest::Char(uint16_t('A' + i), 500,
            enginetest::SquareProgram(16 * starts[i] + 8, 0, 16 * (starts[i] + 150) + 8, 16)));
    pfrbuild::PfrDesc desc = enginetest::SimpleFont(std::move(chars), 1024);
    desc.physicals[0].box[2] = 4096;
    desc.physicals[0].box[3] = 256;
    RasterEngine engine(pfrbuild::BuildPfr(desc), 32767);
    ASSERT_EQ(engine.openResult, 0);
    for (size_t i = 0; i < starts.size(); ++i) {
        engine.bitmaps.Clear();
        ASSERT_EQ(engine.Render(uint16_t('A' + i), engine.Spec(FONT_MODE_GRAY, 64, 8)), 0);
        EXPECT_NE(engine.context->m_gray.grid, 0);
        Pixels expected { { { starts[i], 0 }, 128 }, { { starts[i] + 150, 0 }, 128 } };
        for (int x = starts[i] + 1; x < starts[i] + 150; ++x)
            expected[{ x, 0 }] = 255;
        EXPECT_EQ(engine.bitmaps.pixels, expected) << "bar from column " << starts[i];
    }
}

TEST(GrayScanConverter, BandsGiveTheSamePixelsAsOnePass)
{
    // A ring 32 px tall, with pixels partly covered on every row.
    auto chars = { enginetest::Char('o', 500, enginetest::RingProgram(10, 2040, 640, 1400)) };
    GrayShapes whole(chars), banded(chars, 10);
    ASSERT_EQ(banded.engine.openResult, 0);
    Pixels expected = whole.Draw('o');
    EXPECT_EQ(banded.Draw('o'), expected);
    EXPECT_EQ(banded.engine.bitmaps.opens, 1);
    EXPECT_EQ(banded.engine.bitmaps.closes, 1);
    EXPECT_EQ(banded.engine.bitmaps.spans, whole.engine.bitmaps.spans);
}

TEST(GrayScanConverter, RealGlyphsInBandsMatchOnePass)
{
    // A work area of twenty points makes the characters go in bands, whose edges cut the
    // outlines; each band must give the rows the one-pass conversion gives, run for run. (Every
    // row's records still fit: a row that overflows the work area alone keeps only those that do.)
    struct Case {
        const char* font;
        int size;
        int32_t skew; // 16.16, the matrix's second entry
    };
    const Case cases[] = {
        { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48, 0 },
        { "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf", 33, 0x3000 },
        { "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf", 200, 0 },
    };
    for (const Case& c : cases) {
        if (!std::filesystem::exists(c.font))
            GTEST_SKIP() << "no " << c.font;
        pfrbuild::PfrDesc desc;
        desc.physicals.push_back(pfrbuild::ImportTrueType(c.font, 33, 126, "Banded"));
        desc.logicals.push_back({});
        std::vector<uint8_t> file = pfrbuild::BuildPfr(desc);
        RasterEngine whole(file), banded(file, 20);
        ASSERT_EQ(banded.openResult, 0);
        ASSERT_LT(banded.context->m_workCount, 150); // a few rows' records at a time
        int differing = 0;
        for (uint16_t code = 33; code <= 126; ++code) {
            FontOutputSpec spec = whole.Spec(FONT_MODE_GRAY, c.size, 8);
            spec.matrix[1] = c.skew;
            whole.bitmaps.Clear();
            banded.bitmaps.Clear();
            ASSERT_EQ(whole.Render(code, spec), 0);
            ASSERT_EQ(banded.Render(code, spec), 0);
            bool same = banded.bitmaps.pixels == whole.bitmaps.pixels
                && banded.bitmaps.grayRuns == whole.bitmaps.grayRuns
                && banded.bitmaps.spans == whole.bitmaps.spans;
            EXPECT_TRUE(same) << c.size << " px '" << char(code) << "'\n"
                              << DifferencePicture(banded.bitmaps.pixels, whole.bitmaps.pixels);
            differing += !same;
        }
        EXPECT_EQ(differing, 0) << c.size << " px";
    }
}

TEST(GrayScanConverter, BlackAndGrayAgreeOnWhatIsInked)
{
    // A pixel mostly covered in gray is set in black, and a pixel set in black is covered in gray;
    // a notch over a pixel's centre or a dropout pixel beside a thin stroke may differ, seldom.
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no " << path;
    pfrbuild::PfrDesc desc;
    desc.physicals.push_back(pfrbuild::ImportTrueType(path, 33, 126, "DejaVu"));
    desc.logicals.push_back({});
    RasterEngine engine(pfrbuild::BuildPfr(desc));
    ASSERT_EQ(engine.openResult, 0);
    for (int size : { 12, 24, 48 }) {
        int disagreements = 0;
        for (uint16_t code = 33; code <= 126; ++code) {
            engine.bitmaps.Clear();
            ASSERT_EQ(engine.Render(code, engine.Spec(FONT_MODE_BLACK, size)), 0);
            Pixels black = engine.bitmaps.pixels;
            engine.bitmaps.Clear();
            ASSERT_EQ(engine.Render(code, engine.Spec(FONT_MODE_GRAY, size, 8)), 0);
            Pixels gray = engine.bitmaps.pixels;
            int missing = 0, uncovered = 0;
            for (const auto& [at, level] : gray)
                missing += level >= 192 && !black.count(at);
            for (const auto& [at, level] : black)
                uncovered += !gray.count(at);
            EXPECT_LE(missing + uncovered, 1) << size << " px '" << char(code) << "'";
            disagreements += missing + uncovered;
        }
        EXPECT_LE(disagreements, 3) << size << " px";
    }
}

namespace {

// A closed polygon, outer, through the points in order.
std::vector<uint8_t> PolygonProgram(const std::vector<std::pair<int, int>>& points)
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i)
        a.Line(points[i].first, points[i].second);
    a.Line(points[0].first, points[0].second);
    return a.Finish();
}

} // namespace

TEST(GrayScanConverter, HalfTurnedShapesGiveHalfTurnedCoverage)
{
    // Turned about a pixel corner, every line runs the other way through the same cells: where
    // it leaves a cell must round the same whichever way it moves, so each pixel keeps its level.
    const std::vector<std::vector<std::pair<int, int>>> shapes = {
        { { 101, 37 }, { 707, 301 }, { 251, 653 } },
        { { 90, 90 }, { 1000, 410 }, { 1010, 470 }, { 95, 140 } }, // a thin slanted bar
        { { 333, 20 }, { 400, 900 }, { 120, 870 } }, // steep sides
        { { 50, 500 }, { 900, 30 }, { 950, 75 }, { 80, 560 } }, // falling to the right
    };
    for (const auto& points : shapes) {
        std::vector<std::pair<int, int>> turned;
        for (auto [x, y] : points)
            turned.push_back({ 1024 - x, 1024 - y }); // about the corner of pixels (7, 7) and (8, 8)
        GrayShapes s({ enginetest::Char('a', 500, PolygonProgram(points)),
            enginetest::Char('b', 500, PolygonProgram(turned)) });
        Pixels upright = s.Draw('a'), expected;
        for (auto [at, level] : s.Draw('b'))
            expected[{ 15 - at.first, 15 - at.second }] = level;
        EXPECT_EQ(upright, expected) << DifferencePicture(upright, expected);
    }
}
