// Whole TrueType files written from PFR fonts: the directory, the table sizes and the character
// map, and FreeType's reading of them.
#include "fonts/TrueTypeWriter.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/TrueTypeCheck.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <filesystem>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

using namespace enginetest;

namespace {

const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The error starts at -1 because a failed assertion inside Write leaves only that helper. The
// caller goes on, and its own check of error then stops the test.
struct Written {
    FontFiles files;
    std::vector<uint8_t> ttf;
    int error = -1;
};

// Opens the font and writes physical font "Test" at 2048 units per em.
void Write(Written& w, pfrbuild::PfrDesc desc, const char* name = "Test")
{
    w.files.files.push_back(pfrbuild::BuildPfr(desc));
    ASSERT_EQ(w.files.Open(), 0);
    // WriteTrueType works on the selected font, so the selection has to come first.
    ASSERT_EQ(FontEngineSelectFont(w.files.context, 0), 0);
    w.ttf = WriteTrueType(w.files.context, name, &w.error);
}

// The characters share one square and one advance, so tests vary the codes alone and can predict
// table sizes from their number.
pfrbuild::PfrDesc Squares(std::vector<uint16_t> codes)
{
    std::vector<pfrbuild::CharDesc> chars;
    for (uint16_t c : codes)
        chars.push_back(Char(c, 600, SquareProgram(50, 0, 550, 700, true)));
    pfrbuild::PfrDesc desc = SimpleFont(chars);
    desc.physicals[0].blues = { -15, 0, 700, 715 };
    desc.physicals[0].verticalStem = 80;
    desc.physicals[0].horizontalStem = 70;
    desc.physicals[0].blueScale = 30;
    return desc;
}

} // namespace

TEST(TrueTypeFile, DirectoryListsFourteenAlignedTablesInOrder)
{
    Written w;
    Write(w, Squares({ 0x41, 0x42, 0x43, 0x50 }));
    ASSERT_EQ(w.error, 0);
    // 236 is the 12-byte header plus 14 directory entries of 16 bytes, the least that the reads
    // below need.
    ASSERT_GE(w.ttf.size(), 236u);
    EXPECT_EQ(U32(w.ttf, 0), 0x00010000u);
    EXPECT_EQ(U16(w.ttf, 4), 14);
    // The search fields follow from 14 tables: the largest power of two is 8, so the range is 8 *
    // 16 = 128, the selector is 3 and the shift is 14 * 16 - 128 = 96.
    EXPECT_EQ(U16(w.ttf, 6), 128);
    EXPECT_EQ(U16(w.ttf, 8), 3);
    EXPECT_EQ(U16(w.ttf, 10), 96);
    std::vector<std::string> order;
    auto dir = ReadDirectory(w.ttf, &order);
    // Tags must ascend by byte value for binary search, which puts the capitals of "OS/2" before
    // the lower-case tags.
    EXPECT_EQ(order,
        (std::vector<std::string> { "OS/2", "cmap", "cvt ", "fpgm", "gdir", "glyf", "head", "hhea", "hmtx",
            "loca", "maxp", "name", "post", "prep" }));
    uint32_t n = 4, expectedOffset = 236;
    for (const std::string& tag : order) {
        TableEntry e = dir[tag];
        // The empty table has no place in the file, so it must not take part in the running
        // offset.
        if (tag == "gdir") {
            EXPECT_EQ(e.offset, 0u);
            EXPECT_EQ(e.length, 0u);
            continue;
        }
        EXPECT_EQ(e.offset, expectedOffset) << tag;
        EXPECT_EQ(e.offset % 4, 0u) << tag;
        // Lengths in the directory are unpadded, while the next table starts on a multiple of
        // four: 78 bytes of "OS/2" advance the offset by 80.
        expectedOffset += (e.length + 3) & ~3u;
    }
    // The last table is padded too, so the file ends at the rounded offset.
    EXPECT_EQ(w.ttf.size(), expectedOffset);
    EXPECT_EQ(dir["OS/2"].length, 78u);
    // 20 bytes of header and subtable records, 16 + 3 * 8 = 40 for format 4 and 262 for format 0
    // make 322.
    EXPECT_EQ(dir["cmap"].length, 322u); // three segments
    EXPECT_EQ(dir["cvt "].length, 10u);
    EXPECT_EQ(dir["head"].length, 54u);
    EXPECT_EQ(dir["hhea"].length, 36u);
    EXPECT_EQ(dir["hmtx"].length, 4 * n);
    // One offset more than there are glyphs, so that the last glyph's length can be found by
    // subtraction.
    EXPECT_EQ(dir["loca"].length, 4 * (n + 1));
    EXPECT_EQ(dir["maxp"].length, 32u);
    EXPECT_EQ(dir["name"].length, 90 + 8 * 8 + 2 * (30u + 7 + 12)); // default family of 8 characters
    EXPECT_EQ(dir["post"].length, 34 + 2 * n);

    // Each square is 4 points and 1 contour, with stem instructions.
    uint32_t loca = dir["loca"].offset, glyf = dir["glyf"].length;
    EXPECT_EQ(U32(w.ttf, loca), 0u);
    EXPECT_EQ(U32(w.ttf, loca + 4 * n), glyf);
    uint32_t record = U32(w.ttf, loca + 4) - U32(w.ttf, loca);
    // 12 bytes hold the glyph header and one contour end, 2 the instruction length, and four
    // points take at most 5 bytes each. A record above 34 bytes must therefore carry instructions.
    EXPECT_GT(record, 12 + 2 + 5 * 4u);
    uint32_t maxp = dir["maxp"].offset;
    EXPECT_EQ(U16(w.ttf, maxp + 4), n);
    EXPECT_EQ(U16(w.ttf, maxp + 6), 4); // maxPoints
    EXPECT_EQ(U16(w.ttf, maxp + 8), 1); // maxContours
    EXPECT_EQ(U16(w.ttf, maxp + 20), 3); // maxFunctionDefs
}

