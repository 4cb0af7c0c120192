// FreeType's PFR driver as an independent reader of the fonts the builder writes (from real
// TrueType fonts and from descriptions, at build time): it loads every glyph, its unhinted outline
// is the engine's captured outline point for point, and the TrueType file the writer makes from the
// font matches both.
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/PfrOracle.h"
#include "fonts/tests/TrueTypeCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

using namespace enginetest;

namespace {

std::vector<std::filesystem::path> Fixtures()
{
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(PFR_FIXTURES))
        if (entry.path().extension() == ".pfr")
            out.push_back(entry.path());
    // Directory order is unspecified; sorting makes runs and their failure messages come in the
    // same order everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The enumeration callback has no other way to reach its list here, so Select empties this before
// each enumeration and copies it afterwards.
std::vector<uint16_t> g_codes;
int CollectCode(FontEngineContext*, uint16_t code, void*)
{
    g_codes.push_back(code);
    return 0;
}

// One fixture opened by both readers.
struct BothReaders {
    // FreeType reads memory faces straight from these bytes without copying them, so the vector
    // must stay unchanged while any face is open.
    FontFiles files;
    FT_Library library = nullptr;

    // ASSERT macros cannot be used in a constructor, so a failed open is only recorded here and
    // each test checks the context for null before going on.
    explicit BothReaders(const std::filesystem::path& path)
    {
        files.files.push_back(ReadFile(path));
        EXPECT_EQ(files.Open(), 0) << path;
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
    }
    // This also destroys any face still open, so no face may be used or released after the object
    // is gone.
    ~BothReaders() { FT_Done_FreeType(library); }

    // FreeType's face of a logical font, or null.
    FT_Face Face(int logical)
    {
        // The caller releases the face with FT_Done_Face. Index -1 opens no particular font and
        // serves to read the number of faces.
        FT_Face face = nullptr;
        const std::vector<uint8_t>& file = files.files[0];
        return FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), logical, &face) ? nullptr
                                                                                              : face;
    }

    // Selects a logical font in the engine: its information, style and codes in record order.
    void Select(int logical, FontInfo* info, FontStyle* style, std::vector<uint16_t>* codes)
    {
        // Selecting comes first because the information and the enumeration both concern the
        // selected font.
        ASSERT_EQ(FontEngineSelectFont(files.context, uint16_t(logical)), 0);
        ASSERT_EQ(FontEngineGetFontInfo(files.context, nullptr, info, style), 0);
        g_codes.clear();
        ASSERT_EQ(FontEngineEnumChars(files.context, CollectCode), 0);
        *codes = g_codes;
    }
};

// Counts what was really compared, so that the test cannot pass by skipping everything.
struct Totals {
    int glyphs = 0, curves = 0, fonts = 0;
};

} // namespace

