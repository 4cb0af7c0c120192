// The cache sink writes bitmaps into entries of the character bitmap cache; eviction frees the
// least recently used entry and coalesces free blocks.
#include "fonts/CharBitmapCache.h"
#include "fonts/EngineContext.h"
#include "fonts/GlyphOutputModule.h"

#include <gtest/gtest.h>

using fontengine::CacheSink;

namespace {

// A context that only carries the cache, as the sink needs nothing else.
struct CacheFixture {
    std::vector<uint8_t> buffer;
    // The 8 spare bytes let the constructor move the context up to an 8-byte boundary.
    std::vector<uint8_t> contextBytes = std::vector<uint8_t>(sizeof(FontEngineContext) + 8);
    CharBitmapCache* cache;
    FontEngineContext* context;

    explicit CacheFixture(
        uint32_t size, uint16_t alignment = 4, uint8_t rowOrder = 1, uint8_t polarity = 1, uint8_t bits = 1)
        : buffer(size)
    {
        void* reference;
        FontEngineStart(&reference, buffer.data(), size);
        cache = static_cast<CharBitmapCache*>(reference);
        // The settings have to be in place before EmptyCharBitmapCache lays the cache out for the
        // given bits per pixel.
        cache->rowAlignment = alignment;
        cache->rowOrder = rowOrder;
        if (polarity == 0) {
            // The masks follow the polarity when the cache is laid out again.
            cache->inkPolarity = 0;
            static const uint8_t cleared[18] = { 0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0x7F, 0x3F,
                0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00, 0xFF, 0x00 };
            std::memcpy(cache->masks, cleared, 18);
        }
        EmptyCharBitmapCache(cache, bits);
        // Rounds the address up to a multiple of 8: one ending in 3 gives 3 + 7 = 10, cut to 8.
        // The shift is at most 7 bytes, so the context stays inside contextBytes, and its other
        // fields start as zero.
        context = reinterpret_cast<FontEngineContext*>((uintptr_t(contextBytes.data()) + 7) & ~uintptr_t(7));
        context->m_pCache = cache;
    }

    // filling is a byte offset from the start of the cache, and the pixels begin 40 bytes into the
    // entry. Call this only after open has returned 1, as filling is 0 when there is no entry.
    const uint8_t* Bits() const { return reinterpret_cast<const uint8_t*>(cache) + cache->filling + 40; }

    // What CacheChar does with a finished entry: key it and make it the newest.
    void Keep(uint16_t code)
    {
        CacheEntry* entry = EntryAt(cache, cache->filling);
        entry->code = code;
        // The low seven bits choose the chain, so code 65 goes to chain 65 and code 193 would
        // share it.
        uint32_t bucket = (code)&0x7F;
        entry->next = cache->bucketTable[bucket];
        // Links are byte offsets from the cache with 0 for none, so an empty chain has no old head
        // to link back.
        if (entry->next)
            EntryAt(cache, entry->next)->previous = cache->filling;
        cache->bucketTable[bucket] = cache->filling;
        entry->older = cache->newest;
        if (cache->newest)
            EntryAt(cache, cache->newest)->newer = cache->filling;
        cache->newest = cache->filling;
        // The first entry kept is both the newest and the oldest.
        if (!cache->oldest)
            cache->oldest = cache->filling;
    }
};

} // namespace

TEST(CacheSink, RowStrideFollowsTheAlignment)
{
    // 17 one-bit pixels need 3 bytes, which alignment 2 or 4 rounds up to 4.
    CacheFixture f(4000, 2);
    ASSERT_EQ(CacheSink.open(f.context, 0, 0, 0, 0, 17, 3), 1);
    EXPECT_EQ(f.cache->rowLength, 4);
    CacheFixture g(4000, 4);
    ASSERT_EQ(CacheSink.open(g.context, 0, 0, 0, 0, 17, 3), 1);
    EXPECT_EQ(g.cache->rowLength, 4);
    // At 4 bits, 17 pixels take 68 bits and so 9 bytes, and alignment 1 adds no padding.
    CacheFixture h(4000, 1, 1, 1, 4);
    ASSERT_EQ(CacheSink.open(h.context, 0, 0, 0, 0, 17, 3), 1);
    EXPECT_EQ(h.cache->rowLength, 9);
}

TEST(CacheSink, SpansSetExactlyTheirPixels)
{
    // x1 is exclusive: 2 to 5 sets pixels 2, 3 and 4, which is 0x20 + 0x10 + 0x08 = 0x38, and 3 to
    // 3 sets none. The last case is clipped to the width of 25, three full bytes and one bit.
    struct Case {
        int16_t x0, x1;
        std::vector<uint8_t> row;
    } cases[] = {
        { 3, 3, { 0x00, 0x00, 0x00, 0x00 } },
        { 2, 5, { 0x38, 0x00, 0x00, 0x00 } },
        { 6, 19, { 0x03, 0xFF, 0xE0, 0x00 } },
        { -4, 40, { 0xFF, 0xFF, 0xFF, 0x80 } },
    };
    for (const Case& c : cases) {
        CacheFixture f(4000, 4);
        ASSERT_EQ(CacheSink.open(f.context, 0, 0, 0, 0, 25, 2), 1);
        CacheSink.span(f.context, 1, c.x0, c.x1);
        // Rows of 25 pixels take 4 bytes, so row 1 begins at byte 4.
        EXPECT_EQ(std::vector<uint8_t>(f.Bits() + 4, f.Bits() + 8), c.row) << c.x0 << ".." << c.x1;
        EXPECT_EQ(std::vector<uint8_t>(f.Bits(), f.Bits() + 4), std::vector<uint8_t>(4, 0))
            << "row 0 untouched";
    }
}

