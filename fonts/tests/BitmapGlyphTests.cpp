// Bitmap glyphs: strikes chosen by size, the three image encodings and both row orders and ink
// senses, mirrored axes, runs across row ends, empty images, and damaged records.
#include "fonts/EngineContext.h"
#include "fonts/tests/RasterFixture.h"
#include "tools/pfrbuild/PfrDescription.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include <sstream>
#include FT_FREETYPE_H

using namespace rastertest;

namespace {

// Squares for 65 to 67 and a strike at 10 pixels with bitmaps of 65 and 66; 66's bitmap has an
// advance of its own. At 10 pixels per em 100 outline units are one pixel.
const char* const StrikeFont = R"(
version 3
physical Bits resolution 1000 box 0 -200 1000 800
glyph 65 600
outer 100 0
line 500 0
line 500 700
line 100 700
line 100 0
glyph 66 600
outer 100 0
line 500 0
line 500 500
line 100 500
line 100 0
glyph 67 600
outer 200 0
line 400 0
line 400 300
line 200 300
line 200 0
strike 10 10
bitmap 65 1 0
row .XX.
row X..X
row XXXX
row X..X
row X..X
bitmap 66 0 -1 advance 1792
row XXX.
row X..X
row XXX.
row X..X
row XXX.
strike 20 10
bitmap 67 0 0
row X
logical Bits
)";

// The tests edit the returned description in memory before they build it, so each varies one
// property of StrikeFont and leaves the rest alone.
pfrbuild::PfrDesc Parse(const std::string& text)
{
    std::istringstream in(text);
    return pfrbuild::ParseDescription(in);
}

std::vector<uint8_t> Build(const pfrbuild::PfrDesc& desc)
{
    return pfrbuild::BuildPfr(desc);
}

// The pixels of a bitmap description (rows top first) with its lower left corner at (x, y).
Pixels Expected(const std::vector<std::string>& rows, int x, int y)
{
    // Row r of the text lands at y + height - 1 - r: with five rows at y = 0 the first row is
    // pixel row 4 and the last is row 0. Both '#' and 'X' count as ink, as the font text uses one
    // and the pictures below also use the other.
    Pixels pixels;
    int height = int(rows.size());
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            if (rows[size_t(r)][size_t(c)] == '#' || rows[size_t(r)][size_t(c)] == 'X')
                pixels[{ x + c, y + height - 1 - r }] = 255;
    return pixels;
}

// The same shapes as the bitmaps of 65 and 66 in StrikeFont; a change to one must be made in the
// other. Their positions are not part of them and are passed to Expected: (1, 0) for A, (0, -1)
// for B.
const std::vector<std::string> A = { ".##.", "#..#", "####", "#..#", "#..#" };
const std::vector<std::string> B = { "###.", "#..#", "###.", "#..#", "###." };

// Puts separate pixel sizes for the two axes on the matrix diagonal in 16.16, so 10 becomes
// 655360. A negative size mirrors its axis. The spec's other fields stay as the fixture made them
// for size 10.
FontOutputSpec SpecOf(const RasterEngine& engine, uint16_t mode, int32_t xSize, int32_t ySize)
{
    FontOutputSpec spec = engine.Spec(mode, 10);
    spec.matrix[0] = xSize * 65536;
    spec.matrix[3] = ySize * 65536;
    return spec;
}

// A copy of what the sink collected for one character. It stays valid when the next Draw clears
// the sink, so two drawings can be compared.
struct Drawn {
    Pixels pixels;
    int spans = 0, opens = 0, closes = 0;
    int32_t x = 0, y = 0; // pen after the character
    int result = 0;
};

Drawn Draw(RasterEngine& engine, uint16_t code, const FontOutputSpec& spec)
{
    // The sink is set up and cleared before the engine runs, so the counts and pixels belong to
    // this character alone. Outside gray mode its depth is one bit.
    engine.bitmaps.grayBits = spec.mode == FONT_MODE_GRAY ? spec.grayBits : 1;
    engine.bitmaps.Clear();
    Drawn d;
    // A spec the engine refuses ends the drawing here: the character is not made, the pen stays at
    // 0 and result holds that error. Otherwise result is the answer of FontEngineMakeChar.
    d.result = FontEngineSetOutputSpec(engine.context, &spec);
    if (!d.result)
        d.result = FontEngineMakeChar(engine.context, code, &d.x, &d.y);
    d.pixels = engine.bitmaps.pixels;
    d.spans = engine.bitmaps.spans;
    d.opens = engine.bitmaps.opens;
    d.closes = engine.bitmaps.closes;
    return d;
}

} // namespace

