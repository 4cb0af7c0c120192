// Glyph programs run into the outline module: recorded calls for small programs.
#include "fonts/tests/EngineFixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

FontFiles OpenWith(std::vector<pfrbuild::CharDesc> chars, uint16_t resolution = 1000)
{
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont(std::move(chars), resolution)));
    EXPECT_EQ(files.Open(), 0);
    EXPECT_EQ(FontEngineSelectFont(files.context, 0), 0);
    return files;
}

} // namespace

TEST(GlyphProgram, SquareIsHandedOverAtOneUnitPerOutlineUnit)
{
    FontFiles files = OpenWith({ Char(65, 600, SquareProgram(100, 0, 500, 700)) });
    int error = -1;
    auto calls = files.Capture(65, 1000, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(
        files.recorder.Joined(), "move 100 0; line 100 700; line 500 700; line 500 0; line 100 0; close");
}
