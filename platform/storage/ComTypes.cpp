/*
 * Defines the interface IDs and the two helpers behind the storage interfaces: bytewise GUID
 * comparison and a task allocator that passes straight through to the C heap.
 */
#include "platform/storage/ComTypes.h"

#include <cstdlib>
#include <cstring>

const CLSID CLSID_NULL = { 0, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0 } };
const IID IID_IUnknown = { 0x00000000, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
const IID IID_ISequentialStream
    = { 0x0C733A30, 0x2A1C, 0x11CE, { 0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D } };
const IID IID_IStream = { 0x0000000C, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
const IID IID_IStorage = { 0x0000000B, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
const IID IID_IEnumSTATSTG = { 0x0000000D, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };

BOOL IsEqualGUID(REFIID a, REFIID b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

LPVOID CoTaskMemAlloc(SIZE_T cb)
{
    // Asking for 0 bytes still allocates 1, so null from here means the heap had no memory.
    return std::malloc(cb ? cb : 1);
}

void CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}
