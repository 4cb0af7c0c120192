/*
 * Turns 32-bit handles into heap blocks through two levels of tables: the root's entries point to
 * tables, whose entries point to the data. Allocation enters a block and answers its handle, which
 * EntryOf resolves for resizing, locking and freeing. A resize may replace the pointer in the
 * entry, so the handle stays valid but a pointer taken earlier may not. The tables come with the
 * first entry and go, with the blocks still entered, at the last shutdown.
 */
#include "utilities/memman.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Heap.h"
#include "platform/kernel/GlobalMemory.h"

namespace {

// Table words are pointer-wide: an entry in use holds a block pointer. A free entry holds the
// index of the next free one (at most the capacity), or 0 for the entry after it.
using TableWord = uintptr_t;

constexpr DWORD TableWords = 8000;
constexpr DWORD FirstEntry = 3;
constexpr int CapacityWord = 0;
constexpr int InUseWord = 1; // words in use, the three header words included
constexpr int FreeHeadWord = 2;

// Every block starts with a size word; the data behind it keeps the heap's alignment.
constexpr DWORD BlockPrefix = 16;
constexpr DWORD MaxBlockBytes = 0xFFFFFFFF - BlockPrefix;

TableWord* g_root = nullptr;
int g_users = 0;

bool HoldsPointer(const TableWord* table, DWORD index)
{
    // A free entry holds at most the capacity, 8000, and heap addresses lie above that, so one
    // comparison tells them apart.
    return table[index] > table[CapacityWord];
}

TableWord* BlockAt(DWORD rootIndex)
{
    return reinterpret_cast<TableWord*>(g_root[rootIndex]);
}

MHANDLE MakeHandle(DWORD block, DWORD entry)
{
    // The first handle is (3 << 16) | 3 = 0x30003. Both indexes start at 3 and stay below 8000, so
    // each fits its 16 bits and 0 can mean failure.
    return (block << 16) | entry;
}

// The zero-filled block with its leading size word; the pointer behind the size word.
BYTE* MHAllocRaw(DWORD size)
{
    if (size > MaxBlockBytes)
        return nullptr;
    auto* start = static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(BlockPrefix) + size));
    if (!start)
        return nullptr;
    *reinterpret_cast<DWORD*>(start) = BlockPrefix + size;
    return start + BlockPrefix;
}

BYTE* AllocRawRetrying(DWORD size)
{
    BYTE* data = MHAllocRaw(size);
    if (!data) {
        _heapmin();
        data = MHAllocRaw(size);
    }
    return data;
}

BYTE* StartOf(LPVOID data)
{
    return static_cast<BYTE*>(data) - BlockPrefix;
}

DWORD DataSize(LPVOID data)
{
    return *reinterpret_cast<DWORD*>(StartOf(data)) - BlockPrefix;
}

void FreeRaw(LPVOID data)
{
    GlobalFree(StartOf(data));
}

TableWord* MHNewBlock(DWORD words, TableWord firstPointer)
{
    auto* table = static_cast<TableWord*>(GlobalAlloc(GPTR, SIZE_T(words) * sizeof(TableWord)));
    if (!table)
        return nullptr;
    table[CapacityWord] = words;
    // The three header words and the first pointer are in use, and entry 4 is the next free one.
    // The zero fill of GPTR already chains the free entries behind it.
    table[InUseWord] = FirstEntry + 1;
    table[FreeHeadWord] = FirstEntry + 1;
    table[FirstEntry] = firstPointer;
    return table;
}

bool IsFull(const TableWord* table)
{
    return table[InUseWord] >= table[CapacityWord];
}

// Stores the word in the table's first free entry; the table must not be full.
DWORD TakeFreeEntry(TableWord* table, TableWord word)
{
    DWORD entry = DWORD(table[FreeHeadWord]);
    // In a fresh table entry 4 holds 0, so the head goes on to 5; an entry freed earlier names its
    // successor instead. Taking 7999 leaves the head at 8000, which is no entry, but the table is
    // then full.
    TableWord next = table[entry];
    table[FreeHeadWord] = next ? next : entry + 1;
    table[entry] = word;
    ++table[InUseWord];
    return entry;
}

// The entry of a valid handle, or null.
TableWord* EntryOf(MHANDLE handle)
{
    DWORD block = handle >> 16;
    DWORD entry = handle & 0xFFFF;
    if (!g_root || block < FirstEntry || block >= g_root[CapacityWord] || !HoldsPointer(g_root, block))
        return nullptr;
    TableWord* table = BlockAt(block);
    if (entry < FirstEntry || entry >= table[CapacityWord] || !HoldsPointer(table, entry))
        return nullptr;
    return &table[entry];
}