TEST(CacheSink, BottomUpCacheStoresTheTopRowLast)
{
    // Each row is one byte here, so row 0 of three lands in byte 2.
    CacheFixture f(4000, 1, 0);
    ASSERT_EQ(CacheSink.open(f.context, 0, 0, 0, 0, 8, 3), 1);
    CacheSink.span(f.context, 0, 0, 8);
    EXPECT_EQ(std::vector<uint8_t>(f.Bits(), f.Bits() + 3), (std::vector<uint8_t> { 0x00, 0x00, 0xFF }));
    CacheSink.span(f.context, 3, 0, 8); // outside the bitmap
    EXPECT_EQ(std::vector<uint8_t>(f.Bits(), f.Bits() + 3), (std::vector<uint8_t> { 0x00, 0x00, 0xFF }));
}

TEST(CacheSink, ClearingPolarityClearsInkInASetBackground)
{
    CacheFixture f(4000, 1, 1, 0);
    ASSERT_EQ(CacheSink.open(f.context, 0, 0, 0, 0, 16, 1), 1);
    EXPECT_EQ(f.Bits()[0], 0xFF);
    // Pixels 4 to 11 are the low half of byte 0 and the high half of byte 1.
    CacheSink.span(f.context, 0, 4, 12);
    EXPECT_EQ(std::vector<uint8_t>(f.Bits(), f.Bits() + 2), (std::vector<uint8_t> { 0xF0, 0x0F }));
}

TEST(CacheSink, GrayLevelsPackMostSignificantFirst)
{
    CacheFixture f(4000, 1, 1, 1, 4);
    // Five 4-bit pixels take 20 bits, so 3 bytes. Pixel 0 is not written, and pixel 1 fills the
    // low half of byte 0.
    ASSERT_EQ(CacheSink.open(f.context, 0, 0, 0, 0, 5, 1), 1);
    const uint8_t levels[] = { 0x1, 0xA, 0xF };
    CacheSink.gray(f.context, 0, 1, 3, levels);
    EXPECT_EQ(std::vector<uint8_t>(f.Bits(), f.Bits() + 3), (std::vector<uint8_t> { 0x01, 0xAF, 0x00 }));
    CacheFixture g(4000, 1, 1, 0, 4);
    ASSERT_EQ(CacheSink.open(g.context, 0, 0, 0, 0, 2, 1), 1);
    CacheSink.gray(g.context, 0, 0, 2, levels);
    EXPECT_EQ(g.Bits()[0], 0xE5); // each level negated
}

TEST(CacheSink, PoolForOneLargeEntryEvictsTheOlderOne)
{
    // The header, a 12-byte head block and room for one entry of 40 + 100 rows of 4 bytes.
    CacheFixture f(568 + 12 + 440 + 100);
    ASSERT_EQ(CacheSink.open(f.context, 1, 2, 3, 4, 8, 100), 1);
    uint32_t first = f.cache->filling;
    f.Keep(65);
    // Another 440 bytes do not fit beside the first entry, so that one has to go.
    ASSERT_EQ(CacheSink.open(f.context, 0, 0, 0, 0, 8, 100), 1);
    EXPECT_EQ(f.cache->filling, first); // the same memory, after eviction
    // The evicted entry was the only one kept, and the new one joins the lists only in Keep.
    EXPECT_EQ(f.cache->oldest, 0u);
    EXPECT_EQ(f.cache->bucketTable[65], 0u);
    f.Keep(66);
    // An entry that can never fit leaves the sink without one.
    EXPECT_EQ(CacheSink.open(f.context, 0, 0, 0, 0, 64, 100), 0);
    // Rows of 64 pixels take 8 bytes, so the entry would need 40 + 800 bytes, while the pool has
    // 552.
    EXPECT_EQ(f.cache->filling, 0u);
    CacheSink.span(f.context, 0, 0, 8); // nothing to write into
}

TEST(CacheSink, EvictionCoalescesFreeBlocks)
{
    CacheFixture f(568 + 2000);
    std::vector<uint32_t> entries;
    for (uint16_t code = 0; code < 3; ++code) {
        ASSERT_EQ(CacheSink.open(f.context, 0, 0, 0, 0, 8, 10), 1);
        entries.push_back(f.cache->filling);
        f.Keep(code);
    }
    // EvictOldest returns 0 once no entry is left, which ends the loop.
    while (EvictOldest(f.cache)) { }
    // Everything merged back into the head block.
    uint32_t head = f.cache->freeList;
    // A free block holds the offset of the next one at byte 0 and its size at byte 8.
    const uint8_t* block = reinterpret_cast<const uint8_t*>(f.cache) + head;
    uint32_t next, size;
    std::memcpy(&next, block, 4);
    std::memcpy(&size, block + 8, 4);
    EXPECT_EQ(next, 0u);
    // The size counts the head block too: all of the buffer behind the 568-byte header.
    EXPECT_EQ(size, 2000u);
}
