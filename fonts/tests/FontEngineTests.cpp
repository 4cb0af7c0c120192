// The engine's public operations: state checks, output specs, strings, escapements, information.
#include "fonts/EngineContext.h"
#include "fonts/tests/EngineFixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Opens one built font and leaves it with no font selected and no spec set. The check is an EXPECT
// because a fatal ASSERT cannot be used in a function that returns a value.
FontFiles Opened(pfrbuild::PfrDesc desc)
{
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(desc));
    EXPECT_EQ(files.Open(), 0);
    return files;
}

// The advances 100, 600 and 650 are in a 1000 unit em and are what the pen sums in the tests below
// are made of. Code 67 is absent on purpose of the missing character test.
pfrbuild::PfrDesc ThreeChars()
{
    return SimpleFont({ Char(0, 100, { 0x00, 0x00 }), Char(65, 600, SquareProgram(0, 0, 500, 700)),
        Char(66, 650, SquareProgram(0, 0, 550, 700)) });
}

FontOutputSpec BlackSpec(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    FontOutputSpec spec {};
    spec.mode = FONT_MODE_BLACK;
    // With 20 pixels per em, A advances 600 * 20 / 1000 = 12 pixels and B 13. The callbacks stay
    // null from the value initialization.
    spec.matrix[0] = spec.matrix[3] = 20 << 16;
    spec.clip = { x0, y0, x1, y1 };
    return spec;
}

} // namespace

TEST(FontEngine, OperationsCheckTheStateFirst)
{
    FontFiles files = Opened(ThreeChars());
    FontEngineContext* context = files.context;
    int32_t x = 0, y = 0, box4[4];
    int16_t box6[6];
    FontStyle style {};
    FontOutputSpec spec = files.Spec(1000);
    // These operations need a selected font but no spec, so they must keep failing when only a
    // spec has been set.
    auto allNeedingAFont = [&]() {
        EXPECT_EQ(FontEngineGetFontInfo(context, nullptr, nullptr, nullptr), FONT_ERR_CONTEXT);
        EXPECT_EQ(FontEngineEnumChars(context, [](FontEngineContext*, uint16_t, void*) { return 0; }),
            FONT_ERR_CONTEXT);
        EXPECT_EQ(FontEngineGetCharOutlineBox(context, 65, box6), FONT_ERR_CONTEXT);
        EXPECT_EQ(FontEngineSetStyle(context, &style), FONT_ERR_CONTEXT);
    };
    // These operations need both a font and a spec; the test runs them with each half missing in
    // turn.
    auto allRendering = [&]() {
        EXPECT_EQ(FontEngineMakeChar(context, 65, &x, &y), FONT_ERR_CONTEXT);
        EXPECT_EQ(FontEngineGetEscapement(context, 65, &x, &y), FONT_ERR_CONTEXT);
        EXPECT_EQ(FontEngineMakeString(context, 0, 1, "A", &x, &y), FONT_ERR_CONTEXT);
        EXPECT_EQ(FontEngineGetStringEscapement(context, 0, 1, "A", &x, &y), FONT_ERR_CONTEXT);
        EXPECT_EQ(FontEngineTransformVector(context, 0, 0, &x, &y), FONT_ERR_CONTEXT);
        EXPECT_EQ(FontEngineGetCharBitmapBox(context, 65, box4), FONT_ERR_CONTEXT);
    };
    // Neither font nor spec.
    allNeedingAFont();
    allRendering();
    // A spec but no font.
    ASSERT_EQ(FontEngineSetOutputSpec(context, &spec), 0);
    allNeedingAFont();
    allRendering();
    // Both.
    ASSERT_EQ(FontEngineSelectFont(context, 0), 0);
    EXPECT_EQ(FontEngineMakeChar(context, 65, &x, &y), 0);
    // Selecting a source clears the font.
    ASSERT_EQ(FontEngineSelectSource(context, 0), 0);
    allRendering();
    ASSERT_EQ(FontEngineSelectFont(context, 0), 0);
    EXPECT_EQ(FontEngineMakeChar(context, 65, &x, &y), 0);
    EXPECT_EQ(FontEngineClose(context), 0);

    // A context that is not valid.
    std::vector<uint8_t> zeros(2048, 0);
    auto* invalid = reinterpret_cast<FontEngineContext*>(zeros.data());
    EXPECT_EQ(FontEngineClose(invalid), FONT_ERR_CONTEXT);
    EXPECT_EQ(FontEngineSelectFont(invalid, 0), FONT_ERR_CONTEXT);
    EXPECT_EQ(FontEngineSetOutputSpec(invalid, &spec), FONT_ERR_CONTEXT);
    // The two count functions have no error to return, so an invalid context counts as 0.
    EXPECT_EQ(FontEngineFontCount(invalid), 0);
    EXPECT_EQ(FontEngineInstanceCount(invalid), 0);
    EXPECT_EQ(FontEngineSelectSource(invalid, 0), FONT_ERR_CONTEXT);
    EXPECT_EQ(FontEngineClose(nullptr), FONT_ERR_CONTEXT);
}

