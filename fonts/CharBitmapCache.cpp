/*
 * Keeps rendered bitmaps in a caller's buffer and gives up the least recently used when asked for
 * room. The pool behind the header is shared by free blocks, linked in address order, and entries,
 * which sit in a hash chain and a use-order list; links are offsets, and 0 ends a list. A block is
 * allocated, filled and then inserted; until then lookup and eviction do not see it. Eviction
 * unlinks an entry before freeing it, because the free block is written over the entry's first
 * fields.
 */
#include "fonts/CharBitmapCache.h"

#include <algorithm>
#include <cstring>

namespace {

// Lies in the first 12 bytes of a free stretch; the minimum buffer is the header plus one of
// these.
struct __attribute__((packed, aligned(2))) FreeBlock {
    uint32_t next, previous, size;
};

FreeBlock* BlockAt(CharBitmapCache* cache, uint32_t offset)
{
    return reinterpret_cast<FreeBlock*>(reinterpret_cast<uint8_t*>(cache) + offset);
}

void BuildMasks(CharBitmapCache* cache)
{
    static const uint8_t inkSet[18] = { 0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x80, 0xC0, 0xE0,
        0xF0, 0xF8, 0xFC, 0xFE, 0xFF, 0x00, 0xFF };
    static const uint8_t inkCleared[18] = { 0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0x7F, 0x3F, 0x1F,
        0x0F, 0x07, 0x03, 0x01, 0x00, 0xFF, 0x00 };
    // Has to be redone after a polarity change, since CacheSpan ORs or ANDs with these masks
    // accordingly.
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
    // Set before the emptying below, which writes the pool-wide block at this offset.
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
    *BlockAt(cache, cache->freeList) = FreeBlock { 0, 0, cache->poolSize };
}

uint32_t CacheRowBytes(const CharBitmapCache* cache, int32_t width)
{
    uint32_t unit = 8u * cache->rowAlignment;
    // Rounds the row's bits up to whole alignment units: width 33 at depth 1 with alignment 4
    // takes two 32-bit units, 8 bytes.
    return (uint32_t(width) * cache->bitsPerPixel + unit - 1) / unit * cache->rowAlignment;
}

uint32_t CacheEntrySize(const CharBitmapCache* cache, int32_t width, int32_t height)
{
    // Gives the allocated size only under the depth and alignment the entry was made with.
    return (CacheRowBytes(cache, width) * uint32_t(height) + sizeof(CacheEntry) + 1) & ~1u;
}

uint32_t AllocateCacheBlock(CharBitmapCache* cache, uint32_t size)
{
    size = (size + 1) & ~1u;
    // Caps the walk at the number of blocks the pool can hold, so a damaged list cannot loop
    // forever.
    uint32_t limit = cache->poolSize / sizeof(FreeBlock) + 1;
    for (uint32_t offset = cache->freeList; offset && limit--; offset = BlockAt(cache, offset)->next) {
        FreeBlock* block = BlockAt(cache, offset);
        // The 12 extra bytes leave a remainder that can still hold its own links, so no block
        // leaves the list here and the head stays at the pool's start. The entry comes off the
        // end: a 1000-byte block at 568 asked for 140 keeps 860 and returns 1428.
        if (block->size >= size + sizeof(FreeBlock)) {
            block->size -= size;
            return offset + block->size;
        }
    }
    return 0;
}

bool EvictOldest(CharBitmapCache* cache)
{
    if (!cache->oldest)
        return false;
    uint32_t offset = cache->oldest;
    CacheEntry* entry = EntryAt(cache, offset);
    // No previous entry means this one heads its chain, so the bucket slot has to move on; the
    // index must match Bucket.
    if (entry->previous)
        EntryAt(cache, entry->previous)->next = entry->next;
    else
        cache->bucketTable[(entry->font * 16u + entry->code) & 0x7F] = entry->next;
    if (entry->next)
        EntryAt(cache, entry->next)->previous = entry->previous;
    cache->oldest = entry->newer;
    if (entry->newer)
        EntryAt(cache, entry->newer)->older = 0;
    else
        cache->newest = 0;
    FreeCacheBlock(cache, offset, CacheEntrySize(cache, entry->width, entry->height));
    return true;
}

void FreeCacheBlock(CharBitmapCache* cache, uint32_t offset, uint32_t size)
{
    // Insert in address order behind the head block, merging with the neighbours it touches.
    uint32_t previous = cache->freeList;
    uint32_t limit = cache->poolSize / sizeof(FreeBlock) + 1;
    // The head lies at the lowest address of the pool, so a freed block has a free block before
    // it.
    while (BlockAt(cache, previous)->next && BlockAt(cache, previous)->next < offset && limit--)
        previous = BlockAt(cache, previous)->next;
    uint32_t next = BlockAt(cache, previous)->next;
    FreeBlock* block = BlockAt(cache, offset);
    *block = FreeBlock { next, previous, size };
    BlockAt(cache, previous)->next = offset;
    if (next)
        BlockAt(cache, next)->previous = offset;
    // Merging forward before backward can join three neighbours: with 100 bytes at 568 and 200 at
    // 728, freeing 60 at 668 makes 260 at 668, then 360 at 568.
    if (next && offset + block->size == next) {
        block->size += BlockAt(cache, next)->size;
        block->next = BlockAt(cache, next)->next;
        if (block->next)
            BlockAt(cache, block->next)->previous = offset;
    }
    FreeBlock* before = BlockAt(cache, previous);
    if (previous + before->size == offset) {
        before->size += block->size;
        before->next = block->next;
        if (before->next)
            BlockAt(cache, before->next)->previous = previous;
    }
}

namespace {

uint32_t Bucket(uint16_t font, uint16_t code)
{
    // Characters can share a bucket: font 8 with code 65 gives 193, masked to 65, the same as font
    // 0 with code 65. Lookup therefore compares both fields.
    return (uint32_t(font) * 16u + code) & 0x7F;
}

} // namespace

uint32_t FindCachedChar(CharBitmapCache* cache, uint16_t font, uint16_t code)
{
    uint32_t limit = cache->poolSize / sizeof(CacheEntry) + 1;
    for (uint32_t e = cache->bucketTable[Bucket(font, code)]; e && limit--; e = EntryAt(cache, e)->next) {
        const CacheEntry* entry = EntryAt(cache, e);
        if (entry->code == code && entry->font == font)
            return e;
    }
    return 0;
}

void TouchCachedChar(CharBitmapCache* cache, uint32_t offset)
{
    if (cache->newest == offset)
        return;
    CacheEntry* entry = EntryAt(cache, offset);
    // Unlinks the entry, then appends it at the newest end. With A, B, C from oldest to newest,
    // touching A makes B the oldest and puts A after C.
    if (entry->older)
        EntryAt(cache, entry->older)->newer = entry->newer;
    else
        cache->oldest = entry->newer;
    if (entry->newer)
        EntryAt(cache, entry->newer)->older = entry->older;
    entry->newer = 0;
    entry->older = cache->newest;
    if (cache->newest)
        EntryAt(cache, cache->newest)->newer = offset;
    else
        cache->oldest = offset;
    cache->newest = offset;
}

// Does not look for an entry with the same key, so it belongs after a failed lookup; a duplicate
// would hide the older entry.
void InsertCachedChar(CharBitmapCache* cache, uint32_t offset, uint16_t font, uint16_t code)
{
    CacheEntry* entry = EntryAt(cache, offset);
    entry->font = font;
    entry->code = code;
    uint32_t& head = cache->bucketTable[Bucket(font, code)];
    entry->previous = 0;
    entry->next = head;
    if (head)
        EntryAt(cache, head)->previous = offset;
    head = offset;
    entry->newer = 0;
    entry->older = cache->newest;
    if (cache->newest)
        EntryAt(cache, cache->newest)->newer = offset;
    else
        cache->oldest = offset;
    cache->newest = offset;
}

void SetCacheParams(CharBitmapCache* cache, int16_t enabled, int16_t minimumEntries, int16_t inkPolarity,
    int16_t rowAlignment, int16_t rowOrder)
{
    // A minimum of 0 switches off AdmitToCache's test of how many entries fit.
    uint16_t minimum = minimumEntries == -1 ? 4 : uint16_t(minimumEntries);
    uint8_t polarity = inkPolarity == -1 ? 1 : inkPolarity != 0;
    // A row alignment below one byte would leave no row to write in.
    uint16_t alignment = rowAlignment == -1 ? 4 : uint16_t(std::max<int16_t>(rowAlignment, 1));
    uint8_t order = rowOrder == -1 ? 1 : rowOrder != 0;
    // Stored bitmaps keep the polarity and row layout they were drawn with, so a change makes them
    // unusable. The comparison needs the old fields and must precede the assignments.
    if (polarity != cache->inkPolarity || alignment != cache->rowAlignment || order != cache->rowOrder)
        EmptyCharBitmapCache(cache, cache->bitsPerPixel);
    cache->enabled = uint8_t(enabled);
    cache->minimumEntries = minimum;
    cache->inkPolarity = polarity;
    cache->rowAlignment = alignment;
    cache->rowOrder = order;
    BuildMasks(cache);
    cache->bitsPerPixel = 1;
}
