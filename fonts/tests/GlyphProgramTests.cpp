// Glyph programs run through the interpreter: recorded module calls for small programs, compound
// glyphs, curve depths and damaged programs.
#include "fonts/ProgramReader.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/RecordingModule.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Opens a font of the characters at 1000 units per em, wired in outline mode at 1000 units per em
// (one device unit per outline unit), with the recording module in place.
struct Opened {
    FontFiles files;

    // The font has to be selected before the output spec is set. Fatal assertions cannot be used
    // in a constructor, so a failure here is reported and the test goes on.
    explicit Opened(std::vector<pfrbuild::CharDesc> chars)
    {
        files.files.push_back(pfrbuild::BuildPfr(SimpleFont(std::move(chars))));
        EXPECT_EQ(files.Open(), 0);
        EXPECT_EQ(FontEngineSelectFont(files.context, 0), 0);
        FontOutputSpec spec = files.Spec(1000);
        EXPECT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    }

    // Runs one character into the recording module; device units have s sub-pixel bits.
    std::string Run(uint16_t code, int* error = nullptr)
    {
        // The recorder keeps its calls and settings in static members, so a test can set an option
        // before Run and read the calls after it.
        RecordingModule::Install(files.context);
        int32_t x = 0, y = 0;
        int result = FontEngineMakeChar(files.context, code, &x, &y);
        if (error)
            *error = result;
        return RecordingModule::Joined();
    }

    // Expected values are shifted by the context's own bit count, so the tests do not depend on
    // the precision the engine picks.
    int Bits() const { return files.context->m_subPixelBits; }
};

// Writes a point as the recorder does: with 2 sub-pixel bits, (100, 50) becomes "400,200".
std::string Pt(int x, int y, int bits)
{
    return std::to_string(x << bits) + "," + std::to_string(y << bits);
}

} // namespace

TEST(GlyphProgram, SquareIsHandedOverAtOneUnitPerOutlineUnit)
{
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, SquareProgram(100, 0, 500, 700)) })));
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error = -1;
    // The size equals the font's resolution, so the captured numbers are the outline's own. The
    // line back to (100, 0) is recorded before the close.
    files.Capture(65, 1000, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(
        files.recorder.Joined(), "move 100 0; line 500 0; line 500 700; line 100 700; line 100 0; close");
}

TEST(GlyphProgram, EndOnlyProgramGivesBeginAndEndCharOnly)
{
    // The first byte declares no edges and the second is the end opcode. The advance of 250 still
    // reaches the module through the begin call.
    Opened font({ Char(32, 250, { 0x00, 0x00 }) });
    int error;
    std::string calls = font.Run(32, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(calls, "begin " + std::to_string(250 << font.Bits()) + ",0; endchar");
}

TEST(GlyphProgram, MovesCloseTheOpenContourWithALineOnlyWhenNeeded)
{
    // The first contour stops at (100, 100), away from its start, so the next move must add a line
    // to (0, 0). The second returns to (10, 10) by itself and must not get another line.
    pfrbuild::GlyphAssembler open;
    open.Move(true, 0, 0);
    open.Line(100, 0);
    open.Line(100, 100);
    open.Move(false, 10, 10);
    open.Line(20, 10);
    open.Line(10, 10);
    Opened font({ Char(65, 600, open.Finish()) });
    int s = font.Bits();
    EXPECT_EQ(font.Run(65),
        "begin " + std::to_string(600 << s) + ",0; outer " + Pt(0, 0, s) + "; line " + Pt(100, 0, s)
            + "; line " + Pt(100, 100, s) + "; line " + Pt(0, 0, s) + "; end; inner " + Pt(10, 10, s)
            + "; line " + Pt(20, 10, s) + "; line " + Pt(10, 10, s) + "; end; endchar");
}

TEST(GlyphProgram, ModuleMayAskForTheCharacterAgain)
{
    Opened font({ Char(65, 600, SquareProgram(0, 0, 10, 10)) });
    // Two extra runs on top of the first make three. The square has one outer contour, so counting
    // the "outer" calls counts the runs.
    RecordingModule::extraCharRuns = 2;
    std::string calls = font.Run(65);
    size_t runs = 0;
    // Searching backwards from position 0 can match only at the start of the string, so this is a
    // prefix test, and its result adds 0 or 1.
    for (const std::string& c : RecordingModule::calls)
        runs += c.rfind("outer", 0) == 0;
    EXPECT_EQ(runs, 3u) << calls;
    EXPECT_EQ(RecordingModule::calls.front().rfind("begin", 0), 0u);
}

TEST(GlyphProgram, CurveDepthIsTheBasePlusTheNibble)
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, 0, 0);
    a.Curve(0, 100, 100, 200, 200, 200, 7);
    a.Line(0, 0);
    std::vector<uint8_t> program = a.Finish();
    Opened font({ Char(65, 600, program) });
    int base = font.files.context->m_depthBase;
    std::string calls = font.Run(65);
    EXPECT_NE(calls.find("depth " + std::to_string(base + 7)), std::string::npos) << calls;

    // The same curve through the subdivider gives 2^depth lines.
    FontFiles flat;
    flat.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, program) })));
    // Without curve support in the recorder, the engine has to hand over the curve as lines.
    flat.recorder.withCurves = false;
    ASSERT_EQ(flat.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(flat.context, 0), 0);
    flat.Capture(65, 1000);
    // One move, 2^(base + 7) lines for the curve, the line back to the start and the close. A base
    // of 0 would give 1 + 128 + 1 + 1 = 131 calls.
    EXPECT_EQ(flat.recorder.calls.size(), size_t(1 + (1 << (base + 7)) + 1 + 1));
}