TEST(BitmapGlyphs, OnlyAStrikesOwnSizeAndCharactersComeFromBitmaps)
{
    pfrbuild::PfrDesc desc = Parse(StrikeFont);
    pfrbuild::PfrDesc outlines = desc;
    // Without strikes this copy can draw from outlines alone, which makes it the reference for the
    // cases where no bitmap may be used.
    outlines.physicals[0].strikes.clear();
    RasterEngine engine(Build(desc)), plain(Build(outlines));
    ASSERT_EQ(engine.openResult, 0);
    ASSERT_EQ(plain.openResult, 0);
    struct Case {
        int xSize, ySize;
        uint16_t code;
        const std::vector<std::string>* bitmap; // null: drawn from the outline
        int x, y;
        int32_t advance; // 16.16
    };
    // The outlines advance 600 of 1000 units: 6 pixels at 10 per em, 5.4 (0x56666) at 9 and 6.6
    // (0x6999A) at 11. The bitmap of 66 states 1792, in 1/256 pixel, which is 7. The strikes are
    // 10 by 10 and 20 by 10, so 10 by 20 has the right numbers on the wrong axes.
    const Case cases[] = {
        { 10, 10, 65, &A, 1, 0, 6 << 16 }, // the outline's advance
        { 10, 10, 66, &B, 0, -1, 7 << 16 }, // the bitmap's own
        { 10, 10, 67, nullptr, 0, 0, 6 << 16 }, // not in the strike
        { 9, 9, 65, nullptr, 0, 0, 0x56666 }, // between strikes
        { 11, 11, 65, nullptr, 0, 0, 0x6999A },
        { 20, 20, 65, nullptr, 0, 0, 12 << 16 }, // a key no strike has
        { 10, 20, 65, nullptr, 0, 0, 6 << 16 }, // the axes swapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xSize << "x" << c.ySize << " code " << c.code);
        Drawn d = Draw(engine, c.code, SpecOf(engine, FONT_MODE_BLACK, c.xSize, c.ySize));
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.opens, 1);
        EXPECT_EQ(d.closes, 1);
        if (c.bitmap) {
            EXPECT_EQ(d.pixels, Expected(*c.bitmap, c.x, c.y)) << Picture(d.pixels);
        } else {
            // The reference is drawn at the same size, so a nearby strike that was scaled or used
            // as it is would show up as differing pixels.
            Drawn outline = Draw(plain, c.code, SpecOf(plain, FONT_MODE_BLACK, c.xSize, c.ySize));
            EXPECT_EQ(d.pixels, outline.pixels) << Picture(d.pixels);
        }
        // The tolerance of 0x100 is 1/256 pixel and absorbs the rounding of fractional advances
        // such as 5.4.
        EXPECT_NEAR(d.x, c.advance, 0x100);
        EXPECT_EQ(d.y, 0);
        int32_t ex = 0, ey = 0;
        // The spec set by Draw is still in force, so this measures the character under the same
        // conditions. The two advances must agree exactly, also where a bitmap replaces the
        // outline's advance by its own.
        ASSERT_EQ(FontEngineGetEscapement(engine.context, c.code, &ex, &ey), 0);
        EXPECT_EQ(ex, d.x) << "measured as drawn";
    }
    // The counterpart of the swapped case: at 20 by 10 the second strike matches, and 67 becomes
    // its single pixel instead of the outline's block.
    EXPECT_EQ(Draw(engine, 67, SpecOf(engine, FONT_MODE_BLACK, 20, 10)).pixels, Expected({ "#" }, 0, 0));
}