void TearDownTable()
{
    // Root entries are filled in order and not removed, so the first one without a pointer ends
    // the walk. Inside a table free entries may lie anywhere, so each is tested.
    for (DWORD block = FirstEntry; block < g_root[CapacityWord] && HoldsPointer(g_root, block); ++block) {
        TableWord* table = BlockAt(block);
        for (DWORD entry = FirstEntry; entry < table[CapacityWord]; ++entry)
            if (HoldsPointer(table, entry))
                FreeRaw(reinterpret_cast<LPVOID>(table[entry]));
        GlobalFree(table);
    }
    GlobalFree(g_root);
    g_root = nullptr;
}

} // namespace

int MHStartup()
{
    ++g_users;
    _heapmin();
    return 1;
}

void MHShutdown()
{
    if (g_users <= 0 || --g_users > 0)
        return;
    if (g_root)
        TearDownTable();
    _heapmin();
}

MHANDLE MHAlloc(DWORD size)
{
    BYTE* data = AllocRawRetrying(size);
    if (!data)
        return 0;
    MHANDLE handle = MHAddEntry(data);
    if (!handle)
        FreeRaw(data);
    return handle;
}

MHANDLE MHRealloc(MHANDLE handle, DWORD size)
{
    TableWord* entry = EntryOf(handle);
    if (!entry || size > MaxBlockBytes)
        return 0;
    auto* data = reinterpret_cast<BYTE*>(*entry);
    BYTE* start = StartOf(data);
    // In place first: the heap zeroes what the block gains.
    if (GlobalReAlloc(start, SIZE_T(BlockPrefix) + size, GMEM_ZEROINIT) == start) {
        *reinterpret_cast<DWORD*>(start) = BlockPrefix + size;
        return handle;
    }
    // The block could not grow where it is. If no new one can be had either, the old block and its
    // handle stay as they were.
    BYTE* moved = AllocRawRetrying(size);
    if (!moved)
        return 0;
    // The old size comes from the size word in the prefix, so the copy must precede the freeing.
    std::memcpy(moved, data, std::min(size, DataSize(data)));
    FreeRaw(data);
    *entry = reinterpret_cast<TableWord>(moved);
    return handle;
}

LPVOID MHLock(MHANDLE handle, int)
{
    TableWord* entry = EntryOf(handle);
    return entry ? reinterpret_cast<LPVOID>(*entry) : nullptr;
}

int MHUnlock(MHANDLE)
{
    // Locks are not counted: MHLock only looks up the pointer, so there is nothing to undo.
    return 1;
}

int MHFree(MHANDLE handle)
{
    TableWord* entry = EntryOf(handle);
    if (!entry)
        return 0;
    FreeRaw(reinterpret_cast<LPVOID>(*entry));
    return MHRemoveEntry(handle);
}

MHANDLE MHAddEntry(LPVOID pointer)
{
    auto word = reinterpret_cast<TableWord>(pointer);
    if (!g_root) {
        TableWord* table = MHNewBlock(TableWords, word);
        if (!table)
            return 0;
        g_root = MHNewBlock(TableWords, reinterpret_cast<TableWord>(table));
        if (!g_root) {
            // g_root is still null here, so the next call starts over with both tables.
            GlobalFree(table);
            return 0;
        }
        return MakeHandle(FirstEntry, FirstEntry);
    }
    for (DWORD block = FirstEntry; block < g_root[CapacityWord] && HoldsPointer(g_root, block); ++block) {
        TableWord* table = BlockAt(block);
        if (!IsFull(table))
            return MakeHandle(block, TakeFreeEntry(table, word));
    }
    if (IsFull(g_root))
        return 0;
    TableWord* table = MHNewBlock(TableWords, word);
    if (!table)
        return 0;
    // The new table already holds the word in its first entry, hence FirstEntry in the handle.
    return MakeHandle(TakeFreeEntry(g_root, reinterpret_cast<TableWord>(table)), FirstEntry);
}

int MHRemoveEntry(MHANDLE handle)
{
    if (!EntryOf(handle))
        return 0;
    TableWord* table = BlockAt(handle >> 16);
    DWORD entry = handle & 0xFFFF;
    // The freed entry goes to the front of the chain: with the head at 4, freeing 3 stores 4 in it
    // and makes 3 the next to be reused.
    table[entry] = table[FreeHeadWord];
    table[FreeHeadWord] = entry;
    --table[InUseWord];
    return 1;
}
