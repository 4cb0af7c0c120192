// The character bitmap cache as characters are made through it: hits, eviction in a small pool,
// emptying on a new output matrix or parameters, and the sizes it refuses.
#include "fonts/CharBitmapCache.h"
#include "fonts/EngineContext.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/RasterFixture.h"

#include <gtest/gtest.h>

using namespace rastertest;
using enginetest::Char;
using enginetest::RingProgram;
using enginetest::SquareProgram;

namespace {

std::vector<uint8_t> TwoChars()
{
    return pfrbuild::BuildPfr(enginetest::SimpleFont({ Char('A', 600, RingProgram(0, 900, 300, 600)),
        Char('B', 700, SquareProgram(100, 0, 600, 800)), Char('C', 100, SquareProgram(0, 0, 5, 5)) }));
}

bool Cached(RasterEngine& engine, uint16_t code)
{
    return FindCachedChar(engine.context->m_pCache, engine.context->m_currentFont, code) != 0;
}

} // namespace

TEST(CharBitmapCache, CachedCharactersDrawAsTheyRender)
{
    for (uint16_t mode : { FONT_MODE_BLACK, FONT_MODE_GRAY }) {
        RasterEngine plain(TwoChars()), cached(TwoChars(), 2000, 30000);
        ASSERT_NE(cached.engineReference, nullptr);
        FontOutputSpec spec = plain.Spec(mode, 20, 4);
        for (uint16_t code : { 'A', 'B', 'A' }) {
            plain.bitmaps.Clear();
            cached.bitmaps.Clear();
            ASSERT_EQ(plain.Render(code, spec, 5 << 16, 7 << 16), 0);
            ASSERT_EQ(cached.Render(code, spec, 5 << 16, 7 << 16), 0);
            EXPECT_EQ(cached.bitmaps.pixels, plain.bitmaps.pixels) << char(
                code) << "\n" << DifferencePicture(cached.bitmaps.pixels, plain.bitmaps.pixels);
            EXPECT_EQ(cached.bitmaps.images, 1);
            EXPECT_EQ(cached.bitmaps.opens, 0);
            EXPECT_TRUE(Cached(cached, code));
        }
        // The escapement of a cached character is the rendered one.
        int32_t x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(FontEngineGetEscapement(plain.context, 'B', &x, &y), 0);
        ASSERT_EQ(FontEngineGetEscapement(cached.context, 'B', &cx, &cy), 0);
        EXPECT_EQ(cx, x);
        EXPECT_EQ(cx, 14 << 16);
    }
}

TEST(CharBitmapCache, APoolOfOneEntryEvictsAndRendersAgain)
{
    // At 100 px the entries take 1120 and 680 bytes: a pool of 1500 bytes holds one of them, and
    // the admission test asks for one only.
    RasterEngine plain(TwoChars()), cached(TwoChars(), 2000, 568 + 1500);
    ASSERT_EQ(FontEngineSetCacheParams(cached.context, 1, 1, -1, -1, -1), 0);
    FontOutputSpec spec = plain.Spec(FONT_MODE_BLACK, 100);
    for (uint16_t code : { 'A', 'B', 'A', 'B', 'B' }) {
        plain.bitmaps.Clear();
        cached.bitmaps.Clear();
        ASSERT_EQ(plain.Render(code, spec), 0);
        ASSERT_EQ(cached.Render(code, spec), 0);
        EXPECT_EQ(cached.bitmaps.pixels, plain.bitmaps.pixels) << char(code);
        EXPECT_TRUE(Cached(cached, code));
        EXPECT_FALSE(Cached(cached, code == 'A' ? 'B' : 'A'));
    }
}

TEST(CharBitmapCache, EmptiedForANewMatrixOrParametersButNotForThePen)
{
    RasterEngine engine(TwoChars(), 2000, 30000);
    FontOutputSpec spec = engine.Spec(FONT_MODE_BLACK, 20);
    ASSERT_EQ(engine.Render('A', spec), 0);
    ASSERT_EQ(engine.Render('B', spec, 40 << 16, 3 << 16), 0);
    EXPECT_TRUE(Cached(engine, 'A'));
    EXPECT_TRUE(Cached(engine, 'B'));
    // The same spec again keeps the entries; another matrix empties the cache.
    ASSERT_EQ(engine.Render('B', spec), 0);
    EXPECT_TRUE(Cached(engine, 'A'));
    ASSERT_EQ(engine.Render('B', engine.Spec(FONT_MODE_BLACK, 21)), 0);
    EXPECT_FALSE(Cached(engine, 'A'));
    EXPECT_TRUE(Cached(engine, 'B'));
    // Polarity 1 to 0 empties it; cleared ink bits still draw the same character.
    Pixels set = engine.bitmaps.pixels;
    ASSERT_EQ(FontEngineSetCacheParams(engine.context, 1, -1, 0, -1, -1), 0);
    EXPECT_FALSE(Cached(engine, 'B'));
    EXPECT_EQ(engine.context->m_pCache->masks[17], 0x00);
    // So does another style.
    ASSERT_EQ(FontEngineSetCacheParams(engine.context, 1, -1, -1, -1, -1), 0);
    ASSERT_EQ(engine.Render('B', engine.Spec(FONT_MODE_BLACK, 21)), 0);
    EXPECT_EQ(engine.bitmaps.pixels, set);
    FontStyle style {};
    style.matrix[0] = style.matrix[3] = 0x10000;
    ASSERT_EQ(FontEngineSetStyle(engine.context, &style), 0);
    EXPECT_FALSE(Cached(engine, 'B'));
}

TEST(CharBitmapCache, RefusedSizesDrawThroughTheCallbacks)
{
    struct Case {
        const char* what;
        uint32_t buffer;
        int32_t size;
        uint16_t code;
    } cases[] = {
        { "a 579-byte buffer gives no cache", 579, 20, 'B' },
        { "a box of 4096 pixels is never cached", 1 << 20, 4096, 'C' },
        // Four entries of a 102-pixel box count 4 * (102 * 102 / 16 + 40) bytes.
        { "a pool of fewer than four entries of the size", 568 + 2700, 100, 'B' },
    };
    for (const Case& c : cases) {
        RasterEngine engine(TwoChars(), 2000, c.buffer);
        ASSERT_EQ(engine.Render(c.code, engine.Spec(FONT_MODE_BLACK, c.size)), 0) << c.what;
        EXPECT_EQ(engine.bitmaps.images, 0) << c.what;
        EXPECT_EQ(engine.bitmaps.opens, 1) << c.what;
        EXPECT_FALSE(engine.bitmaps.pixels.empty()) << c.what;
        EXPECT_EQ(engine.context->m_cacheInUse, 0) << c.what;
    }
}