TEST(BitmapGlyphs, GrayStrokedEmboldenedAndRotatedOutputUsesOutlines)
{
    pfrbuild::PfrDesc desc = Parse(StrikeFont);
    // The added logical fonts become numbers 1 and 2, which the cases select. They are copies of
    // font 0 apart from the style, so they use the same physical font and its strikes.
    for (auto [kind, thickness] : { std::pair { 1, 40 }, std::pair { 2, 40 } }) {
        pfrbuild::LogicalFontDesc styled = desc.logicals[0];
        styled.styleKind = kind;
        styled.thickness = thickness;
        desc.logicals.push_back(styled);
    }
    // Copied after the styled fonts were added, so that a font number means the same font in both
    // engines.
    pfrbuild::PfrDesc outlines = desc;
    outlines.physicals[0].strikes.clear();
    RasterEngine engine(Build(desc)), plain(Build(outlines));
    ASSERT_EQ(engine.openResult, 0);
    struct Case {
        const char* what;
        uint16_t font, mode;
        int32_t matrix[4];
    };
    // The cases keep to 10 pixels per em, the size of a strike, so what rules the bitmap out is
    // the mode, the style or the matrix. The sheared matrix has the same diagonal as an upright
    // one: looking at the diagonal alone would wrongly accept the strike.
    const Case cases[] = {
        { "gray", 0, FONT_MODE_GRAY, { 10 << 16, 0, 0, 10 << 16 } },
        { "stroked", 1, FONT_MODE_BLACK, { 10 << 16, 0, 0, 10 << 16 } },
        { "emboldened", 2, FONT_MODE_BLACK, { 10 << 16, 0, 0, 10 << 16 } },
        { "rotated", 0, FONT_MODE_BLACK, { 0, 10 << 16, -(10 << 16), 0 } },
        { "sheared", 0, FONT_MODE_BLACK, { 10 << 16, 0, 2 << 16, 10 << 16 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (RasterEngine* e : { &engine, &plain })
            ASSERT_EQ(FontEngineSelectFont(e->context, c.font), 0);
        FontOutputSpec spec = engine.Spec(c.mode, 10);
        std::copy_n(c.matrix, 4, spec.matrix);
        Drawn d = Draw(engine, 65, spec), expected = Draw(plain, 65, spec);
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.pixels, expected.pixels);
        // Equal pixels could be a coincidence; the flag shows that the engine did not take the
        // strike.
        EXPECT_FALSE(engine.context->m_residency & fontengine::RESIDENT_STRIKE_IN_USE);
    }
}

TEST(BitmapGlyphs, EveryEncodingRowOrderAndInkSenseGivesTheSamePicture)
{
    // The rows mix long and short runs. Read from the top, the 18 ink pixels ending the second row
    // join the 20 of the third into a run of 38. The fifth row alternates with each pixel, and the
    // last is blank.
    const std::vector<std::string> picture = { "#...................", "..##################",
        "####################", "...................#", "#.#.#.#.#.#.#.#.#.#.", "...................." };
    for (int format = 0; format < 3; ++format)
        for (uint8_t colours = 0; colours < 4; ++colours)
            for (int position : { -1, 2, 3 }) {
                SCOPED_TRACE(testing::Message()
                    << "image " << format << " colours " << int(colours) << " position " << position);
                pfrbuild::PfrDesc desc = Parse(StrikeFont);
                // The flags belong to the whole description, not to a glyph, so each combination
                // needs a file and an engine of its own.
                desc.colourFlags = colours;
                pfrbuild::BitmapGlyphDesc& glyph = desc.physicals[0].strikes[0].glyphs[0];
                glyph.rows = picture;
                glyph.imageFormat = format;
                glyph.positionFormat = position;
                // With a negative x the picture covers columns -3 to 16, which also tests the sign
                // of the stored position.
                glyph.x = -3;
                glyph.y = 2;
                RasterEngine engine(Build(desc));
                ASSERT_EQ(engine.openResult, 0);
                Drawn d = Draw(engine, 65, SpecOf(engine, FONT_MODE_BLACK, 10, 10));
                ASSERT_EQ(d.result, 0);
                EXPECT_EQ(d.pixels, Expected(picture, -3, 2)) << Picture(d.pixels);
                // The sink is told the full size of the image, 20 by 6, although the lowest row
                // holds no ink.
                EXPECT_EQ(engine.bitmaps.openWidth, 20);
                EXPECT_EQ(engine.bitmaps.openHeight, 6);
            }
}

namespace {

// FreeType's reading of a character's bitmap from a PFR file's strike, in the same pixel map, and
// its advance in 16.16; no pixels when FreeType draws no bitmap.
Pixels FreeTypeBitmap(const std::vector<uint8_t>& file, uint16_t code, int size, int32_t* advance)
{
    // A failure on the way leaves the map empty, and the caller asserts that it is not, so a
    // FreeType that could not read the file does not pass as a match.
    Pixels pixels;
    FT_Library library;
    if (FT_Init_FreeType(&library))
        return pixels;
    FT_Face face;
    if (!FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), 0, &face)) {
        // FreeType's calls return 0 on success. The chain stops at the first failure, so the glyph
        // slot is read only after a character was loaded.
        if (!FT_Set_Pixel_Sizes(face, FT_UInt(size), FT_UInt(size))
            && !FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)
            && face->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
            // A mono bitmap holds eight pixels a byte, highest bit first, and pitch is the step
            // between rows: pixel 10 is in byte 1, shifted down by 5. bitmap_top counts up from
            // the baseline to the upper edge, so the first row is pixel row bitmap_top - 1. The
            // advance is 26.6, and times 1024 gives 16.16: 448 becomes 7 << 16.
            const FT_Bitmap& b = face->glyph->bitmap;
            for (unsigned row = 0; row < b.rows; ++row)
                for (unsigned x = 0; x < b.width; ++x)
                    if ((b.buffer[int(row) * b.pitch + int(x / 8)] >> (7 - x % 8)) & 1)
                        pixels[{ face->glyph->bitmap_left + int(x), face->glyph->bitmap_top - 1 - int(row) }]
                            = 255;
            *advance = int32_t(face->glyph->advance.x * 1024);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return pixels;
}

} // namespace

