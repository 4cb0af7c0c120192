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

// Lays the cache out in the buffer; null when the buffer is smaller than CacheMinimumBuffer.
CharBitmapCache* CreateCharBitmapCache(void* buffer, uint32_t size);
// Drops every entry: one free block covers the pool again.
void EmptyCharBitmapCache(CharBitmapCache* cache, uint8_t bitsPerPixel);