TEST(GlyphProgram, CurveArgumentsAreReadInTheirPublishedOrder)
{
    // Each program: x edges and y edges 100 and 200 (the y ones after a mask byte with bit 2, as
    // the first y value is absolute), an outside move to (100, 0), one curve, the end. The general
    // curve's byte of point 2 and 3 formats sits behind point 1's arguments; curves 6 and 7 take
    // fixed formats, in which point 2's x (curve 6) or y (curve 7) is an edge index.
    struct Case {
        const char* what;
        std::vector<uint8_t> curve;
        // The calls expected after the stem hints, which are the same in each case.
        const char* calls;
    } cases[] = {
        { "general curve: delta point, then formats 0x79, absolute x and delta y, then absolute y",
            { 0xBA, 0x32, 0x0A, 0x79, 0x00, 0xC8, 0x28, 0x00, 0x64 },
            "move 100 0; curve 150 10 200 50 200 100; line 100 0; close" },
        { "general curve with an edge and repeated coordinates", { 0x8E, 0x05, 0xBC, 0x01, 0xF6 },
            "move 100 0; curve 105 0 200 0 200 -10; line 100 0; close" },
        { "curve leaving horizontally: x delta; x edge and y delta; y delta",
            { 0x60, 0x32, 0x01, 0x14, 0x1E }, "move 100 0; curve 150 0 200 20 200 50; line 100 0; close" },
        { "curve leaving vertically: y delta; x delta and y edge; x delta", { 0x70, 0x32, 0x14, 0x01, 0x1E },
            "move 100 0; curve 100 50 120 200 150 200; line 100 0; close" },
    };
    for (const Case& c : cases) {
        // After the flag byte, 0x22 counts two edges on each axis and the next byte is the mask.
        // The x edges are steps, 100 and 100 + 100 = 200; the y edges are 0x0064 = 100, then a
        // step to 200. 0x55 is the move with both coordinates absolute: (100, 0).
        std::vector<uint8_t> program { 0x04, 0x22, 0x04, 100, 100, 0x00, 0x64, 100, 0x55, 0x00, 0x64, 0x00,
            0x00 };
        // In the first case 0xBA steps by (50, 10) from (100, 0) to (150, 10). The low nibble of
        // 0x79 then gives x = 0x00C8 = 200 and y = 10 + 40 = 50; its high nibble keeps x and sets
        // y = 0x0064 = 100. An edge index of 1, as in the other cases, means the second edge, 200.
        program.insert(program.end(), c.curve.begin(), c.curve.end());
        program.push_back(0x00);
        FontFiles files;
        files.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, program) })));
        ASSERT_EQ(files.Open(), 0);
        ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
        int error = -1;
        files.Capture(65, 1000, &error);
        EXPECT_EQ(error, 0) << c.what;
        // The edges reach the recorder as stem hints, ahead of the first move.
        EXPECT_EQ(files.recorder.Joined(), std::string("vstem 100 200; hstem 100 200; ") + c.calls) << c.what;
    }
}