TEST(BitmapGlyphs, FreeTypeReadsTheSameBitmapsFromTheStrikes)
{
    // FreeType's PFR driver reads strikes too. It takes set bits for ink whatever the colour flags
    // say, so the files here set that flag, and it reads the positions of formats 2 and 3 as whole
    // pixels, not 1/256 pixel, so only formats 0 and 1 are compared.
    const std::vector<std::string> picture = { "X.........XXXXXXXXXXXXXXXXXXX.",
        "..XX..............X...........", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "...........................X..",
        "X.X.X.X.X.X.X.X.X.X.X.X.X.X.X." };
    for (int format = 0; format < 3; ++format)
        for (uint8_t colours : { 1, 3 })
            for (int position : { 0, 1 }) {
                SCOPED_TRACE(testing::Message()
                    << "image " << format << " colours " << int(colours) << " position " << position);
                pfrbuild::PfrDesc desc = Parse(StrikeFont);
                desc.colourFlags = colours;
                for (pfrbuild::BitmapGlyphDesc& glyph : desc.physicals[0].strikes[0].glyphs) {
                    glyph.imageFormat = format;
                    glyph.positionFormat = position;
                }
                // Only 65 gets the wide picture; 66 keeps its small bitmap and, with it, the
                // advance compared below. The width of 30 is no multiple of 8, so rows do not end
                // on a byte boundary.
                desc.physicals[0].strikes[0].glyphs[0].rows = picture;
                std::vector<uint8_t> file = Build(desc);
                RasterEngine engine(file);
                ASSERT_EQ(engine.openResult, 0);
                for (uint16_t code : { 65, 66 }) {
                    Drawn d = Draw(engine, code, SpecOf(engine, FONT_MODE_BLACK, 10, 10));
                    ASSERT_EQ(d.result, 0);
                    int32_t advance = 0;
                    Pixels expected = FreeTypeBitmap(file, code, 10, &advance);
                    // Guards the comparison: two empty maps would be equal too.
                    ASSERT_FALSE(expected.empty());
                    EXPECT_EQ(d.pixels, expected) << "engine:\n"
                                                  << Picture(d.pixels) << "FreeType:\n"
                                                  << Picture(expected);
                    // The bitmap of 65 has no advance of its own, so the comparison is made for
                    // 66, whose strike record states one.
                    if (code == 66) {
                        EXPECT_EQ(d.x, advance);
                    }
                }
            }
}

