/*
 * Hands out heap memory behind handles that are looked up in one table, so an unknown handle is
 * reported instead of dereferenced. The table owns a Block record for each handle and maps data
 * addresses back to handles; allocation, reallocation and freeing must change both maps together
 * under the table's mutex. New memory comes through AllocateData, which first asks a replaceable
 * hook, so an allocation can be made to fail on purpose. The lock count in the Block decides
 * whether GlobalReAlloc may move it.
 */
#include "platform/kernel/GlobalMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/kernel/TestHooks.h"

namespace {

// The record has no destructor for data: GlobalFree and GlobalReAlloc must free that memory
// themselves.
struct Block {
    void* data = nullptr; // null for a movable block of size 0 (discarded)
    // The size asked for, not what the heap gave: a fixed block of size 0 holds one byte yet
    // reports 0.
    SIZE_T size = 0;
    bool movable = false;
    bool shared = false;
    unsigned locks = 0;
};

struct BlockTable {
    // Guards both maps and the fields of the Blocks in them.
    std::mutex mutex;
    // A fixed block's handle is its address; a movable block's handle is the address of its Block.
    std::unordered_map<uintptr_t, std::unique_ptr<Block>> byHandle;
    // Holds only blocks that have data, so a discarded block has no entry here.
    std::unordered_map<uintptr_t, uintptr_t> handleByData;
};

BlockTable& Blocks()
{
    static BlockTable table;
    return table;
}

// Made when the library starts, so the table outlives a program's own static objects (an
// application object frees its printer blocks when it goes at exit).
[[maybe_unused]] const bool g_blocksMade = (Blocks(), true);

struct HookState {
    std::mutex mutex;
    platform::AllocationHook hook;
};

HookState& Hook()
{
    static HookState state;
    return state;
}

// The hook runs under its mutex, so calls to it come one at a time and a counting hook needs no
// lock of its own. It must not set another hook or allocate a block, as the mutex is not
// recursive.
bool HookRefuses(SIZE_T bytes)
{
    auto& state = Hook();
    std::lock_guard lock(state.mutex);
    return state.hook && state.hook(bytes);
}

// New memory for a block, or null when the hook or the heap refuses it.
void* AllocateData(SIZE_T bytes, bool zero)
{
    if (HookRefuses(bytes))
        return nullptr;
    // malloc(0) may answer null, which would look like a failure, and a fixed block needs an
    // address of its own to serve as its handle.
    size_t real = std::max<size_t>(bytes, 1);
    return zero ? std::calloc(real, 1) : std::malloc(real);
}

// The caller holds the table's mutex, and the answer is good only until it is released.
Block* Find(BlockTable& table, HGLOBAL handle)
{
    auto it = table.byHandle.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.byHandle.end() ? nullptr : it->second.get();
}

HGLOBAL Fail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    auto block = std::make_unique<Block>();
    block->movable = (flags & GMEM_MOVEABLE) != 0;
    block->shared = (flags & GMEM_DDESHARE) != 0;
    block->size = bytes;
    // A movable block of size 0 starts out discarded, without asking the hook or the heap.
    if (!block->movable || bytes > 0) {
        block->data = AllocateData(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!block->data)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    auto& table = Blocks();
    std::lock_guard lock(table.mutex);
    // Both addresses outlive the move into the table below: moving the unique_ptr leaves the Block
    // where it is.
    uintptr_t handle = block->movable ? reinterpret_cast<uintptr_t>(block.get())
                                      : reinterpret_cast<uintptr_t>(block->data);
    if (block->data)
        table.handleByData[reinterpret_cast<uintptr_t>(block->data)] = handle;
    table.byHandle.emplace(handle, std::move(block));
    return reinterpret_cast<HGLOBAL>(handle);
}

// Callers must go on with the handle answered here, since a fixed block that moves gets a new one.
HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags)
{
    auto& table = Blocks();
    std::lock_guard lock(table.mutex);
    Block* block = Find(table, handle);
    if (!block)
        return Fail(ERROR_INVALID_HANDLE);
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    // With flags 0, a movable block with no locks moves, while one with a single lock stays, as
    // does a fixed block.
    bool mayMove
        = block->movable ? (block->locks == 0 || (flags & GMEM_MOVEABLE)) : (flags & GMEM_MOVEABLE) != 0;

    if (block->data && !mayMove) {
        // In place: the heap block must already hold the new size.
        if (bytes > malloc_usable_size(block->data))
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        // If the heap gave 24 bytes for a request of 20, growing to 24 succeeds here and clears
        // bytes 20 to 23; growing to 25 has already failed above.
        if (zero && bytes > block->size)
            std::memset(static_cast<char*>(block->data) + block->size, 0, bytes - block->size);
        block->size = bytes;
        return handle;
    }

    void* fresh = nullptr;
    // The new memory is taken before the old is freed, so a failure leaves the block whole and the
    // address is sure to change.
    if (bytes > 0 || !block->movable) {
        fresh = AllocateData(bytes, false);
        if (!fresh)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        // Growing from 10 to 16 bytes copies 10 and, with GMEM_ZEROINIT, clears 6; shrinking from
        // 16 to 10 copies 10.
        size_t kept = block->data ? std::min(bytes, block->size) : 0;
        if (kept)
            std::memcpy(fresh, block->data, kept);
        if (zero && bytes > kept)
            std::memset(static_cast<char*>(fresh) + kept, 0, bytes - kept);
    }
    if (block->data) {
        table.handleByData.erase(reinterpret_cast<uintptr_t>(block->data));
        std::free(block->data);
    }
    block->data = fresh;
    block->size = bytes;
    uintptr_t newHandle = reinterpret_cast<uintptr_t>(handle);
    if (!block->movable) {
        // A fixed block's handle is its address, so it changes with the block.
        auto node = table.byHandle.extract(newHandle);
        // The extracted node still owns the Block, so it is only filed under a new key, not
        // copied.
        newHandle = reinterpret_cast<uintptr_t>(fresh);
        node.key() = newHandle;
        table.byHandle.insert(std::move(node));
    }
    if (fresh)
        table.handleByData[reinterpret_cast<uintptr_t>(fresh)] = newHandle;
    return reinterpret_cast<HGLOBAL>(newHandle);
}

