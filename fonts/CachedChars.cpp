/*
 * Draws characters from cached bitmaps, rendering one only when its font and code have no entry
 * yet. AdmitToCache has to come first: it empties the cache when the matrix or depth changed,
 * since the lookup key holds neither. On a miss the character is rendered at pen zero through the
 * cache sink, so its stored offsets suit any later pen position. Drawing adds the pen to those
 * offsets and then moves it by the stored escapement.
 */
#include "fonts/CachedChars.h"

#include "fonts/CharBitmapCache.h"
#include "fonts/FixedMath.h"
#include "fonts/GlyphProgram.h"

#include <cstring>

namespace fontengine {

namespace {

    // Renders the character with the cache sink in force; the entry, or 0.
    uint32_t CacheChar(FontEngineContext* context, uint16_t code, int* error)
    {
        CharBitmapCache* cache = context->m_pCache;
        cache->filling = 0;
        // The sink and pen are borrowed for the rendering and put back whether or not it succeeds.
        const BitmapSink* sink = context->m_pSink;
        context->m_pSink = &CacheSink;
        int32_t penX = context->m_penX, penY = context->m_penY;
        context->m_penX = context->m_penY = 0;
        *error = RenderChar(context, code, false);
        context->m_pSink = sink;
        context->m_penX = penX;
        context->m_penY = penY;
        uint32_t entry = cache->filling;
        cache->filling = 0;
        // A failed character's block is in no chain or use order, so eviction would never reclaim
        // it; it has to be freed here.
        if (*error && entry) {
            const CacheEntry* e = EntryAt(cache, entry);
            FreeCacheBlock(cache, entry, CacheEntrySize(cache, e->width, e->height));
        }
        if (*error || !entry)
            return 0;
        InsertCachedChar(cache, entry, context->m_currentFont, code);
        return entry;
    }

    void Advance(int32_t* x, int32_t* y, const CacheEntry* entry)
    {
        *x = WrapAdd(*x, entry->escapementX);
        *y = WrapAdd(*y, entry->escapementY);
    }

} // namespace

bool AdmitToCache(FontEngineContext* context)
{
    CharBitmapCache* cache = context->m_pCache;
    if (!cache || !cache->enabled)
        return false;
    const int16_t* box = context->m_pixelBox;
    int s = context->m_subPixelBits;
    uint32_t width = uint32_t(int32_t(box[2]) - box[0]) >> s;
    uint32_t height = uint32_t(int32_t(box[3]) - box[1]) >> s;
    if (width >= 4096 || height >= 4096)
        return false;
    // Counts half the box's area in bytes plus the 40-byte entry: 64 by 64 at depth 1 gives 256 +
    // 40 = 296, so a minimum of 4 entries needs a pool of 1184 bytes.
    uint32_t perEntry = ((height * width) >> 4) * context->m_bitsPerPixel + 40;
    if (cache->poolSize / perEntry < cache->minimumEntries)
        return false;
    if (std::memcmp(context->m_cacheMatrix, context->m_spec.matrix, sizeof context->m_cacheMatrix)
        || cache->bitsPerPixel != context->m_bitsPerPixel) {
        EmptyCharBitmapCache(cache, uint8_t(context->m_bitsPerPixel));
        std::memcpy(context->m_cacheMatrix, context->m_spec.matrix, sizeof context->m_cacheMatrix);
    }
    return true;
}

uint32_t GetCachedChar(FontEngineContext* context, uint16_t code, int* error)
{
    *error = 0;
    CharBitmapCache* cache = context->m_pCache;
    uint32_t entry = FindCachedChar(cache, context->m_currentFont, code);
    if (entry) {
        // Moves the entry away from the oldest end, where eviction starts.
        TouchCachedChar(cache, entry);
        return entry;
    }
    return CacheChar(context, code, error);
}

int MakeCachedChar(FontEngineContext* context, uint16_t code, int32_t* x, int32_t* y, bool visible)
{
    CharBitmapCache* cache = context->m_pCache;
    if (!visible) {
        // A stored escapement saves the rendering; this lookup leaves the use order as it is.
        uint32_t entry = FindCachedChar(cache, context->m_currentFont, code);
        if (entry) {
            Advance(x, y, EntryAt(cache, entry));
            return 0;
        }
        int result = RenderChar(context, code, true);
        if (!result) {
            *x = WrapAdd(*x, context->m_lastEscapementX);
            *y = WrapAdd(*y, context->m_lastEscapementY);
        }
        return result;
    }
    int error = 0;
    uint32_t entry = GetCachedChar(context, code, &error);
    if (!entry) {
        if (error)
            return error;
        // Too large for the pool even when empty: drawn through the callbacks instead.
        int result = RenderChar(context, code, false);
        if (!result) {
            *x = WrapAdd(*x, context->m_lastEscapementX);
            *y = WrapAdd(*y, context->m_lastEscapementY);
        }
        return result;
    }
    const CacheEntry* e = EntryAt(cache, entry);
    if (context->m_spec.drawImage) {
        // Rounds to the nearest pixel, halves going up, in 64 bits so that the sum cannot
        // overflow: offset 1.25 and pen 10.5 make 11.75, drawn at 12.
        int32_t px = int32_t((int64_t(e->xOffset) + *x + 0x8000) >> 16);
        int32_t py = int32_t((int64_t(e->yOffset) + *y + 0x8000) >> 16);
        // Points into the pool, so the bits hold only until the entry is evicted or the cache
        // emptied.
        const uint8_t* bits = reinterpret_cast<const uint8_t*>(e) + sizeof(CacheEntry);
        context->m_spec.drawImage(
            PackPoint(px, py), PackPoint(e->width, e->height), bits, context->m_userValue);
    }
    Advance(x, y, e);
    return 0;
}

} // namespace fontengine
