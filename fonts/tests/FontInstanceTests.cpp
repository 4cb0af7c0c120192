// Font instances: fonts chosen by name over all sources, their slots, ids and styles.
#include "fonts/tests/EngineFixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Fields other than the matrix diagonal are zero, and 0x10000 is 1.0 in 16.16 fixed point, so the
// matrix is the identity. The tests start from this style and change single fields.
FontStyle Filled()
{
    FontStyle style {};
    style.matrix[0] = style.matrix[3] = 0x10000;
    return style;
}

pfrbuild::PfrDesc Named(const std::string& name, std::vector<pfrbuild::CharDesc> chars)
{
    pfrbuild::PfrDesc desc = SimpleFont(std::move(chars));
    desc.physicals[0].name = name;
    return desc;
}

// Two sources that both carry a physical font named "Same": A and B in the first, A in the second.
FontFiles TwoSources()
{
    FontFiles files;
    // The three squares differ in width (100, 300 and 200), so the first line that a capture
    // records tells which source a character came from.
    files.files.push_back(pfrbuild::BuildPfr(Named("Same",
        { Char(65, 600, SquareProgram(0, 0, 100, 100)), Char(66, 600, SquareProgram(0, 0, 300, 300)) })));
    files.files.push_back(
        pfrbuild::BuildPfr(Named("Same", { Char(65, 600, SquareProgram(0, 0, 200, 200)) })));
    // Fatal assertions need a function that returns void, so a failed open is only reported here
    // and the files are still returned.
    EXPECT_EQ(files.Open(), 0);
    return files;
}

} // namespace

TEST(FontInstances, NameActsOverAllSourcesLastRegisteredFirst)
{
    FontFiles files = TwoSources();
    FontStyle style = Filled();
    uint16_t id = 0;
    // Each source brings one logical font. These take the numbers 0 and 1, so the first instance
    // gets the next one, 2.
    ASSERT_EQ(FontEngineCreateInstance(files.context, "Same", 1000, &style, &id), 0);
    EXPECT_EQ(id, 2); // the logical font count
    ASSERT_EQ(FontEngineSelectFont(files.context, id), 0);
    // Call 0 is the move to the corner and call 1 the line along the bottom edge, so its x is the
    // width of the square.
    files.Capture(65, 1000);
    EXPECT_EQ(files.recorder.calls[1], "line 200 0"); // from the second source
    files.Capture(66, 1000);
    EXPECT_EQ(files.recorder.calls[1], "line 300 0"); // only the first has it
    FontInfo info;
    uint16_t reference;
    ASSERT_EQ(FontEngineGetFontInfo(files.context, &reference, &info, nullptr), 0);
    EXPECT_EQ(info.charCount, 2); // the union of the codes
    EXPECT_STREQ(info.fontName, "Same");
    EXPECT_EQ(reference, 1); // reference 0 plus the first logical number of the second source

    std::vector<uint16_t> codes;
    auto collect = [](FontEngineContext*, uint16_t code, void* user) {
        static_cast<FontFiles*>(user)->recorder.calls.push_back(std::to_string(code));
        return 0;
    };
    // The callback appends to the same list as the captures, so their calls have to go first.
    files.recorder.calls.clear();
    ASSERT_EQ(FontEngineEnumChars(files.context, collect), 0);
    // Code 65 is in both sources but is reported once.
    EXPECT_EQ(files.recorder.calls, (std::vector<std::string> { "65", "66" }));
}

TEST(FontInstances, UnknownNameGivesTwelve)
{
    FontFiles files = TwoSources();
    FontStyle style = Filled();
    uint16_t id;
    EXPECT_EQ(FontEngineCreateInstance(files.context, "Other", 1000, &style, &id), FONT_ERR_NAME);
    // A refused name must not use up a slot.
    EXPECT_EQ(FontEngineInstanceCount(files.context), 0);
}

TEST(FontInstances, ThirtyTwoLiveAtMost)
{
    FontFiles files = TwoSources();
    FontStyle style = Filled();
    std::vector<uint16_t> ids;
    for (int i = 0; i < 32; ++i) {
        uint16_t id;
        // The sizes run from 100 to 131, so no two requests are alike.
        ASSERT_EQ(FontEngineCreateInstance(files.context, "Same", uint16_t(100 + i), &style, &id), 0) << i;
        ids.push_back(id);
    }
    EXPECT_EQ(FontEngineInstanceCount(files.context), 32);
    uint16_t id;
    EXPECT_EQ(FontEngineCreateInstance(files.context, "Same", 1000, &style, &id), FONT_ERR_INSTANCES);
    // The deletion frees one of the 32 slots, so the request that was just refused can succeed
    // below. The old id has to be refused as soon as its instance is gone, even before the slot is
    // filled again.
    ASSERT_EQ(FontEngineDeleteInstance(files.context, ids[5]), 0);
    EXPECT_EQ(FontEngineSelectFont(files.context, ids[5]), FONT_ERR_FONT_NUMBER);
    ASSERT_EQ(FontEngineCreateInstance(files.context, "Same", 1000, &style, &id), 0);
    EXPECT_EQ(FontEngineInstanceCount(files.context), 32);
    EXPECT_EQ(FontEngineSelectFont(files.context, id), 0);
}

