/*
 * Serves bytes from a memory block in sequence, moving the reader's position forward and
 * shortening a request that exceeds what remains.
 */
#include "fonts/MemoryFontReader.h"

#include <algorithm>
#include <cstring>

int32_t ReadMemoryFont(void* context, void* buffer, int32_t count)
{
    auto* reader = static_cast<MemoryFontReader*>(context);
    if (count <= 0)
        return 0;
    size_t done = std::min(size_t(count), reader->remaining);
    std::memcpy(buffer, reader->next, done);
    reader->next += done;
    reader->remaining -= done;
    return int32_t(done);
}
