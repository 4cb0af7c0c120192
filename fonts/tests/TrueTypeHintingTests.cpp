// The TrueType bytecode: push sections, the cvt, the control-value program and the glyph stems.
#include "fonts/InstructionBuilder.h"
#include "fonts/TrueTypeHinting.h"

#include <gtest/gtest.h>

using namespace fontengine;

namespace {

using Bytes = std::vector<uint8_t>;

HintingValues TwoZones(uint16_t threshold = 40)
{
    HintingValues v;
    v.blues = { -20, 0, 700, 720 };
    v.fuzz = 2;
    v.blueScaleThreshold = threshold;
    v.verticalStem = 90;
    v.horizontalStem = 80;
    return v;
}

// A rectangle captured counter-clockwise from (x0, y0): points (x1,y0) (x1,y1) (x0,y1) (x0,y0).
CapturedGlyph Rectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    CapturedGlyph g;
    g.x = { x1, x1, x0, x0 };
    g.y = { y0, y1, y1, y0 };
    g.onCurve = { 1, 1, 1, 1 };
    g.contourStarts = { 0, 4 };
    return g;
}

} // namespace

TEST(InstructionBuilder, PushSectionsPutTheFirstValueOnTop)
{
    struct Case {
        std::vector<uint16_t> values;
        Bytes expected;
    } cases[] = {
        { { 1, 2, 3 }, { 0xB2, 3, 2, 1 } },
        { { 356, 0, 0, 40, 0, 0, 40, 1, 640 },
            { 0xB8, 0x02, 0x80, 0xB6, 1, 40, 0, 0, 40, 0, 0, 0xB8, 0x01, 0x64 } },
        // Short byte runs between words join the word block.
        { { 300, 5, 400 }, { 0xBA, 0x01, 0x90, 0x00, 0x05, 0x01, 0x2C } },
        { {}, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstructionBuilder::PushSection(c.values), c.expected) << c.values.size() << " values";
}

TEST(InstructionBuilder, LongListsSplitInto255ValueBlocks)
{
    std::vector<uint16_t> bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint16_t(i % 200);
    Bytes section = InstructionBuilder::PushSection(bytes);
    ASSERT_EQ(section.size(), 2 + 255 + 2 + 45u);
    EXPECT_EQ(section[0], 0x40);
    EXPECT_EQ(section[1], 255);
    EXPECT_EQ(section[2], 299 % 200); // the last value is pushed first
    EXPECT_EQ(section[257], 0x40);
    EXPECT_EQ(section[258], 45);
    EXPECT_EQ(section.back(), 0); // value 0 ends on top

    // Words with single bytes between them never make a block of more than 255.
    std::vector<uint16_t> mixed;
    for (int i = 0; i < 200; ++i) {
        mixed.push_back(1000);
        mixed.push_back(7);
    }
    Bytes words = InstructionBuilder::PushSection(mixed);
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], 0x41);
    EXPECT_EQ(words[1], 255);
    size_t second = 2 + 2 * 255;
    ASSERT_LT(second + 1, words.size());
    EXPECT_EQ(words[second], 0x41);
    EXPECT_EQ(words[second + 1], 400 - 255);
    EXPECT_EQ(words.size(), second + 2 + 2 * 145);
}

TEST(TrueTypeHinting, ControlValueTableListsZonesFromTheTop)
{
    Bytes cvt = BuildControlValueTable(TwoZones());
    EXPECT_EQ(cvt, (Bytes { 0x02, 0xBC, 0x00, 0x00, 0x00, 90, 0x00, 80, 0x10, 0x00 }));
}

TEST(TrueTypeHinting, ControlValueProgramCallsTheZoneFunctionPerZone)
{
    InstructionBuilder::Program prep = BuildControlValueProgram(TwoZones(40));
    Bytes expected = { 0xB8, 0x02, 0x80, 0xB6, 1, 40, 0, 0, 40, 0, 0, 0xB8, 0x01, 0x64, // push section
        0x85, 0x8D, 0x00, 0x2B, 0x2B, 0x1D };
    EXPECT_EQ(prep.bytes, expected);
    EXPECT_EQ(prep.pushSectionLength, 14);
}

