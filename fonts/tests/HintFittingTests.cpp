// Hint fitting seen through the stem callbacks and the fitted outline in outline mode.
#include "fonts/tests/EngineFixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// The tests here draw one character at a small size and read the fitted stem positions from the
// recorded callbacks. Hinted builds a font around a single glyph program, with standard stem
// widths and optional blue zones, and leaves it opened and selected. Stems then sets the scale,
// makes the character and picks the stem calls out of the record. The full record stays in the
// recorder until the next call, so a test can go on to check the outline as well.
struct Hinted {
    FontFiles files;

    explicit Hinted(std::vector<uint8_t> program, uint8_t blueScale = 0, std::vector<int16_t> blues = {})
    {
        pfrbuild::PfrDesc desc = SimpleFont({ Char(65, 600, std::move(program)) });
        // With 1000 units to the em, a standard stem of 100 units is exactly one pixel at 10
        // pixels per em.
        desc.physicals[0].verticalStem = 100;
        desc.physicals[0].horizontalStem = 100;
        desc.physicals[0].blues = std::move(blues);
        desc.physicals[0].blueFuzz = 1;
        desc.physicals[0].blueScale = blueScale;
        files.files.push_back(pfrbuild::BuildPfr(desc));
        EXPECT_EQ(files.Open(), 0);
        EXPECT_EQ(FontEngineSelectFont(files.context, 0), 0);
    }

    // A given matrix replaces the square one entirely, and pixelsPerEm then has no effect.
    std::vector<std::string> Stems(int32_t pixelsPerEm, const int32_t* matrix = nullptr)
    {
        int32_t square[4] = { pixelsPerEm << 16, 0, 0, pixelsPerEm << 16 };
        FontOutputSpec spec = files.Spec(matrix ? matrix : square);
        EXPECT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
        files.recorder.calls.clear();
        int32_t x = 0, y = 0;
        EXPECT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
        std::vector<std::string> stems;
        for (const std::string& c : files.recorder.calls)
            if (c.find("stem") != std::string::npos)
                stems.push_back(c);
        return stems;
    }
};

// The final true adds the rectangle's sides as stem edges, so the glyph reports a vertical stem
// first and then a horizontal one.
std::vector<uint8_t> Stem(int x0, int x1, int y0, int y1)
{
    return SquareProgram(x0, y0, x1, y1, true);
}

} // namespace

TEST(HintFitting, StemWidths)
{
    // At 10 pixels per em one pixel is 100 units, so x0 = 200 falls on pixel 2. The 260-unit stem
    // is 2.6 pixels wide and ends at 2 + 3 = 5.
    struct Case {
        const char* what;
        int x0, x1;
        const char* expected;
    } cases[] = {
        { "0.3 pixel is drawn one pixel wide", 200, 230, "vstem 2 3" },
        { "1.5 pixels inside the window take the standard width of 1", 200, 350, "vstem 2 3" },
        { "2.6 pixels round to 3", 200, 460, "vstem 2 5" },
    };
    for (const Case& c : cases) {
        Hinted font(Stem(c.x0, c.x1, 0, 500));
        auto stems = font.Stems(10);
        ASSERT_EQ(stems.size(), 2u) << c.what;
        EXPECT_EQ(stems[0], c.expected) << c.what;
    }
}

// The one-pixel minimum seen for a thin vertical stem does not apply here: both edges at 300 units
// land on 3 and stay together.
TEST(HintFitting, HorizontalStemOfZeroHeightStaysZero)
{
    pfrbuild::GlyphAssembler a;
    a.SetEdges({}, { 300, 300 });
    a.Move(true, 0, 300);
    a.Line(500, 300);
    a.Line(0, 300);
    Hinted font(a.Finish());
    auto stems = font.Stems(10);
    ASSERT_EQ(stems.size(), 1u);
    EXPECT_EQ(stems[0], "hstem 3 3");
}

TEST(HintFitting, BaselineOvershootIsSuppressedBelowTheBlueScale)
{
    // A round bottom 12 units below the baseline, in the baseline zone (-15, 0).
    std::vector<int16_t> blues { -15, 0, 700, 715 };
    Hinted font(Stem(100, 500, -12, 300), 50, blues);
    // The bottom at -12 units is -0.48 pixel at this size and -1.2 pixels at 100 pixels per em.
    auto small = font.Stems(40);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_EQ(small[1], "hstem 0 12"); // sits on the baseline
    auto large = font.Stems(100);
    ASSERT_EQ(large.size(), 2u);
    EXPECT_EQ(large[1], "hstem -1 30"); // keeps its rounded overshoot of one pixel
}

TEST(HintFitting, ShearTurnsXFittingOff)
{
    Hinted font(Stem(200, 230, 0, 500));
    // Here x becomes 10x + 2y, so a vertical edge no longer has one x to fit. Output y still
    // depends on y alone, and the horizontal stem survives.
    int32_t sheared[4] = { 10 << 16, 0, 2 << 16, 10 << 16 };
    auto stems = font.Stems(10, sheared);
    ASSERT_EQ(stems.size(), 1u);
    EXPECT_EQ(stems[0].rfind("hstem", 0), 0u);
}

TEST(HintFitting, FittedEdgesPlaceTheOutline)
{
    Hinted font(Stem(200, 230, 0, 500));
    // Called for the record it leaves: calls 0 and 1 are the two stems, and the outline starts at
    // call 2.
    font.Stems(10);
    // The 0.3-pixel stem's edges land on whole pixels one pixel apart.
    EXPECT_EQ(font.files.recorder.calls[2], "move 2 0");
    // Unfitted, 230 units would be 2.3 pixels and round to 2, collapsing the stem.
    EXPECT_EQ(font.files.recorder.calls[3], "line 3 0");
}