TEST(BitmapGlyphs, MirroredAxesMirrorTheImageAndTheAdvance)
{
    RasterEngine engine(Build(Parse(StrikeFont)));
    ASSERT_EQ(engine.openResult, 0);
    // y grows downward: the picture is upright on such a device.
    Drawn down = Draw(engine, 66, SpecOf(engine, FONT_MODE_BLACK, 10, -10));
    ASSERT_EQ(down.result, 0);
    Pixels flipped;
    // Pixel row y covers y to y + 1, and its mirror image covers -y - 1 to -y, hence the extra -1.
    // B's rows -1 to 3 become 0 to -4; plain negation would be one row off.
    for (const auto& [at, value] : Expected(B, 0, -1))
        flipped[{ at.first, -at.second - 1 }] = value;
    EXPECT_EQ(down.pixels, flipped) << Picture(down.pixels);
    // Mirroring y leaves the advance along x as it was.
    EXPECT_EQ(down.x, 7 << 16);

    Drawn left = Draw(engine, 66, SpecOf(engine, FONT_MODE_BLACK, -10, 10));
    ASSERT_EQ(left.result, 0);
    Pixels mirrored;
    // The same rule for columns: 0 to 3 become -1 to -4. The pen moves left with the image, so the
    // advance changes its sign.
    for (const auto& [at, value] : Expected(B, 0, -1))
        mirrored[{ -at.first - 1, at.second }] = value;
    EXPECT_EQ(left.pixels, mirrored) << Picture(left.pixels);
    EXPECT_EQ(left.x, -(7 << 16));
}

TEST(BitmapGlyphs, RunsAcrossRowEndsAndEmptyImages)
{
    pfrbuild::PfrDesc desc = Parse(StrikeFont);
    // A reference into the description: the edits below must come before Build to reach the file.
    auto& glyphs = desc.physicals[0].strikes[0].glyphs;
    // One ink run from the second pixel of the lowest row to the third of the fourth crosses
    // three row ends: four spans.
    glyphs[0].rows = { "###.", "####", "####", ".###" };
    glyphs[0].imageFormat = 2;
    // No image at all: the sink opens and closes, and the pen still moves.
    glyphs[1].rows.clear();
    RasterEngine engine(Build(desc));
    ASSERT_EQ(engine.openResult, 0);
    Drawn run = Draw(engine, 65, SpecOf(engine, FONT_MODE_BLACK, 10, 10));
    // A span stays within one row, so the single run is cut into one span for each of the four
    // rows, and 3 + 4 + 4 + 3 pixels make 14.
    EXPECT_EQ(run.spans, 4);
    EXPECT_EQ(run.pixels.size(), 14u);
    Drawn empty = Draw(engine, 66, SpecOf(engine, FONT_MODE_BLACK, 10, 10));
    ASSERT_EQ(empty.result, 0);
    EXPECT_EQ(empty.opens, 1);
    EXPECT_EQ(empty.closes, 1);
    EXPECT_EQ(empty.spans, 0);
    EXPECT_EQ(empty.x, 7 << 16);
}