TEST(TrueTypeHinting, FontProgramDefinesThreeFunctions)
{
    InstructionBuilder::Program fpgm = BuildFontProgram(TwoZones());
    Bytes expected = { 0xB2, 2, 1, 0, // function numbers
        0x2C, 0x4B, 0x50, 0x58, 0x20, 0xB0, 4, 0x45, 0x44, 0x59, 0x21, 0x2D, // 0: far entry 4
        0x2C, 0xB0, 48, 0x1D, 0x10, 0xFD, 0xB8, 0x02, 0x80, 0x1D, 0x2D, // 1
        0x2C, 0xB0, 48, 0x1D, 0x10, 0xFD, 0x32, 0xB8, 0x02, 0x80, 0x1D, 0x2D }; // 2
    EXPECT_EQ(fpgm.bytes, expected);
}

TEST(TrueTypeHinting, BaselineStemAlignsToTheLowestZone)
{
    CapturedGlyph g = Rectangle(0, 0, 100, 80);
    g.horizontalStems = { 0, 80 };
    // TrueType numbers: (0,0) is 0, (0,80) 1, (100,80) 2, (100,0) 3.
    Bytes expected = { 0xB7, 2, 1, 3, 0, 2, 3, 0, 1, // push: MIAP 1 0, ALIGNRP 3, CALL 2 0 3 1 2
        0x00, 0x3F, 0x3C, 0x2B, 0x30 };
    EXPECT_EQ(GenerateGlyphInstructions(TwoZones(), g).bytes, expected);
}

TEST(TrueTypeHinting, StemsWithoutPointsOnBothEdgesAreSkipped)
{
    CapturedGlyph g = Rectangle(0, 0, 100, 80);
    g.horizontalStems = { 0, 50 };
    g.verticalStems = { 30, 100 };
    EXPECT_EQ(GenerateGlyphInstructions(TwoZones(), g).bytes, (Bytes { 0x00, 0x31, 0x30 }));
    EXPECT_TRUE(GenerateGlyphInstructions(TwoZones(), Rectangle(0, 0, 10, 10)).bytes.empty());
}

TEST(TrueTypeHinting, VerticalStemsRoundTheFirstEdgeAndShiftOutlyingExtrema)
{
    // A rectangle 0..100 with points at x = 40 on both sides, the stem 0..40.
    CapturedGlyph g;
    g.x = { 40, 100, 100, 40, 0, 0 };
    g.y = { 300, 300, 500, 500, 500, 300 };
    g.onCurve = { 1, 1, 1, 1, 1, 1 };
    g.contourStarts = { 0, 6 };
    g.verticalStems = { 0, 40 };
    // TrueType numbers 5 - p. MDAP 0, SHP[rp1] 1, CALL 2 (ref 0, cvt 2, points 2 and 5); the
    // extrema at x = 100 (points 4 and 3) shift with point 2: SRP1 2, SLOOP 2, SHP[rp1]; IUP[x].
    Bytes expected = { 0x40, 11, 3, 4, 2, 2, 5, 2, 2, 0, 2, 1, 0, // push section
        0x2F, 0x33, 0x2B, 0x11, 0x17, 0x33, 0x31 };
    EXPECT_EQ(GenerateGlyphInstructions(TwoZones(), g).bytes, expected);
}

TEST(TrueTypeHinting, ExtremaBetweenStemsAreInterpolated)
{
    // Stems 0..40 and 200..240; the step at x = 120 lies between them.
    CapturedGlyph g;
    g.x = { 40, 120, 120, 200, 240, 240, 0, 0 };
    g.y = { 0, 0, 50, 50, 50, 100, 100, 0 };
    g.onCurve.assign(8, 1);
    g.contourStarts = { 0, 8 };
    g.verticalStems = { 0, 40, 200, 240 };
    // TrueType numbers 7 - p. MDAP 0, SHP[rp1] 1, CALL 1 (0, cvt 2, 7); MDAP 4, CALL 2 (4, cvt 2,
    // 2, 3); SRP1 7, SRP2 4, SLOOP 2, IP 6 5; IUP[x].
    Bytes expected = { 0x40, 17, 5, 6, 2, 4, 7, 3, 2, 2, 4, 2, 4, 7, 2, 0, 1, 1, 0, // push section
        0x2F, 0x33, 0x2B, 0x2F, 0x2B, 0x11, 0x12, 0x17, 0x39, 0x31 };
    EXPECT_EQ(GenerateGlyphInstructions(TwoZones(), g).bytes, expected);
}