TEST(GlyphProgram, PointsSaturateAtSixteenBitsInTheValueAndTheMap)
{
    // Each axis maps by one scale, offset and output shift; a point's bytes follow their format
    // nibble (x in the low two bits: 1 absolute, 2 a step, 3 unchanged).
    struct Case {
        const char* what;
        int16_t scale;
        int32_t offset;
        int16_t shift;
        std::vector<uint8_t> points;
        // A mapped value is (value * scale + offset) >> shift, held to 16 bits. In the third case
        // 5 gives (15 + 1) >> 2 = 4 and -5 gives (-15 + 1) >> 2 = -4, as -3.5 rounds down. In the
        // second, 24576 gives 73723 >> 1 = 36861, which stops at 32767.
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        { "steps past the limits stop at them, and later steps start there", 1, 0, 0,
            { 0x5, 0x7F, 0xF0, 0x80, 0x10, 0xA, 0x7F, 0x80, 0xE, 0xFF, 0xB, 0x01 },
            { { 32752, -32752 }, { 32767, -32768 }, { 32766, -32768 }, { 32766, -32767 } } },
        { "mapped points past 16 bits stop at the limits", 3, -5, 1,
            { 0x5, 0x60, 0x00, 0xA0, 0x00, 0x5, 0x2A, 0xAA, 0xD5, 0x56 },
            { { 32767, -32768 }, { 16380, -16386 } } },
        { "the output shift rounds down", 3, 1, 2, { 0x5, 0x00, 0x05, 0xFF, 0xFB, 0xA, 0xFF, 0x01 },
            { { 4, -4 }, { 3, -3 } } },
    };
    // The font is here to give the context its tables; the square itself is never run.
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, SquareProgram(0, 0, 10, 10)) })));
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    FontOutputSpec spec = files.Spec(1000);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    FontEngineContext* context = files.context;
    for (const Case& c : cases) {
        context->m_outputShift = c.shift;
        // With no edges in the map, entry 0 of the scales and offsets serves the whole axis. These
        // values are written after the output spec is set, so they are the ones in force when the
        // points are read.
        context->m_mapCount[0] = context->m_mapCount[1] = 0;
        for (const fontengine::EdgeTables* table : { &context->m_xEdges, &context->m_yEdges }) {
            fontengine::At<int16_t>(context, table->scales)[0] = c.scale;
            fontengine::At<fontengine::Packed32>(context, table->offsets)[0].value = c.offset;
        }
        // A generic lambda, as the two readers below are different types.
        auto read = [&](auto reader) {
            std::vector<std::pair<int, int>> points;
            unsigned format;
            // The loop ends when no format byte is left or a point is refused. A refused point
            // therefore shows up as a list that is too short.
            for (uint32_t point; reader.Byte(&format) && reader.Point(format, &point);)
                points.emplace_back(fontengine::PointX(point), fontengine::PointY(point));
            return points;
        };
        const uint32_t size = uint32_t(c.points.size());
        EXPECT_EQ(read(fontengine::ProgramReader<fontengine::PointSpace::UprightLinear>(
                      context, c.points.data(), size, 0)),
            c.expected)
            << c.what;
        // The general upright reader has to agree with the linear one when the map holds no edges.
        EXPECT_EQ(read(fontengine::ProgramReader<fontengine::PointSpace::Upright>(
                      context, c.points.data(), size, 0)),
            c.expected)
            << c.what;
    }
}

TEST(GlyphProgram, CompoundComponentsTakeOffsetsAndScales)
{
    pfrbuild::CharDesc compound;
    compound.code = 66;
    // The begin call must carry this advance, not the 600 of the component.
    compound.advance = 1200;
    compound.components.push_back({ 65, 0, 0 });
    // The scales are fixed point with 4096 as 1.0, so x doubles and y is kept. The corner (100,
    // 50) lands at (600 + 100 * 2, 100 + 50) = (800, 150).
    compound.components.push_back({ 65, 600, 100, 8192, 4096 });
    Opened font({ Char(65, 600, SquareProgram(0, 0, 100, 50)), compound });
    int s = font.Bits();
    std::string calls = font.Run(66);
    EXPECT_EQ(calls,
        "begin " + std::to_string(1200 << s) + ",0; sub; outer " + Pt(0, 0, s) + "; line " + Pt(100, 0, s)
            + "; line " + Pt(100, 50, s) + "; line " + Pt(0, 50, s) + "; line " + Pt(0, 0, s)
            + "; end; endsub; sub; outer " + Pt(600, 100, s) + "; line " + Pt(800, 100, s) + "; line "
            + Pt(800, 150, s) + "; line " + Pt(600, 150, s) + "; line " + Pt(600, 100, s)
            + "; end; endsub; endchar");
}

// A hand-made compound glyph: component records after a 0x80 | count byte. The square of
// character 65 is the first program of the glyph section, so it lies at offset 0.
std::vector<uint8_t> CompoundOf(uint8_t squareSize, std::vector<std::vector<uint8_t>> components)
{
    std::vector<uint8_t> program { uint8_t(0x80 | components.size()) };
    for (auto& c : components) {
        program.insert(program.end(), c.begin(), c.end());
        // Each record ends with the size of the component's program in one byte and its 16-bit
        // offset in the glyph section, here 0. The size limits the component to 255 bytes.
        program.insert(program.end(), { squareSize, 0, 0 });
    }
    return program;
}

