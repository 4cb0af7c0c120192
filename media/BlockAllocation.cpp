/*
 * Retries GlobalAlloc with shrinking sizes; callers must read the size back before filling the
 * block.
 */
#include "media/BlockAllocation.h"

HGLOBAL GlobalAllocShrinking(UINT flags, DWORD* size)
{
    constexpr DWORD Largest = 0xFF0000;
    if (*size > Largest)
        *size = Largest;
    // Integer division ends the loop: 4, 3, 2, 1, 0.
    while (*size) {
        if (HGLOBAL block = GlobalAlloc(flags, *size))
            return block;
        *size = DWORD(uint64_t(*size) * 3 / 4);
    }
    return nullptr;
}
