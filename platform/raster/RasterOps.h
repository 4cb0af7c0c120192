// Ternary raster operations over rows of pixel words: one generic evaluator for all 256
// operations, fast paths for the common ones and each other operation compiled to its own
// expression. The operation index is bits 16..23 of the raster operation code; bit
// (p << 2 | s << 1 | d) of the index is the result for those inputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

namespace platform {

inline BYTE RopIndex(DWORD rop)
{
    return BYTE(rop >> 16);
}
inline bool RopUsesSource(BYTE index)
{
    return ((index >> 2) ^ index) & 0x33;
}
inline bool RopUsesPattern(BYTE index)
{
    return ((index >> 4) ^ index) & 0x0F;
}
inline bool RopUsesDest(BYTE index)
{
    return ((index >> 1) ^ index) & 0x55;
}

// The ternary operation index of a pen's binary raster operation (R2_BLACK .. R2_WHITE).
BYTE Rop2ToRopIndex(int rop2);

// dest[i] = op(pattern[i], source[i], dest[i]) for n words; source may be null when the operation
// does not use it, and pattern may be null when patternValue stands for every pattern word.
void ApplyRop(BYTE index, const uint32_t* pattern, uint32_t patternValue, const uint32_t* source,
    uint32_t* dest, size_t n);
// The same through the generic evaluator only, for checking the fast paths.
void ApplyRopGeneric(BYTE index, const uint32_t* pattern, uint32_t patternValue, const uint32_t* source,
    uint32_t* dest, size_t n);

} // namespace platform
