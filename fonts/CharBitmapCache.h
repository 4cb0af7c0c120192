// The character bitmap cache's header in the caller's work buffer: creation and emptying. Offsets
// are from the start of the work buffer, so the 568-byte header holds on 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t CacheHeaderSize = 568;
constexpr uint32_t CacheMinimumBuffer = 580;
constexpr int CacheBuckets = 128;

struct CharBitmapCache {
    uint32_t poolSize; // bytes available for entries
    uint32_t filling; // entry being filled, 0 when none
    uint32_t buckets; // offset of the bucket table, directly behind the header fields
    uint32_t freeList; // first free block
    uint32_t newest, oldest;
    uint8_t masks[18]; // start masks, end masks, empty byte, full byte
    uint16_t rowAlignment;
    uint16_t minimumEntries;
    uint8_t rowOrder; // 1: first row at the top
    uint8_t enabled;
    uint8_t inkPolarity; // 1: ink bits are set
    uint8_t bitsPerPixel;
    uint16_t rowLength;
    uint8_t padding[4]; // the header's fixed size
    uint32_t bucketTable[CacheBuckets];
};
static_assert(sizeof(CharBitmapCache) == CacheHeaderSize);

// An entry in the pool (40 bytes, then the bitmap). Offsets are from the start of the work buffer.
struct __attribute__((packed, aligned(2))) CacheEntry {
    uint32_t next, previous; // bucket chain
    uint32_t newer, older; // use order
    int32_t xOffset, yOffset; // 16.16 origin of the bitmap from the pen
    int16_t width, height;
    int32_t escapementX, escapementY;
    uint16_t font, code;
};
static_assert(sizeof(CacheEntry) == 40);

// Lays the cache out in the buffer; null when the buffer is smaller than CacheMinimumBuffer.
CharBitmapCache* CreateCharBitmapCache(void* buffer, uint32_t size);
// Drops every entry: one free block covers the pool again.
void EmptyCharBitmapCache(CharBitmapCache* cache, uint8_t bitsPerPixel);

// Bytes of one bitmap row of an entry, and the entry's whole size.
uint32_t CacheRowBytes(const CharBitmapCache* cache, int32_t width);
uint32_t CacheEntrySize(const CharBitmapCache* cache, int32_t width, int32_t height);
// First fit from the free list (the block keeps its place and shrinks); 0 when nothing fits.
uint32_t AllocateCacheBlock(CharBitmapCache* cache, uint32_t size);
// Frees the least recently used entry; false when there is none.
bool EvictOldest(CharBitmapCache* cache);

// The entry of a character, or 0.
uint32_t FindCachedChar(CharBitmapCache* cache, uint16_t font, uint16_t code);
// Makes the entry the newest.
void TouchCachedChar(CharBitmapCache* cache, uint32_t entry);
// Keys a filled entry, puts it at the head of its bucket chain and makes it the newest.
void InsertCachedChar(CharBitmapCache* cache, uint32_t entry, uint16_t font, uint16_t code);
// Returns a block that was never made an entry to the free list.
void FreeCacheBlock(CharBitmapCache* cache, uint32_t offset, uint32_t size);
// The parameters of FontEngineSetCacheParams; -1 selects the default of the last four.
void SetCacheParams(CharBitmapCache* cache, int16_t enabled, int16_t minimumEntries, int16_t inkPolarity,
    int16_t rowAlignment, int16_t rowOrder);

inline CacheEntry* EntryAt(CharBitmapCache* cache, uint32_t offset)
{
    return reinterpret_cast<CacheEntry*>(reinterpret_cast<uint8_t*>(cache) + offset);
}
