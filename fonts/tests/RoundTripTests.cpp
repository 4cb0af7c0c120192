// A TrueType font's outlines written as PFR by the builder and captured back by the engine at
// 2048 units per em give the original outlines (quadratic segments as their cubic equivalents),
// composite glyphs as compound glyphs.
#include "fonts/tests/EngineFixture.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace enginetest;

namespace {

const char* const TrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// State handed to the FreeType callbacks through their user pointer. The current point is kept
// because a conic callback gets its control and end points but not its start.
struct Expected {
    std::vector<std::string> calls;
    long x = 0, y = 0;
    void Add(std::string s) { calls.push_back(std::move(s)); }
};

std::string P(long x, long y)
{
    return std::to_string(x) + " " + std::to_string(y);
}
// The point two thirds of the way between two coordinates, rounded to the nearest unit: from 0
// toward 100 gives 67. This is where a quadratic's control point places each control point of the
// equal cubic.
long Third(long from, long toward)
{
    return std::lround(double(from) + 2.0 * double(toward - from) / 3.0);
}

// FreeType has no callback for the end of a contour, so a move closes the contour before it. The
// last contour has no move after it and is closed by the test itself.
int MoveTo(const FT_Vector* to, void* user)
{
    auto* e = static_cast<Expected*>(user);
    if (!e->calls.empty())
        e->Add("close");
    e->Add("move " + P(to->x, to->y));
    e->x = to->x, e->y = to->y;
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    auto* e = static_cast<Expected*>(user);
    e->Add("line " + P(to->x, to->y));
    e->x = to->x, e->y = to->y;
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    auto* e = static_cast<Expected*>(user);
    // A quadratic from 0,0 by 30,60 to 60,0 becomes "curve 20 40 40 40 60 0": each cubic control
    // point lies two thirds of the way from its own end toward the shared control point.
    e->Add("curve " + P(Third(e->x, c->x), Third(e->y, c->y)) + " "
        + P(Third(to->x, c->x), Third(to->y, c->y)) + " " + P(to->x, to->y));
    e->x = to->x, e->y = to->y;
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* e = static_cast<Expected*>(user);
    e->Add("curve " + P(c1->x, c1->y) + " " + P(c2->x, c2->y) + " " + P(to->x, to->y));
    e->x = to->x, e->y = to->y;
    return 0;
}

// Calls alike but for numbers one apart: a compound's component glyph is decomposed where it
// stands, and TrueType's implied on-curve points are rounded toward zero.
bool SameWithinOne(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        std::istringstream sa(a[i]), sb(b[i]);
        std::string wa, wb;
        while (sa >> wa) {
            if (!(sb >> wb))
                return false;
            if (wa != wb
                && (!std::isdigit(uint8_t(wa.back())) || std::abs(std::stol(wa) - std::stol(wb)) > 1))
                return false;
        }
        // Words left over in the second call make the two differ, as missing ones do above.
        if (sb >> wb)
            return false;
    }
    return true;
}

} // namespace

TEST(RoundTrip, TrueTypeOutlinesComeBackAt2048UnitsPerEm)
{
    if (!std::filesystem::exists(TrueTypeFont))
        GTEST_SKIP() << "no " << TrueTypeFont;
    pfrbuild::PfrDesc desc;
    desc.physicals.push_back(pfrbuild::ImportTrueType(TrueTypeFont, 32, 255, "DejaVu", true));
    desc.logicals.push_back({});
    ASSERT_EQ(desc.physicals[0].outlineResolution, 2048);
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(desc));
    ASSERT_EQ(files.Open(), 0);
    FontStyle style {};
    // Identity in 16.16 fixed point. With an instance size of 2048 and an outline resolution of
    // 2048, a font unit comes back as one output unit, so the strings can be compared without
    // scaling.
    style.matrix[0] = style.matrix[3] = 0x10000;
    uint16_t id;
    ASSERT_EQ(FontEngineCreateInstance(files.context, "DejaVu", 2048, &style, &id), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, id), 0);
    files.recorder.orientation = 1; // TrueType contours run the other way

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, TrueTypeFont, 0, &face), 0);
    FT_Outline_Funcs funcs {};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    int compared = 0, compounds = 0;
    for (const pfrbuild::CharDesc& c : desc.physicals[0].chars) {
        // Unscaled loading keeps FreeType's points and advance in font units, the same units as
        // the capture.
        ASSERT_EQ(
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c.code), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        Expected expected;
        ASSERT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &expected), 0);
        // A glyph with no outline, such as the space, must stay without calls, so the close is
        // added just when something was drawn.
        if (!expected.calls.empty())
            expected.Add("close");
        int error;
        std::vector<std::string> captured = files.Capture(c.code, 2048, &error);
        ASSERT_EQ(error, 0) << c.code;
        // The builder's stems come first; the outline follows them.
        std::erase_if(captured, [](const std::string& call) { return call.find("stem ") == 1; });
        if (c.components.empty())
            EXPECT_EQ(captured, expected.calls) << "character " << c.code;
        else
            EXPECT_TRUE(SameWithinOne(captured, expected.calls)) << "character " << c.code;
        int32_t x = 0, y = 0;
        ASSERT_EQ(FontEngineGetEscapement(files.context, c.code, &x, &y), 0);
        // The escapement is 16.16 fixed point: an advance of 1000 units is expected as 65536000.
        EXPECT_EQ(x, int32_t(face->glyph->advance.x) << 16) << c.code;
        ++compared;
        compounds += !c.components.empty();
    }
    // The lower bounds keep the test from passing when the import yields few characters or no
    // composites.
    EXPECT_GT(compared, 180);
    EXPECT_GT(compounds, 40); // the accented letters
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