TEST(FontInstances, DeletingRequiresALiveInstanceId)
{
    FontFiles files = TwoSources();
    FontStyle style = Filled();
    uint16_t id;
    ASSERT_EQ(FontEngineCreateInstance(files.context, "Same", 1000, &style, &id), 0);
    EXPECT_EQ(FontEngineDeleteInstance(files.context, 1), FONT_ERR_FONT_NUMBER); // a logical font
    EXPECT_EQ(FontEngineDeleteInstance(files.context, 0xFFFF), FONT_ERR_FONT_NUMBER);
    // The live id is 2, so this asks for 35, which was never handed out. Hitting a slot in use is
    // not enough: the whole number has to match.
    EXPECT_EQ(FontEngineDeleteInstance(files.context, uint16_t(id + 33)), FONT_ERR_FONT_NUMBER); // same slot
    // Selecting the instance first makes the deletion hit the current font. The info call with
    // three null outputs then serves purely as a probe for a selection.
    ASSERT_EQ(FontEngineSelectFont(files.context, id), 0);
    ASSERT_EQ(FontEngineDeleteInstance(files.context, id), 0);
    // The deleted instance was selected: no font is selected any more.
    EXPECT_EQ(FontEngineGetFontInfo(files.context, nullptr, nullptr, nullptr), FONT_ERR_CONTEXT);
    EXPECT_EQ(FontEngineDeleteInstance(files.context, id), FONT_ERR_FONT_NUMBER);
}

TEST(FontInstances, StylesAreCheckedAndConvertedToOutlineUnits)
{
    FontFiles files = TwoSources();
    FontStyle style = Filled();
    uint16_t id;
    style.styleKind = 3;
    EXPECT_EQ(FontEngineCreateInstance(files.context, "Same", 1000, &style, &id), FONT_ERR_STYLE);
    // With a valid kind, the join of 3 is what the next call has to refuse.
    style.styleKind = FONT_STYLE_STROKED;
    style.lineJoin = 3;
    EXPECT_EQ(FontEngineCreateInstance(files.context, "Same", 1000, &style, &id), FONT_ERR_JOIN);
    EXPECT_EQ(FontEngineInstanceCount(files.context), 0);
    style.lineJoin = 0;
    style.thickness = 40;
    style.miterLimit = 0x100; // raised to 1.0
    ASSERT_EQ(FontEngineCreateInstance(files.context, "Same", 2000, &style, &id), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, id), 0);
    FontStyle out;
    ASSERT_EQ(FontEngineGetFontInfo(files.context, nullptr, nullptr, &out), 0);
    EXPECT_EQ(out.thickness, 20); // 40 units of a 2000-unit em in a 1000-unit font
    EXPECT_EQ(out.miterLimit, 0x10000);
    style.styleKind = FONT_STYLE_EMBOLDENED;
    // Converting the thickness divides by the requested size (above, 40 * 1000 / 2000), so a size
    // of 0 is refused, and with the style's error.
    EXPECT_EQ(FontEngineCreateInstance(files.context, "Same", 0, &style, &id), FONT_ERR_STYLE);
}

TEST(FontInstances, BoxWidensOverFontsOfOtherResolutions)
{
    pfrbuild::PfrDesc first = Named("Same", { Char(65, 600, SquareProgram(0, 0, 100, 100)) });
    pfrbuild::PfrDesc second = Named("Same", { Char(66, 600, SquareProgram(0, 0, 100, 100)) });
    second.physicals[0].outlineResolution = second.physicals[0].metricsResolution = 2000;
    // Index 0 of the box is the least x and index 3 the greatest y. Both are set beyond the first
    // source's box after scaling, so they must survive the merge.
    second.physicals[0].box[0] = -1000;
    second.physicals[0].box[3] = 4000;
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(first));
    files.files.push_back(pfrbuild::BuildPfr(second));
    ASSERT_EQ(files.Open(), 0);
    FontStyle style = Filled();
    uint16_t id;
    ASSERT_EQ(FontEngineCreateInstance(files.context, "Same", 1000, &style, &id), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, id), 0);
    FontInfo info;
    ASSERT_EQ(FontEngineGetFontInfo(files.context, nullptr, &info, nullptr), 0);
    // The first font in chain order is the second source's (2000 units); the first source's box
    // (0, 0, 1000, 1000) scales by 2 and widens it.
    EXPECT_EQ(info.outlineResolution, 2000);
    // The least x and the greatest y are the second source's own; the greatest x is the first
    // source's 1000 times 2.
    EXPECT_EQ(info.xMin, -1000);
    EXPECT_EQ(info.xMax, 2000);
    EXPECT_EQ(info.yMax, 4000);
    // Characters of the other resolution render at the instance's size.
    files.Capture(65, 1000);
    EXPECT_EQ(files.recorder.calls[1], "line 100 0");
    files.Capture(66, 1000);
    EXPECT_EQ(files.recorder.calls[1], "line 50 0");
}