TEST(TrueTypeFile, CharacterMapHoldsTheRunsOfCodes)
{
    Written w;
    Write(w, Squares({ 0x41, 0x42, 0x43, 0x50 }));
    ASSERT_EQ(w.error, 0);
    uint32_t cmap = ReadDirectory(w.ttf)["cmap"].offset;
    EXPECT_EQ(U16(w.ttf, cmap + 2), 2);
    EXPECT_EQ(U16(w.ttf, cmap + 4), 3);
    EXPECT_EQ(U16(w.ttf, cmap + 6), 0); // no text metrics: a symbol font
    EXPECT_EQ(U32(w.ttf, cmap + 8), 20u);
    EXPECT_EQ(U32(w.ttf, cmap + 16), 36u + 24);
    uint32_t f4 = cmap + 20;
    EXPECT_EQ(U16(w.ttf, f4), 4);
    EXPECT_EQ(U16(w.ttf, f4 + 2), 16 + 24);
    EXPECT_EQ(U16(w.ttf, f4 + 6), 6); // segCountX2
    // With three segments the largest power of two is 2, giving a range of 4, a selector of 1 and
    // a shift of 6 - 4 = 2.
    EXPECT_EQ(U16(w.ttf, f4 + 8), 4); // searchRange
    EXPECT_EQ(U16(w.ttf, f4 + 10), 1); // entrySelector
    EXPECT_EQ(U16(w.ttf, f4 + 12), 2); // rangeShift
    // Three end codes take 6 bytes and a padding word 2 more before the start codes; the deltas
    // follow three start codes.
    uint32_t ends = f4 + 14, starts = ends + 8, deltas = starts + 6;
    EXPECT_EQ(U16(w.ttf, ends), 0x43);
    EXPECT_EQ(U16(w.ttf, ends + 2), 0x50);
    EXPECT_EQ(U16(w.ttf, ends + 4), 0xFFFF);
    EXPECT_EQ(U16(w.ttf, starts), 0x41);
    EXPECT_EQ(U16(w.ttf, starts + 2), 0x50);
    // Glyph index is code plus delta modulo 65536. The run from 0x41 begins at glyph 0, and 0x50
    // is the fourth character, so its delta leads to glyph 3. The closing segment's delta of 1
    // wraps 0xFFFF to 0.
    EXPECT_EQ(U16(w.ttf, deltas), uint16_t(0 - 0x41));
    EXPECT_EQ(U16(w.ttf, deltas + 2), uint16_t(3 - 0x50));
    EXPECT_EQ(U16(w.ttf, deltas + 4), 1);
    uint32_t f0 = cmap + 36 + 24;
    EXPECT_EQ(U16(w.ttf, f0), 0);
    EXPECT_EQ(U16(w.ttf, f0 + 2), 262);
    EXPECT_EQ(w.ttf[f0 + 6 + 0x41], 0);
    // Glyph 0 belongs to 0x41 and is also the entry of unmapped codes such as 0x44, so the nonzero
    // entries are the ones that prove the mapping.
    EXPECT_EQ(w.ttf[f0 + 6 + 0x43], 2);
    EXPECT_EQ(w.ttf[f0 + 6 + 0x50], 3);
    EXPECT_EQ(w.ttf[f0 + 6 + 0x44], 0);
}