TEST(BitmapGlyphs, EveryResidencyAndTheCacheDrawTheSameBitmaps)
{
    // A second font makes the sections larger than their largest records, so that a small grant
    // reads them on demand.
    pfrbuild::PfrDesc desc = Parse(StrikeFont);
    desc.physicals.push_back(desc.physicals[0]);
    desc.physicals[1].name = "Other";
    // The new logical font refers to physical font 1, the renamed copy.
    desc.logicals.push_back({ 1 });
    std::vector<uint8_t> file = Build(desc);
    for (Feed feed : { Feed::Memory, Feed::ReadFull, Feed::ReadMedium, Feed::ReadMinimum })
        for (uint32_t cacheBytes : { 0u, 4096u }) {
            SCOPED_TRACE(testing::Message() << "feed " << int(feed) << " cache " << cacheBytes);
            RasterEngine engine(file, 2000, cacheBytes, feed);
            ASSERT_EQ(engine.openResult, 0);
            // Makes sure that the smallest grant really leads to bitmaps being read separately;
            // otherwise this feed would repeat the others without testing that path.
            if (feed == Feed::ReadMinimum) {
                EXPECT_TRUE(engine.context->m_residency & fontengine::RESIDENT_BITMAP_SEPARATE);
            }
            // With a cache of 0 bytes the second pass repeats the work of the first. The advance
            // of 66 is checked in both passes, because it comes with the bitmap and must survive
            // caching as the pixels do.
            for (int pass = 0; pass < 2; ++pass) { // the second pass from the cache
                Drawn a = Draw(engine, 65, SpecOf(engine, FONT_MODE_BLACK, 10, 10));
                ASSERT_EQ(a.result, 0);
                EXPECT_EQ(a.pixels, Expected(A, 1, 0));
                Drawn b = Draw(engine, 66, SpecOf(engine, FONT_MODE_BLACK, 10, 10));
                EXPECT_EQ(b.pixels, Expected(B, 0, -1));
                EXPECT_EQ(b.x, 7 << 16);
            }
        }
}

TEST(BitmapGlyphs, ClippedBitmapsKeepToTheClipRectangle)
{
    RasterEngine engine(Build(Parse(StrikeFont)));
    ASSERT_EQ(engine.openResult, 0);
    FontOutputSpec spec = SpecOf(engine, FONT_MODE_BLACK, 10, 10);
    // The upper limits are exclusive. Of A at (1, 0) this leaves columns 2 to 4 of row 2 and
    // column 4 of row 1, four pixels; the left stem in column 1 is cut off.
    spec.clip = { 2, 1, 100, 3 }; // columns from 2, rows 1 and 2
    Drawn d = Draw(engine, 65, spec);
    ASSERT_EQ(d.result, 0);
    Pixels expected;
    for (const auto& [at, value] : Expected(A, 1, 0))
        if (at.first >= 2 && at.second >= 1 && at.second < 3)
            expected[at] = value;
    EXPECT_EQ(d.pixels, expected) << Picture(d.pixels);
}

TEST(BitmapGlyphs, DamagedRecordsGiveAnErrorOrFewerPixels)
{
    pfrbuild::PfrDesc desc = Parse(StrikeFont);
    std::vector<uint8_t> file = Build(desc);
    // The bitmap glyph records follow the glyph programs; 65's is the first.
    std::vector<uint8_t> record = pfrbuild::BitmapGlyphRecord(desc.physicals[0].strikes[0].glyphs[0], 0);
    auto at = std::search(file.begin(), file.end(), record.begin(), record.end());
    ASSERT_NE(at, file.end());
    // Kept as an offset, not an iterator, because it is applied to copies of the file.
    size_t offset = size_t(at - file.begin());

    std::vector<uint8_t> format3 = file;
    // The image format is in the top two bits of the record's first byte; setting both gives 3.
    format3[offset] |= 0xC0; // image format 3 is not defined
    RasterEngine undefined(format3);
    // Opening succeeds despite the damage: the record is decoded when the character is made, and
    // the error appears there.
    ASSERT_EQ(undefined.openResult, 0);
    EXPECT_EQ(Draw(undefined, 65, SpecOf(undefined, FONT_MODE_BLACK, 10, 10)).result, FONT_ERR_READ);

    std::vector<uint8_t> huge = file;
    // Sets both bits of the size format and leaves the others, so the image and position formats
    // stay valid and just the sizes go wrong.
    huge[offset] = uint8_t((huge[offset] & ~0x0C) | 0x0C); // 16-bit sizes read from the image bytes
    RasterEngine large(huge);
    ASSERT_EQ(large.openResult, 0);
    Drawn d = Draw(large, 65, SpecOf(large, FONT_MODE_BLACK, 10, 10));
    // What the misread sizes turn out to be depends on the bytes that follow, so either result is
    // accepted. The limit is on the output: no more than 160 pixels may be drawn, however large
    // the sizes claim to be.
    EXPECT_TRUE(d.result == 0 || d.result == FONT_ERR_READ);
    EXPECT_LE(d.pixels.size(), 20u * 8);
}