TEST(PfrOracle, FreeTypeLoadsEveryGlyphAndDrawsItAsTheEngineDoes)
{
    std::vector<std::filesystem::path> fixtures = Fixtures();
    ASSERT_EQ(fixtures.size(), size_t(PFR_FIXTURE_COUNT));
    Totals totals;
    for (const std::filesystem::path& path : fixtures) {
        BothReaders both(path);
        ASSERT_NE(both.files.context, nullptr) << path;
        FT_Face first = both.Face(-1);
        ASSERT_NE(first, nullptr) << "FreeType refuses " << path;
        ASSERT_EQ(first->num_faces, FontEngineFontCount(both.files.context)) << path;
        for (int logical = 0; logical < first->num_faces; ++logical) {
            FontInfo info;
            FontStyle style;
            std::vector<uint16_t> codes;
            both.Select(logical, &info, &style, &codes);
            // FreeType draws the glyphs as they are: no strokes, no emboldening.
            if (style.styleKind != FONT_STYLE_FILLED)
                continue;
            FT_Face face = both.Face(logical);
            ASSERT_NE(face, nullptr) << path << " font " << logical;
            // FreeType puts a glyph 0 before the characters, so three characters make four glyphs
            // and character i is glyph i + 1.
            ASSERT_EQ(face->num_glyphs, long(codes.size()) + 1) << path << " font " << logical;
            // One em maps to as many output units as the font's own resolution, so the engine
            // draws in font units and the two outlines can be compared with no tolerance.
            const int32_t em = int32_t(info.outlineResolution) << 16;
            const int32_t matrix[4] = { em, 0, 0, em };
            ++totals.fonts;
            for (size_t i = 0; i < codes.size(); ++i) {
                const unsigned glyph = unsigned(i + 1);
                std::string where = path.filename().string() + " font " + std::to_string(logical) + " code "
                    + std::to_string(codes[i]);
                EXPECT_EQ(FT_Get_Char_Index(face, codes[i]), glyph) << where;
                pfroracle::Outline freetype, engine;
                ASSERT_TRUE(pfroracle::FreeTypeOutline(face, glyph, &freetype))
                    << "FreeType refuses " << where;
                // The slot still holds the glyph loaded just above; the next load on this face
                // overwrites it. Unscaled loading leaves the advance in font units.
                const FT_Pos advance = face->glyph->advance.x;
                ASSERT_EQ(pfroracle::EngineOutline(both.files.context, codes[i], matrix, &engine), 0)
                    << where;
                EXPECT_EQ(pfroracle::Compare(engine, freetype, 0), "") << where;
                int32_t x = 0, y = 0;
                ASSERT_EQ(FontEngineGetEscapement(both.files.context, codes[i], &x, &y), 0);
                // Only a purely horizontal escapement is compared with the horizontal advance. The
                // engine's value is 16.16, so an advance of 600 is expected as 600 << 16.
                if (y == 0) {
                    EXPECT_EQ(x, int32_t(advance) << 16) << where;
                }
                ++totals.glyphs;
                // This counts control points, two for each cubic, so 10000 of them stand for 5000
                // curves.
                for (const pfroracle::Contour& c : freetype)
                    totals.curves += int(std::count_if(c.begin(), c.end(), [](auto& p) { return !p.on; }));
            }
            FT_Done_Face(face);
        }
        FT_Done_Face(first);
    }
    // The fixtures hold several real fonts of a few hundred characters each.
    EXPECT_GE(totals.fonts, 6);
    EXPECT_GT(totals.glyphs, 1000);
    EXPECT_GT(totals.curves, 10000);
}

TEST(PfrOracle, WrittenTrueTypeMatchesFreeTypesPfrReadingAndTheEngine)
{
    int written = 0;
    for (const std::filesystem::path& path : Fixtures()) {
        BothReaders both(path);
        ASSERT_NE(both.files.context, nullptr) << path;
        // Holds the names already written from this fixture: several logical fonts may share a
        // name, and each name is written once.
        std::set<std::string> names;
        for (int logical = 0; logical < FontEngineFontCount(both.files.context); ++logical) {
            FontInfo info;
            FontStyle style;
            std::vector<uint16_t> codes;
            both.Select(logical, &info, &style, &codes);
            // The null test must come before the insertion, which builds a string from the name.
            if (style.styleKind != FONT_STYLE_FILLED || !info.fontName || !names.insert(info.fontName).second)
                continue;
            // The writer works from an instance of the name, which takes every physical font of it.
            FT_Face pfr = both.Face(logical);
            ASSERT_NE(pfr, nullptr);
            std::string name = info.fontName;
            std::string where = path.filename().string() + " " + name;
            int error;
            std::vector<uint8_t> ttf = WriteTrueType(both.files.context, name.c_str(), &error);
            ASSERT_EQ(error, 0) << where;
            FT_Face face;
            ASSERT_EQ(FT_New_Memory_Face(both.library, ttf.data(), FT_Long(ttf.size()), 0, &face), 0)
                << where;
            FontStyle upright {};
            upright.matrix[0] = upright.matrix[3] = 0x10000;
            uint16_t id;
            // From here on the instance is the selected font, so the engine draws in units of 2048
            // per em, the scale the other two outlines are compared in.
            ASSERT_EQ(FontEngineCreateInstance(both.files.context, name.c_str(), 2048, &upright, &id), 0);
            ASSERT_EQ(FontEngineSelectFont(both.files.context, id), 0);
            // Brings PFR units to 2048 per em: at a resolution of 1000 the factor is 2.048, and
            // 500 becomes 1024.
            const double scale = 2048.0 / info.outlineResolution;
            // Glyph i of the written font is its i-th character.
            for (size_t i = 0; i < codes.size(); ++i) {
                std::string at = where + " code " + std::to_string(codes[i]);
                // The PFR face counts from 1 for the first character, the written font from 0,
                // hence the different indexes for the same character.
                Contours pfrOutline = FreeTypeOutline(pfr, unsigned(i + 1));
                for (Polyline& c : pfrOutline)
                    for (auto& p : c)
                        p = { p.first * scale, p.second * scale };
                FT_Pos pfrAdvance = pfr->glyph->advance.x;
                Contours ttfOutline = FreeTypeOutline(face, unsigned(i));
                // TrueType curves are quadratic and PFR curves cubic, so the points cannot match
                // one for one. The distance between the outlines is measured instead, and 4 units
                // are about 0.2 percent of the em.
                EXPECT_LE(OutlineDistance(ttfOutline, pfrOutline), 4.0) << at;
                EXPECT_LE(OutlineDistance(ttfOutline, EngineOutline(both.files.context, codes[i])), 4.0)
                    << at;
                // One unit is allowed because the written advance is a whole number while the
                // scaled one may have a fraction.
                EXPECT_NEAR(double(face->glyph->advance.x), double(pfrAdvance) * scale, 1.0) << at;
            }
            // The instance goes before the next logical font is selected, and the faces go while
            // the bytes they read are still alive: the written file's vector ends with this pass
            // of the loop.
            FontEngineDeleteInstance(both.files.context, id);
            FT_Done_Face(face);
            FT_Done_Face(pfr);
            ++written;
        }
    }
    // Guards against a run in which every font was skipped.
    EXPECT_GE(written, 6);
}