TEST(FontEngine, OutputSpecModes)
{
    FontFiles files = Opened(ThreeChars());
    FontOutputSpec spec = files.Spec(1000);
    // Each row gives the mode and gray bits asked for, the expected result, and the mode the
    // context then holds. Mode 4 with 1 bit is accepted but put in force as mode 1, while 0 and 9
    // bits are refused. Modes 1 and 2 accept 0 bits, since the bit count matters to mode 4 alone.
    // The last column is not looked at for rows that fail.
    struct Case {
        uint16_t mode, bits;
        int expected;
        uint16_t modeInForce;
    } cases[]
        = { { 2, 0, 0, 2 }, { 1, 0, 0, 1 }, { 4, 1, 0, 1 }, { 4, 4, 0, 4 }, { 4, 0, FONT_ERR_GRAY_BITS, 0 },
              { 4, 9, FONT_ERR_GRAY_BITS, 0 }, { 3, 0, FONT_ERR_MODE, 0 }, { 0, 0, FONT_ERR_MODE, 0 } };
    for (const Case& c : cases) {
        spec.mode = c.mode;
        spec.grayBits = c.bits;
        EXPECT_EQ(FontEngineSetOutputSpec(files.context, &spec), c.expected) << c.mode << "/" << c.bits;
        if (!c.expected) {
            EXPECT_EQ(files.context->m_spec.mode, c.modeInForce);
        }
    }
}

TEST(FontEngine, StringsOfEightAndSixteenBitCodes)
{
    FontFiles files = Opened(ThreeChars());
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    FontOutputSpec spec = files.Spec(1000);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    const uint8_t narrow[] = { 65, 66, 0, 65 };
    int32_t x = 0, y = 0;
    // A count of 0 means the string ends at its first 0 code, so the final 65 is not reached and
    // the pen moves 600 + 650.
    ASSERT_EQ(FontEngineMakeString(files.context, 0, 0, narrow, &x, &y), 0);
    EXPECT_EQ(x, (600 + 650) << 16); // stops at the 0 code
    // The pen is read as well as written, so it goes back to 0 before each new sum.
    x = 0;
    ASSERT_EQ(FontEngineMakeString(files.context, 0, 3, narrow, &x, &y), 0);
    EXPECT_EQ(x, (600 + 650 + 100) << 16); // the 0 code is a character
    // Code 67 is not in the font. It comes last so that the pen shows the two advances made before
    // the error.
    const uint16_t wide[] = { 66, 65, 67 };
    x = 0;
    EXPECT_EQ(
        FontEngineGetStringEscapement(files.context, FONT_STRING_WIDE, 3, wide, &x, &y), FONT_ERR_NO_CHAR);
    EXPECT_EQ(x, (650 + 600) << 16); // the first error stops the string
}

TEST(FontEngine, PenPositionsWrapInThirtyTwoBits)
{
    FontFiles files = Opened(ThreeChars());
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    // At 30000 units per em the advance of 600 becomes 18000, which still fits 16.16 by itself;
    // only adding it to a pen near the top of the range overflows.
    FontOutputSpec spec = files.Spec(30000);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    int32_t x = INT32_MAX - 100, y = 0;
    ASSERT_EQ(FontEngineGetEscapement(files.context, 65, &x, &y), 0);
    // The expected value is added in unsigned arithmetic, where wrapping is defined, and then
    // converted back: the sum 3327131547 becomes -967835749.
    EXPECT_EQ(x, int32_t(uint32_t(INT32_MAX - 100) + (uint32_t(18000) << 16)));
}

TEST(FontEngine, StringRoundingFlags)
{
    FontFiles files = Opened(ThreeChars());
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    // 10 units per em: each A advances 6 units, each B 6.5.
    FontOutputSpec spec = files.Spec(10);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    // Three B's are used because their half units tell rounding after each character from rounding
    // once: the total 19.5 would round to 20, while rounding at each step reaches 21.
    const uint8_t text[] = { 66, 66, 66 };
    int32_t x = 0, y = 0;
    ASSERT_EQ(FontEngineGetStringEscapement(files.context, 0, 3, text, &x, &y), 0);
    EXPECT_EQ(x, 0x138000); // 19.5
    x = 0;
    ASSERT_EQ(FontEngineGetStringEscapement(files.context, FONT_STRING_ROUND_X, 3, text, &x, &y), 0);
    EXPECT_EQ(x, 21 << 16); // 6.5 -> 7, 13.5 -> 14, 20.5 -> 21
}