TEST(GlyphProgram, CompoundOffsetFormatZeroRepeatsThePreviousOffset)
{
    std::vector<uint8_t> square = SquareProgram(0, 0, 10, 10);
    uint8_t size = uint8_t(square.size());
    // First component: 16-bit offsets (300, 200); second: format 0 on both axes.
    std::vector<uint8_t> compound = CompoundOf(size, { { 0x05, 0x01, 0x2C, 0x00, 0xC8 }, { 0x00 } });
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, square), Char(66, 600, compound) })));
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error;
    files.Capture(66, 1000, &error);
    EXPECT_EQ(error, 0);
    // Both squares start at (300, 200): the repeated offset is neither reset to 0 nor added to the
    // first one. Format 0 takes no argument bytes, so the second record goes straight on to its
    // size.
    EXPECT_EQ(files.recorder.Joined(),
        "move 300 200; line 310 200; line 310 210; line 300 210; line 300 200; close; "
        "move 300 200; line 310 200; line 310 210; line 300 210; line 300 200; close");
}

TEST(GlyphProgram, NestedCompoundIsRefused)
{
    std::vector<uint8_t> square = SquareProgram(0, 0, 10, 10);
    // Character 66's component points at character 66's own compound program (behind the square).
    std::vector<uint8_t> compound { 0x81, 0x0F, 0x06, 0x00, uint8_t(square.size()) };
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, square), Char(66, 600, compound) })));
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error;
    // The component is the very compound that is being run, so following it would never end. The
    // engine has to report a read error instead.
    files.Capture(66, 1000, &error);
    EXPECT_EQ(error, FONT_ERR_READ);
}

TEST(GlyphProgram, MoreEdgesThanTheHeaderAllowsAreRefused)
{
    std::vector<uint8_t> file
        = pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, SquareProgram(0, 0, 100, 100, true)) }));
    // The limit is lowered in the finished file, so the square's edges now outnumber what the
    // header promises.
    file[39] = 1; // most x edges
    FontFiles files;
    files.files.push_back(file);
    // Opening still succeeds, as the edge count is checked when the glyph is run.
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error;
    files.Capture(65, 1000, &error);
    EXPECT_EQ(error, FONT_ERR_READ);
}

TEST(GlyphProgram, DamagedProgramsAreRefusedAfterBeginChar)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> program;
    } cases[] = {
        { "runs past its end", { 0x00, 0x5F, 0x11, 0x01 } },
        { "no end opcode", { 0x00, 0x5F, 0x1F } },
        { "x edge index beyond the edges", { 0x04, 0x11, 0x00, 0x10, 0x20, 0x5F, 0x25, 0x00 } },
        { "edge argument beyond the edges", { 0x04, 0x11, 0x00, 0x10, 0x20, 0x50, 0x07, 0x00 } },
        { "line before any move", { 0x00, 0x1F, 0x00 } },
    };
    // In the first program, 0x5F is a move that keeps both coordinates and 0x11 a line with an
    // absolute x, which needs two bytes where one is left. The programs that start with 0x04, 0x11
    // declare one edge on each axis, so the indices 5 and 7 are out of range.
    for (const Case& c : cases) {
        Opened font({ Char(65, 600, c.program), Char(66, 600, SquareProgram(0, 0, 100, 100, true)) });
        int error;
        std::string calls = font.Run(65, &error);
        EXPECT_EQ(error, FONT_ERR_READ) << c.what;
        // The begin call goes out before the damage is found, so a module has to cope with a
        // character that begins and gets no endchar.
        EXPECT_EQ(calls.rfind("begin", 0), 0u) << c.what;
        EXPECT_EQ(calls.find("endchar"), std::string::npos) << c.what;
    }
}

TEST(GlyphProgram, MissingCharacterGivesSevenAndLeavesThePen)
{
    Opened font({ Char(65, 600, SquareProgram(0, 0, 10, 10)) });
    RecordingModule::Install(font.files.context);
    // The pen is in 16.16 fixed point and starts away from zero, so a reset would be noticed as
    // well as an advance.
    int32_t x = 5 << 16, y = 7 << 16;
    EXPECT_EQ(FontEngineMakeChar(font.files.context, 66, &x, &y), FONT_ERR_NO_CHAR);
    EXPECT_EQ(x, 5 << 16);
    EXPECT_EQ(y, 7 << 16);
    // Unlike a damaged program, a missing character does not even reach the begin call.
    EXPECT_TRUE(RecordingModule::calls.empty());
    EXPECT_EQ(FontEngineMakeChar(font.files.context, 65, &x, &y), 0);
    // At one pixel per outline unit the advance of 600 is added to the old position: 5 + 600 = 605
    // pixels.
    EXPECT_EQ(x, (5 + 600) << 16);
}