TEST(PfrOracle, HandMadeEncodingsReadAlike)
{
    // Programs of forms the fixtures may lack, each read by both: x and y edges 100 and 200 (the
    // first y value absolute), an outside move to (100, 0), the instructions, the end.
    const std::vector<uint8_t> start { 0x04, 0x22, 0x04, 100, 100, 0x00, 0x64, 100, 0x55, 0x00, 0x64, 0x00,
        0x00 };
    // The label names the form in failure messages; the bytes are only the part between the common
    // start and the end byte.
    struct Case {
        const char* what;
        std::vector<uint8_t> instructions;
    } cases[] = {
        { "general curve", { 0xBA, 0x32, 0x0A, 0x79, 0x00, 0xC8, 0x28, 0x00, 0x64 } },
        { "general curve with edges and repeats", { 0x8E, 0x05, 0xBC, 0x01, 0xF6 } },
        { "curve leaving horizontally", { 0x60, 0x32, 0x01, 0x14, 0x1E } },
        { "curve leaving vertically", { 0x70, 0x32, 0x14, 0x01, 0x1E } },
        { "lines to edges", { 0x21, 0x31, 0x20, 0x1A, 0x10, 0x10 } },
        { "inside contour", { 0x15, 0x00, 0xC8, 0x00, 0x64, 0x40, 0x00, 0x00, 0x1E, 0x32 } },
    };
    std::vector<pfrbuild::CharDesc> chars;
    // Codes rise in the order of the list, so the character at index i is FreeType's glyph i + 1.
    uint16_t code = 65;
    for (const Case& c : cases) {
        std::vector<uint8_t> program = start;
        // Each program is the common start, the case's instructions and a final zero byte.
        program.insert(program.end(), c.instructions.begin(), c.instructions.end());
        program.push_back(0x00);
        chars.push_back(Char(code++, 600, program));
    }
    // Counts in bytes of their own (flags 1 and 2): 9 x edges, 1 y edge, in two mask groups.
    chars.push_back(Char(code++, 600,
        { 0x03, 9, 1, 0x00, 1, 1, 1, 1, 1, 1, 1, 1, 0x00, 1, 1, 0x58, 0x00, 0x00, 0x28, 0x30, 0x00 }));
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont(chars)));
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(
        FT_New_Memory_Face(library, files.files[0].data(), FT_Long(files.files[0].size()), 0, &face), 0);
    // The scale of 1000 units per em has to equal the font's own resolution, because FreeType's
    // points are unscaled and the comparison allows no difference.
    const int32_t matrix[4] = { 1000 << 16, 0, 0, 1000 << 16 };
    for (size_t i = 0; i < chars.size(); ++i) {
        // The list of characters is one longer than the cases, since the last was added by hand
        // and has no label there.
        const char* what = i < std::size(cases) ? cases[i].what : "edge counts in bytes";
        pfroracle::Outline freetype, engine;
        ASSERT_TRUE(pfroracle::FreeTypeOutline(face, unsigned(i + 1), &freetype)) << what;
        ASSERT_EQ(pfroracle::EngineOutline(files.context, chars[i].code, matrix, &engine), 0) << what;
        // Two empty outlines would compare as equal, so a program that draws nothing in both
        // readers must fail here.
        EXPECT_FALSE(freetype.empty()) << what;
        EXPECT_EQ(pfroracle::Compare(engine, freetype, 0), "") << what;
    }
    // The face is released before its library, and both before the font bytes, which live until
    // the test ends.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
