// Scaling set-up: curve depth base, sub-pixel bits, axis modes of rotated transforms.
#include "fonts/EngineContext.h"
#include "fonts/tests/EngineFixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// These tests set an output matrix on an opened font and read back the scaling state the engine
// derives from it, then draw a character to see that state at work. Square supplies a font with
// one character, 400 by 700 units with stem edges, already opened and selected. The recorder in
// FontFiles collects the callbacks, so each drawing test clears it just before making its
// character.
FontFiles Square()
{
    FontFiles files;
    files.files.push_back(
        pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, SquareProgram(100, 0, 500, 700, true)) })));
    EXPECT_EQ(files.Open(), 0);
    EXPECT_EQ(FontEngineSelectFont(files.context, 0), 0);
    return files;
}

} // namespace

TEST(GlyphScaling, SizeChoosesDepthBaseAndSubPixelBits)
{
    // As the em grows from 1 to 30000 units, the depth base rises from -4 to 3 while the sub-pixel
    // bits fall from 8 to 0.
    struct Case {
        int32_t unitsPerEm;
        int depthBase, bits;
    } cases[]
        = { { 1, -4, 8 }, { 10, -3, 8 }, { 100, -1, 7 }, { 1000, 0, 4 }, { 4000, 1, 2 }, { 30000, 3, 0 } };
    for (const Case& c : cases) {
        // A fresh engine for each size keeps one case's scaling state out of the next.
        FontFiles files = Square();
        FontOutputSpec spec = files.Spec(c.unitsPerEm);
        ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
        EXPECT_EQ(files.context->m_depthBase, c.depthBase) << c.unitsPerEm;
        EXPECT_EQ(files.context->m_subPixelBits, c.bits) << c.unitsPerEm;
    }
}

TEST(GlyphScaling, QuarterTurnUsesTheSwappedFastPaths)
{
    FontFiles files = Square();
    int32_t quarter[4] = { 0, 1000 << 16, -(1000 << 16), 0 }; // (x, y) -> (-y, x)
    FontOutputSpec spec = files.Spec(quarter);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    // Output x is the negated y and output y is the plain x, which gives modes 3 and 2.
    EXPECT_EQ(files.context->m_transform.xMode, 3);
    EXPECT_EQ(files.context->m_transform.yMode, 2);
    EXPECT_TRUE(files.context->m_transform.xHinted);
    EXPECT_TRUE(files.context->m_transform.yHinted);
    files.recorder.calls.clear();
    int32_t x = 0, y = 0;
    ASSERT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    // Stems are reported along the character's own axes, unturned, while the points are turned:
    // (500, 700) arrives as (-700, 500).
    EXPECT_EQ(files.recorder.Joined(),
        "vstem 100 500; hstem 0 700; move 0 100; line 0 500; line -700 500; line -700 100; line 0 100; "
        "close");
    EXPECT_EQ(y, 600 << 16); // the escapement turns too
    EXPECT_EQ(x, 0);
}

TEST(GlyphScaling, MirroredAxisUsesTheNegatedFastPath)
{
    FontFiles files = Square();
    int32_t flipped[4] = { 1000 << 16, 0, 0, -(1000 << 16) };
    FontOutputSpec spec = files.Spec(flipped);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    EXPECT_EQ(files.context->m_transform.xMode, 0);
    // Only y changes sign, so x keeps mode 0. The horizontal stem below still reads 0 700 although
    // the outline runs down to -700.
    EXPECT_EQ(files.context->m_transform.yMode, 1);
    files.recorder.calls.clear();
    int32_t x = 0, y = 0;
    ASSERT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    EXPECT_EQ(files.recorder.Joined(),
        "vstem 100 500; hstem 0 700; move 100 0; line 500 0; line 500 -700; line 100 -700; line 100 0; "
        "close");
}