TEST(FontEngine, FontInfoWidensForStyles)
{
    pfrbuild::PfrDesc desc = ThreeChars();
    desc.physicals[0].blues = { -10, 0, 700, 710 };
    desc.physicals[0].verticalStem = 80;
    desc.physicals[0].horizontalStem = 60;
    desc.physicals[0].aux = { 0, 6, 0, 1, 'A', 0 };
    // The second logical font is a copy of the first, so both use the same physical font and the
    // differences seen below come from the style alone.
    desc.logicals.push_back(desc.logicals[0]);
    desc.logicals[1].styleKind = 2;
    desc.logicals[1].thickness = 30;
    FontFiles files = Opened(desc);
    // The unstyled font comes first and must report the physical values unchanged, with xMax 1000
    // taken from the box SimpleFont sets.
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    FontInfo info;
    FontStyle style;
    ASSERT_EQ(FontEngineGetFontInfo(files.context, nullptr, &info, &style), 0);
    EXPECT_EQ(info.outlineResolution, 1000);
    EXPECT_EQ(info.charCount, 3);
    EXPECT_EQ(info.verticalStem, 80);
    EXPECT_EQ(std::vector<int16_t>(info.blueValues, info.blueValues + info.blueValueCount),
        (std::vector<int16_t> { -10, 0, 700, 710 }));
    EXPECT_EQ(std::vector<uint8_t>(info.auxData, info.auxData + info.auxSize), desc.physicals[0].aux);
    EXPECT_EQ(info.xMax, 1000);
    EXPECT_EQ(style.matrix[0], 0x10000);

    ASSERT_EQ(FontEngineSelectFont(files.context, 1), 0);
    ASSERT_EQ(FontEngineGetFontInfo(files.context, nullptr, &info, &style), 0);
    EXPECT_EQ(style.styleKind, FONT_STYLE_EMBOLDENED);
    // Emboldening adds the whole thickness to each stem: 80 + 30 and 60 + 30.
    EXPECT_EQ(info.verticalStem, 110);
    EXPECT_EQ(info.horizontalStem, 90);
    // The box grows on each side by 2.5 times the thickness, written in fixed point as (4 + 1) /
    // 2. For 30 that is exactly 75, so the added 0x1FFFF, which rounds fractions up, changes
    // nothing here. The box becomes -75 at the left and 1075 at the top.
    int d = (30 * (0x40000 + 0x10000) + 0x1FFFF) >> 17; // 75
    EXPECT_EQ(info.xMin, -d);
    EXPECT_EQ(info.yMax, 1000 + d);
    // The lower pair of blue values stays at -10 and 0, while the upper pair moves up by the
    // thickness to 730 and 740.
    EXPECT_EQ(std::vector<int16_t>(info.blueValues, info.blueValues + info.blueValueCount),
        (std::vector<int16_t> { -10, 0, 730, 740 }));
}

TEST(FontEngine, EnumerationAscendsAndStops)
{
    FontFiles files = Opened(ThreeChars());
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    // The callback receives the engine's user value, which is the FontFiles given to Open. It
    // returns nonzero at 65, after recording it, so 65 is in the list and 66 is not visited.
    auto record = [](FontEngineContext*, uint16_t code, void* user) {
        auto* f = static_cast<FontFiles*>(user);
        f->recorder.calls.push_back(std::to_string(code));
        return code == 65 ? 1 : 0;
    };
    EXPECT_EQ(FontEngineEnumChars(files.context, record), FONT_ERR_STOPPED);
    EXPECT_EQ(files.recorder.calls, (std::vector<std::string> { "0", "65" }));
}

TEST(FontEngine, TransformVectorAndBitmapBox)
{
    FontFiles files = Opened(ThreeChars());
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    // 2000 output units over a resolution of 1000 double every coordinate.
    FontOutputSpec spec = files.Spec(2000);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    int32_t x, y;
    // The input is (1.0, 0.5) in 16.16, so doubling gives (2.0, 1.0).
    ASSERT_EQ(FontEngineTransformVector(files.context, 0x10000, 0x8000, &x, &y), 0);
    EXPECT_EQ(x, 2 << 16);
    EXPECT_EQ(y, 1 << 16);
    int32_t box[4];
    ASSERT_EQ(FontEngineGetCharBitmapBox(files.context, 66, box), 0);
    // B spans 550 by 700 units, doubled to 1100 by 1400, and the box comes back in 16.16.
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t> { 0, 0, 1100 << 16, 1400 << 16 }));
    // The spec in force is wired again: outlines still come out.
    files.recorder.calls.clear();
    x = y = 0;
    ASSERT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    // One move, four lines and one close: the square's program draws its last side back to the
    // start explicitly.
    EXPECT_EQ(files.recorder.calls.size(), 6u);
}