LPVOID GlobalLock(HGLOBAL handle)
{
    auto& table = Blocks();
    std::lock_guard lock(table.mutex);
    Block* block = Find(table, handle);
    if (!block)
        return Fail(ERROR_INVALID_HANDLE);
    // A discarded block answers null without setting an error or counting a lock.
    if (!block->data)
        return nullptr;
    if (block->movable)
        ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    auto& table = Blocks();
    std::lock_guard lock(table.mutex);
    Block* block = Find(table, handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!block->movable)
        return TRUE;
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // From 2 locks to 1 this answers TRUE; from 1 to 0 it falls through to FALSE.
    if (--block->locks > 0)
        return TRUE;
    // FALSE also means failure, so the last error must be cleared for callers to tell the two
    // apart.
    SetLastError(NO_ERROR);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    if (!handle)
        return nullptr;
    std::unique_ptr<Block> block;
    {
        auto& table = Blocks();
        std::lock_guard lock(table.mutex);
        auto it = table.byHandle.find(reinterpret_cast<uintptr_t>(handle));
        if (it == table.byHandle.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return handle;
        }
        block = std::move(it->second);
        table.byHandle.erase(it);
        if (block->data)
            table.handleByData.erase(reinterpret_cast<uintptr_t>(block->data));
    }
    // The entries are gone before the memory is, so another thread that gets the same address from
    // the heap finds no old entry in its way.
    std::free(block->data);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    auto& table = Blocks();
    std::lock_guard lock(table.mutex);
    Block* block = Find(table, handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->size;
}

UINT GlobalFlags(HGLOBAL handle)
{
    auto& table = Blocks();
    std::lock_guard lock(table.mutex);
    Block* block = Find(table, handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GMEM_INVALID_HANDLE;
    }
    // The count has only the low byte: 300 locks read as 255 instead of spilling into the flag
    // bits.
    UINT flags = std::min(block->locks, 255u);
    if (block->movable && !block->data)
        flags |= GMEM_DISCARDED;
    if (block->shared)
        flags |= GMEM_DDESHARE;
    return flags;
}

HGLOBAL GlobalHandle(LPCVOID memory)
{
    auto& table = Blocks();
    std::lock_guard lock(table.mutex);
    // Only the exact start address is found; a pointer 4 bytes into a block fails.
    auto it = table.handleByData.find(reinterpret_cast<uintptr_t>(memory));
    if (it == table.handleByData.end())
        return Fail(ERROR_INVALID_HANDLE);
    return reinterpret_cast<HGLOBAL>(it->second);
}

namespace platform {

void SetAllocationHook(AllocationHook hook)
{
    auto& state = Hook();
    std::lock_guard lock(state.mutex);
    state.hook = std::move(hook);
}

AllocationHook FailNthAllocation(unsigned n)
{
    // Copies of the hook share this counter. With n = 3 it goes to 2, 1, then 0, where the third
    // call is refused; from then on, or with n = 0, nothing is.
    auto remaining = std::make_shared<unsigned>(n);
    return [remaining](SIZE_T) { return *remaining > 0 && --*remaining == 0; };
}

AllocationHook FailAllocationsAbove(SIZE_T bytes)
{
    return [bytes](SIZE_T asked) { return asked > bytes; };
}

} // namespace platform
