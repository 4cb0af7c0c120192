// The bitmap sink that writes a character's bitmap into a new entry of the character bitmap cache.
#include "fonts/CharBitmapCache.h"
#include "fonts/EngineContext.h"

namespace fontengine {

namespace {

    uint8_t* Bitmap(CharBitmapCache* cache)
    {
        // The 40 bytes skipped are the CacheEntry that stands before its bitmap.
        return reinterpret_cast<uint8_t*>(EntryAt(cache, cache->filling)) + 40;
    }

    int CacheOpen(FontEngineContext* context, int32_t escapementX, int32_t escapementY, int32_t originX,
        int32_t originY, int16_t width, int16_t height)
    {
        CharBitmapCache* cache = context->m_pCache;
        // Cleared first so that a refused bitmap leaves no entry for Row or CacheChar to find.
        cache->filling = 0;
        if (width < 0 || height < 0)
            return 0;
        uint32_t stride = CacheRowBytes(cache, width);
        uint32_t size = stride * uint32_t(height) + sizeof(CacheEntry);
        uint32_t offset;
        // Evicts the oldest entries one by one until the block fits. Freed neighbours merge, so
        // the last attempt, with no entries left, has the whole pool in one piece.
        while (!(offset = AllocateCacheBlock(cache, size)))
            if (!EvictOldest(cache))
                return 0;
        CacheEntry* entry = EntryAt(cache, offset);
        *entry = CacheEntry {};
        entry->xOffset = originX;
        entry->yOffset = originY;
        entry->width = width;
        entry->height = height;
        entry->escapementX = escapementX;
        entry->escapementY = escapementY;
        cache->filling = offset;
        cache->rowLength = uint16_t(stride);
        // Pool memory may still hold an old bitmap, so the background is written out, in the empty
        // byte of the current polarity.
        std::memset(Bitmap(cache), cache->masks[16], stride * uint32_t(height));
        return 1;
    }

    // The row's bytes, or null for a row outside the entry.
    uint8_t* Row(CharBitmapCache* cache, int16_t row)
    {
        CacheEntry* entry = EntryAt(cache, cache->filling);
        if (!cache->filling || row < 0 || row >= entry->height)
            return nullptr;
        // Without top-first order the rows are stored bottom up: in a 10-row bitmap, row 0 goes to
        // index 9.
        int32_t index = cache->rowOrder ? row : entry->height - row - 1;
        return Bitmap(cache) + uint32_t(index) * cache->rowLength;
    }

    void CacheSpan(FontEngineContext* context, int16_t row, int16_t x0, int16_t x1)
    {
        CharBitmapCache* cache = context->m_pCache;
        uint8_t* bits = Row(cache, row);
        if (!bits)
            return;
        int32_t width = EntryAt(cache, cache->filling)->width;
        int32_t from = x0 < 0 ? 0 : x0, to = x1 > width ? width : x1;
        if (to <= from)
            return;
        // x1 is exclusive, but last is the final bit itself. At depth 1 a span from 3 to 13 covers
        // bits 3 to 12, so bytes 0 and 1 with masks[3] and masks[12].
        uint32_t first = uint32_t(from) * cache->bitsPerPixel, last = uint32_t(to) * cache->bitsPerPixel - 1;
        uint32_t i = first / 8, j = last / 8;
        uint8_t start = cache->masks[first % 8], end = cache->masks[8 + last % 8], full = cache->masks[17];
        // Set ink is ORed in and cleared ink ANDed out, which keeps neighbouring pixels in the
        // edge bytes. When both ends share a byte the masks are combined first, or the span would
        // spread to the byte's edges.
        if (cache->inkPolarity) {
            if (i == j) {
                bits[i] |= start & end;
                return;
            }
            bits[i] |= start;
            bits[j] |= end;
        } else {
            if (i == j) {
                bits[i] &= start | end;
                return;
            }
            bits[i] &= start;
            bits[j] &= end;
        }
        for (uint32_t k = i + 1; k < j; ++k)
            bits[k] = full;
    }

    void CacheGray(FontEngineContext* context, int16_t row, int16_t x, int16_t count, const uint8_t* levels)
    {
        CharBitmapCache* cache = context->m_pCache;
        uint8_t* bits = Row(cache, row);
        if (!bits)
            return;
        int32_t width = EntryAt(cache, cache->filling)->width;
        uint32_t depth = cache->bitsPerPixel;
        uint32_t top = (1u << depth) - 1;
        for (int32_t k = 0; k < count; ++k) {
            int32_t pixel = x + k;
            if (pixel < 0 || pixel >= width)
                continue;
            uint32_t level = levels[k] & top;
            if (!cache->inkPolarity)
                level = ~level & top;
            // Writes the level high bit first, clearing as well as setting, so it replaces what
            // the pixel held. At depth 2, level 2 in pixel 5 sets bit 10 and clears bit 11, both
            // in byte 1.
            for (uint32_t b = 0; b < depth; ++b) {
                uint32_t position = uint32_t(pixel) * depth + b;
                uint8_t bit = uint8_t(0x80 >> (position % 8));
                if ((level >> (depth - 1 - b)) & 1)
                    bits[position / 8] |= bit;
                else
                    bits[position / 8] &= uint8_t(~bit);
            }
        }
    }

    // Rows are written in place, and filling stays set because CacheChar reads it after rendering.
    void CacheClose(FontEngineContext*) { }

} // namespace

const BitmapSink CacheSink = { nullptr, CacheOpen, CacheSpan, CacheGray, CacheClose };

} // namespace fontengine