TEST(FontEngine, SetStyleChecksKindAndJoin)
{
    FontFiles files = Opened(ThreeChars());
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    FontStyle style {};
    style.matrix[0] = style.matrix[3] = 0x10000;
    // An unknown kind is refused first; the join is then tested with a valid kind, so each error
    // has one cause.
    style.styleKind = 3;
    EXPECT_EQ(FontEngineSetStyle(files.context, &style), FONT_ERR_STYLE);
    style.styleKind = FONT_STYLE_STROKED;
    style.lineJoin = 3;
    EXPECT_EQ(FontEngineSetStyle(files.context, &style), FONT_ERR_JOIN);
    style.lineJoin = 1;
    style.thickness = 20;
    EXPECT_EQ(FontEngineSetStyle(files.context, &style), 0);
    // Capture sets a new spec after the style, so the count below also shows that the style
    // outlasts a change of spec.
    files.Capture(65, 1000);
    // Bevel joins: the outer contour takes two points per corner, the inner one a point each.
    EXPECT_EQ(files.recorder.calls.size(), 16u);
}

TEST(FontEngine, BitmapModesClipAndRender)
{
    FontFiles files = Opened(ThreeChars());
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    FontOutputSpec spec = BlackSpec(0, 0, 100, 100);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    // A line of text below the clip rectangle is skipped without moving the pen.
    int32_t x = 10 << 16, y = -200 << 16;
    // The skip is reported as success, so only the unchanged pen shows that nothing was done.
    EXPECT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    EXPECT_EQ(x, 10 << 16);
    EXPECT_EQ(FontEngineMakeString(files.context, 0, 0, "AB", &x, &y), 0);
    EXPECT_EQ(x, 10 << 16);
    // A character wholly right of it is only measured: the pen advances by 12 pixels.
    x = 500 << 16;
    y = 10 << 16;
    EXPECT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    EXPECT_EQ(x, 512 << 16);
    // A visible one is drawn (into no callbacks) and advances the pen.
    x = 10 << 16;
    EXPECT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    // The pen goes from 10 to 22, the same 12 pixels as for the character that was only measured.
    EXPECT_EQ(x, 22 << 16);
    // Escapements need no module.
    EXPECT_EQ(FontEngineGetEscapement(files.context, 66, &x, &y), 0);
    // B adds 650 * 20 / 1000 = 13 pixels to the 22 left by the call before.
    EXPECT_EQ(x, 35 << 16);
}

TEST(FontEngine, ZeroClipRectangleClipsNothing)
{
    FontFiles files = Opened(ThreeChars());
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    FontOutputSpec spec = BlackSpec(0, 0, 0, 0);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    // An all-zero rectangle means no clipping, not an empty area, so the limits open to the widest
    // symmetric 32-bit range.
    EXPECT_EQ(files.context->m_clipLimits[0], -2147483647);
    EXPECT_EQ(files.context->m_clipLimits[1], 2147483647);
}

TEST(FontEngine, StartBuildsTheCacheOnlyInALargeEnoughBuffer)
{
    std::vector<uint8_t> buffer(30000);
    // The reference starts non-null so that the null after the first call proves the engine wrote
    // it.
    void* reference = &buffer;
    // A buffer one byte short of 580 is not an error: the call returns 0 and leaves no cache. The
    // size argument decides this, not the vector's real length.
    EXPECT_EQ(FontEngineStart(&reference, buffer.data(), 579), 0);
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(FontEngineStart(&reference, buffer.data(), 580), 0);
    EXPECT_EQ(reference, buffer.data());
    // An engine opened over the cache works the same.
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(ThreeChars()));
    std::vector<FontSource> sources(1);
    sources[0].kind = FONT_SOURCE_MEMORY;
    sources[0].data = files.files[0].data();
    std::vector<uint8_t> block(100000);
    // This grant reports the full size whatever the block holds, so the 100000 bytes above have to
    // cover it. The user value is the block itself, not a FontFiles, so the fixture's callbacks
    // cannot be used with this context.
    auto grant = [](uint32_t, uint32_t, uint32_t full, uint32_t* granted, void* user) -> void* {
        *granted = full;
        return static_cast<std::vector<uint8_t>*>(user)->data();
    };
    FontEngineContext* context = nullptr;
    // The cache reference takes the place of the null that FontFiles::Open passes.
    ASSERT_EQ(FontEngineOpen(&context, reference, 0, 1, sources.data(), grant, &block), 0);
    EXPECT_EQ(FontEngineFontCount(context), 1);
}
