// Fonts written from text descriptions open and render as described.
#include "fonts/tests/EngineFixture.h"
#include "tools/pfrbuild/PfrDescription.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sstream>

using namespace enginetest;

TEST(PfrDescription, DescribedFontRendersAsWritten)
{
    std::istringstream text(R"(
        version 3
        physical Shapes resolution 1000 box 0 -200 1000 800
        stems 80 70
        glyph 65 600          # a stem
        xedges 100 180
        outer 100 0
        line 180 0
        line 180 700
        line 100 700
        compound 66 1200
        component 65
        component 65 600 0
        logical Shapes
        logical Shapes bold 30
    )");
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(pfrbuild::ParseDescription(text)));
    ASSERT_EQ(files.Open(), 0);
    EXPECT_EQ(FontEngineFontCount(files.context), 2);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    files.Capture(65, 1000);
    EXPECT_EQ(files.recorder.Joined(),
        "vstem 100 180; move 100 0; line 180 0; line 180 700; line 100 700; line 100 0; close");
    files.Capture(66, 1000);
    // Each component reports its own stems.
    ASSERT_EQ(files.recorder.calls.size(), 14u);
    EXPECT_EQ(files.recorder.calls[7], "vstem 700 780");
    EXPECT_EQ(files.recorder.calls[8], "move 700 0");
}

TEST(PfrDescription, MistakesNameTheirLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        { "version 3\nphysical A\nglyph 65 600\nline x 0\n", "line 4: number expected" },
        { "version 3\nphysical A\nglyph 65 600\nline 0\n", "line 4: number expected" },
        // A number is the whole word, inside the range of its field.
        { "version 60d\n", "line 1: a number from 0 to 4 expected, not 60d" },
        { "version 5\n", "line 1: a number from 0 to 4 expected, not 5" },
        { "version 3\nphysical A resolution 0\n", "line 2: a number from 1 to 65535 expected, not 0" },
        { "version 3\nphysical A\nglyph 70000 600\n",
            "line 3: a number from 0 to 65535 expected, not 70000" },
        { "version 3\nphysical A\nglyph 65 600\nouter 1 40000\n",
            "line 4: a number from -32768 to 32767 expected, not 40000" },
        { "version 3\nphysical A\nblues 0 10x\n", "line 3: a number from -32768 to 32767 expected, not 10x" },
        { "version 3\nphysical A\nfuzz 256\n", "line 3: a number from 0 to 255 expected, not 256" },
        { "version 3\nphysical A\nglyph 65 600\ncurve 1 2 3 4 5 6 8\n",
            "line 4: a number from 0 to 7 expected, not 8" },
        { "version 3\nphysical A\nlogical A join 4\n", "line 3: a number from 0 to 3 expected, not 4" },
        // Words after a command's values.
        { "version 3 4\n", "line 1: unexpected 4" },
        { "version 3\nphysical A\nstems 80 70 60\n", "line 3: unexpected 60" },
        { "version 3\nphysical A\nglyph 65 600\nline 1 2 3\n", "line 4: unexpected 3" },
        { "version 3\nphysical A\nlogical A\n", "line 3: physical font A has no glyphs" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream text(c.text);
        try {
            pfrbuild::ParseDescription(text);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

// FreeType takes a font whose glyph programs all start at the section's first byte for a font of
// bitmaps only; a font of one glyph is an outline font all the same.
TEST(PfrDescription, FontOfOneGlyphOpensInFreeType)
{
    std::istringstream text(R"(
        version 3
        physical One resolution 1000 box 0 -200 1000 800
        glyph 65 600
        outer 100 0
        line 180 0
        line 180 700
        line 100 700
        logical One
    )");
    const std::vector<uint8_t> bytes = pfrbuild::BuildPfr(pfrbuild::ParseDescription(text));
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    if (face) {
        EXPECT_TRUE(FT_IS_SCALABLE(face));
        EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 65), FT_LOAD_NO_SCALE), 0);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// Behind a font of strikes only, the one character of the next font has its glyph program at the
// section's first byte, offset 0 of its character record. FreeType refuses such a font; the layout
// allows it, and the engine draws the character from that program.
TEST(PfrDescription, ProgramAtTheSectionsFirstByteBehindAFontOfStrikes)
{
    std::istringstream text(R"(
        version 3
        physical Strikes resolution 1000 box 0 -200 1000 800
        strike 12 12
        bitmap 65 0 0
        row X
        physical Plain resolution 1000 box 0 -200 1000 800
        glyph 65 600
        outer 100 0
        line 500 0
        line 500 700
        line 100 0
        logical Plain
    )");
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(pfrbuild::ParseDescription(text)));
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    files.Capture(65, 1000);
    EXPECT_EQ(files.recorder.Joined(), "move 100 0; line 500 0; line 500 700; line 100 0; close");
}
