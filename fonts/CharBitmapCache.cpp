#include "fonts/CharBitmapCache.h"

#include <cstring>

namespace {

struct FreeBlock {
    uint32_t next, previous, size;
};

void BuildMasks(CharBitmapCache* cache)
{
    static const uint8_t inkSet[18] = { 0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x80, 0xC0, 0xE0,
        0xF0, 0xF8, 0xFC, 0xFE, 0xFF, 0x00, 0xFF };
    static const uint8_t inkCleared[18] = { 0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0x7F, 0x3F, 0x1F,
        0x0F, 0x07, 0x03, 0x01, 0x00, 0xFF, 0x00 };
    std::memcpy(cache->masks, cache->inkPolarity ? inkSet : inkCleared, sizeof cache->masks);
}

} // namespace

CharBitmapCache* CreateCharBitmapCache(void* buffer, uint32_t size)
{
    if (!buffer || size < CacheMinimumBuffer)
        return nullptr;
    auto* cache = static_cast<CharBitmapCache*>(buffer);
    std::memset(cache, 0, sizeof *cache);
    cache->poolSize = size - CacheHeaderSize;
    cache->buckets = offsetof(CharBitmapCache, bucketTable);
    cache->freeList = CacheHeaderSize;
    cache->rowAlignment = 4;
    cache->minimumEntries = 4;
    cache->rowOrder = 1;
    cache->enabled = 1;
    cache->inkPolarity = 1;
    BuildMasks(cache);
    EmptyCharBitmapCache(cache, 1);
    return cache;
}

void EmptyCharBitmapCache(CharBitmapCache* cache, uint8_t bitsPerPixel)
{
    std::memset(cache->bucketTable, 0, sizeof cache->bucketTable);
    cache->filling = 0;
    cache->newest = 0;
    cache->oldest = 0;
    cache->bitsPerPixel = bitsPerPixel;
    FreeBlock block { 0, 0, cache->poolSize };
    std::memcpy(reinterpret_cast<uint8_t*>(cache) + cache->freeList, &block, sizeof block);
}