TEST(TrueTypeFile, SymbolFontsAboveF020GetTheExtraSegment)
{
    // The same codes are written with charset 0 and charset 2; the second is the one that takes
    // the symbol path.
    for (uint8_t charset : { 0, 2 }) {
        Written w;
        pfrbuild::PfrDesc desc = Squares({ 0xF041, 0xF042 });
        desc.physicals[0].aux = AuxRecords("Symbolic", true, charset);
        Write(w, desc);
        ASSERT_EQ(w.error, 0);
        auto dir = ReadDirectory(w.ttf);
        uint32_t cmap = dir["cmap"].offset, os2 = dir["OS/2"].offset;
        if (!charset) {
            // 298 is the size without segments: 20 + 16 + 262. The run of two codes and the
            // closing segment add 8 bytes each; the symbol font below has a third segment.
            EXPECT_EQ(dir["cmap"].length, 298u + 16);
            EXPECT_EQ(U16(w.ttf, cmap + 6), 1);
            EXPECT_EQ(U16(w.ttf, os2 + 64), 0xF041);
            continue;
        }
        EXPECT_EQ(dir["cmap"].length, 298u + 24);
        EXPECT_EQ(U16(w.ttf, cmap + 6), 0);
        uint32_t ends = cmap + 20 + 14;
        EXPECT_EQ(U16(w.ttf, ends), 0xF020);
        // The path skips three end codes, the padding word and three start codes. 0xF020 + 0x0FE0
        // is 0x10000, which wraps to glyph 0.
        EXPECT_EQ(U16(w.ttf, ends + 6 + 2 + 6), 0x0FE0); // its idDelta
        EXPECT_EQ(U16(w.ttf, os2 + 64), 0xF020); // usFirstCharIndex
    }
}

