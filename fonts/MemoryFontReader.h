// A font reader callback over bytes in memory, for FONTMGR_SOURCE_READER and the engine's readers.
#pragma once

#include <cstddef>
#include <cstdint>

struct MemoryFontReader {
    const uint8_t* next;
    size_t remaining;
};

// Copies up to count bytes on from the reader's position; answers how many (0 at the end or for a
// count that is not positive).
int32_t ReadMemoryFont(void* context, void* buffer, int32_t count);
