// Fonts written from text descriptions open and render as described.
#include "fonts/tests/EngineFixture.h"
#include "tools/pfrbuild/PfrDescription.h"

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
    std::istringstream text("version 3\nphysical A\nglyph 65 600\nline x 0\n");
    try {
        pfrbuild::ParseDescription(text);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "line 4: number expected");
    }
}