TEST(TrueTypeFile, NamesAndMetricsComeFromTheAuxiliaryRecords)
{
    Written w;
    pfrbuild::PfrDesc desc = Squares({ 0x41 });
    desc.physicals[0].aux = AuxRecords("Ledger", true);
    Write(w, desc);
    ASSERT_EQ(w.error, 0);
    auto dir = ReadDirectory(w.ttf);
    // The family term is the one that changes: six characters give 8 * 6 where the default name
    // gives 8 * 8.
    EXPECT_EQ(dir["name"].length, 90 + 8 * 6 + 2 * (30u + 7 + 12));
    uint32_t os2 = dir["OS/2"].offset;
    EXPECT_EQ(U16(w.ttf, os2 + 2), 500); // xAvgCharWidth, unscaled
    EXPECT_EQ(U16(w.ttf, os2 + 4), 700); // usWeightClass
    EXPECT_EQ(w.ttf[os2 + 32], 2); // panose
    EXPECT_EQ(std::string(w.ttf.begin() + os2 + 58, w.ttf.begin() + os2 + 62), "TOVK");
    EXPECT_EQ(U16(w.ttf, os2 + 62), 1); // italic
    EXPECT_EQ(int16_t(U16(w.ttf, os2 + 68)), 1638); // S(800) at 1000 units per em
    // 200 * 2048 / 1000 is 409.6, rounded to 410 and negated for the typographic descender; 90
    // becomes 184.32 and so 184 below.
    EXPECT_EQ(int16_t(U16(w.ttf, os2 + 70)), -410);
    EXPECT_EQ(U16(w.ttf, os2 + 72), 184);
    EXPECT_EQ(U16(w.ttf, os2 + 76), 410); // usWinDescent

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    // FreeType reads from the vector without copying it, so w.ttf must stay unchanged until the
    // face is done.
    ASSERT_EQ(FT_New_Memory_Face(library, w.ttf.data(), FT_Long(w.ttf.size()), 0, &face), 0);
    EXPECT_STREQ(face->family_name, "Ledger");
    EXPECT_EQ(face->units_per_EM, 2048);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(TrueTypeFile, DefaultFamilyNameEndsWithTheReferenceNumber)
{
    Written w;
    pfrbuild::PfrDesc desc = Squares({ 0x41 });
    // The second font is a copy, and renaming the first leaves "Test" as the name of the second
    // alone. Pointing the logical font at index 1 then makes the selected font and the written
    // name agree, and the default family ends in 01.
    desc.physicals.push_back(desc.physicals[0]);
    desc.physicals[0].name = "Other";
    desc.logicals[0].physical = 1;
    Write(w, desc);
    ASSERT_EQ(w.error, 0);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(library, w.ttf.data(), FT_Long(w.ttf.size()), 0, &face), 0);
    EXPECT_STREQ(face->family_name, "PFRFON01");
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(TrueTypeFile, UnknownFontNameFailsTheWrite)
{
    Written w;
    // Opening and selecting succeed here; the error comes from asking the writer for a name the
    // font file does not contain.
    Write(w, Squares({ 0x41 }), "Nothing");
    EXPECT_EQ(w.error, FONT_ERR_NAME);
}

namespace {

int g_writesLeft = 0;
bool g_seekFails = false;
std::vector<uint8_t> g_sink;
int CountedWrite(const void* data, uint32_t count)
{
    // The count is tested before it drops, so 0 fails the first write and 6 lets six through
    // before the seventh fails.
    if (g_writesLeft-- <= 0)
        return -1;
    g_sink.insert(g_sink.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
    return 0;
}
int FailingSeek(uint32_t)
{
    // The position is ignored even on success, so later writes still append to g_sink. These cases
    // judge the error codes, not the bytes.
    return g_seekFails ? -1 : 0;
}
uint32_t SinkTell()
{
    return uint32_t(g_sink.size());
}

} // namespace

TEST(TrueTypeFile, FailedWritesAndSeeksAreReported)
{
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(Squares({ 0x41, 0x42 })));
    ASSERT_EQ(files.Open(), 0);
    int32_t identity[4] = { 0x10000, 0, 0, 0x10000 };
    struct Case {
        int writes;
        bool seekFails;
        int error;
    } cases[] = { { 0, false, TTWRITE_ERR_WRITE }, { 6, false, TTWRITE_ERR_WRITE },
        { 1000, true, TTWRITE_ERR_SEEK }, { 1000, false, 0 } };
    for (const Case& c : cases) {
        ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
        g_writesLeft = c.writes;
        g_seekFails = c.seekFails;
        g_sink.clear();
        // Setup has to succeed even when no write is allowed; the failure must surface in
        // TTWriteFont and be kept for TTWriteLastError.
        ASSERT_EQ(TTWriteSetup(files.context, CountedWrite, FailingSeek, SinkTell, identity, 0), 0);
        TTWriteFont(files.context, "Test", nullptr);
        EXPECT_EQ(TTWriteLastError(), c.error) << c.writes;
        TTWriteRelease();
        // The instance made for the write is gone again.
        EXPECT_EQ(FontEngineInstanceCount(files.context), 0);
    }
    // The printer form is set up the same way (its writes are tested with the soft font).
    EXPECT_EQ(TTWriteSetup(files.context, CountedWrite, FailingSeek, SinkTell, identity, 1), 0);
    TTWriteRelease();
}

TEST(TrueTypeFile, StrokesAreAtLeastSixUnitsWide)
{
    auto glyphData = [](int thickness) {
        pfrbuild::PfrDesc desc = Squares({ 0x41 });
        desc.logicals[0].styleKind = 1;
        desc.logicals[0].thickness = thickness;
        Written w;
        Write(w, desc);
        // A nonfatal check, because the fatal form returns void and cannot be used in a lambda
        // that returns a value.
        EXPECT_EQ(w.error, 0);
        TableEntry glyf = ReadDirectory(w.ttf)["glyf"];
        return std::vector<uint8_t>(w.ttf.begin() + glyf.offset, w.ttf.begin() + glyf.offset + glyf.length);
    };
    // Thickness 4 is raised to the minimum and gives the same glyph bytes as 6. The comparison
    // with 8 shows that thickness does change the outline above the minimum.
    EXPECT_EQ(glyphData(4), glyphData(6));
    EXPECT_NE(glyphData(6), glyphData(8));
}

TEST(TrueTypeFile, HintedGlyphsRunInFreeTypeWithoutErrors)
{
    Written w;
    Write(w, Squares({ 0x41, 0x42 }));
    ASSERT_EQ(w.error, 0);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(library, w.ttf.data(), FT_Long(w.ttf.size()), 0, &face), 0);
    for (int ppem : { 9, 12, 29, 31, 64 }) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)), 0);
        for (FT_UInt g = 0; g < 2; ++g) {
            // Pedantic loading turns errors in the glyph instructions into load failures instead
            // of passing over them, and the autohinter is kept out so that the font's own
            // instructions run.
            ASSERT_EQ(FT_Load_Glyph(face, g, FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT), 0) << ppem;
            ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
            EXPECT_GT(face->glyph->bitmap.rows, 0u);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(TrueTypeFile, FreeTypeOutlinesMatchTheEngineWithinTheQuadraticFit)
{
    if (!std::filesystem::exists(DejaVu))
        GTEST_SKIP() << "no " << DejaVu;
    pfrbuild::PfrDesc desc;
    desc.physicals.push_back(pfrbuild::ImportTrueType(DejaVu, 32, 255, "DejaVu"));
    desc.logicals.push_back({});
    Written w;
    Write(w, desc, "DejaVu");
    ASSERT_EQ(w.error, 0);

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(library, w.ttf.data(), FT_Long(w.ttf.size()), 0, &face), 0);
    // No extra glyph is added for missing characters, which is why glyph numbers can be counted
    // along with the characters below.
    ASSERT_EQ(size_t(face->num_glyphs), desc.physicals[0].chars.size());
    // Without text metrics the font counts as a symbol font: its Windows map is (3, 0).
    ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL), 0);
    FontStyle style {};
    style.matrix[0] = style.matrix[3] = 0x10000;
    uint16_t id;
    ASSERT_EQ(FontEngineCreateInstance(w.files.context, "DejaVu", 2048, &style, &id), 0);
    ASSERT_EQ(FontEngineSelectFont(w.files.context, id), 0);
    // The hinted load and rendering below need a pixel size; the outline comparison loads the
    // glyph again without scale.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 24), 0);
    FT_UInt glyph = 0; // glyph i is the i-th character
    int shaped = 0;
    for (const pfrbuild::CharDesc& c : desc.physicals[0].chars) {
        ASSERT_EQ(FT_Get_Char_Index(face, c.code), glyph) << c.code;
        ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_AUTOHINT), 0) << c.code;
        ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0) << c.code;
        // FreeTypeOutline reloads the glyph slot, so the advance checked below comes from the
        // unscaled load and not from the 24-pixel one.
        Contours engine = EngineOutline(w.files.context, c.code), freetype = FreeTypeOutline(face, glyph);
        EXPECT_LE(OutlineDistance(engine, freetype), 4.0) << "character " << c.code;
        EXPECT_EQ(face->glyph->advance.x, c.advance) << c.code; // unscaled: 2048 units per em
        shaped += !engine.empty();
        ++glyph;
    }
    // Two empty outlines have distance 0 and would match unnoticed, so enough characters must have
    // a shape for the comparison to count.
    EXPECT_GT(shaped, 180);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
