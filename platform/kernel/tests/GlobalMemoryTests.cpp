/*
 * Checks the Win32 global memory calls for fixed blocks, whose handle is their address, and
 * movable blocks, whose handle stays the same while the memory behind it may move. The tests
 * follow blocks through locking, resizing and freeing and compare sizes, flags, lock counts and
 * contents at each stage. Allocation hooks then force failures at chosen points, to show that a
 * failed call leaves existing blocks usable.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/LastError.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/TestHooks.h"

namespace {

class GlobalMemoryTest : public ::testing::Test {
protected:
    // The hook outlives the test that set it and would make allocations in later tests fail.
    void TearDown() override { platform::SetAllocationHook(nullptr); }
};

bool AllZero(const void* memory, size_t bytes)
{
    auto p = static_cast<const unsigned char*>(memory);
    for (size_t i = 0; i < bytes; ++i)
        if (p[i])
            return false;
    return true;
}

} // namespace

TEST_F(GlobalMemoryTest, FixedBlockIsItsOwnAddress)
{
    HGLOBAL block = GlobalAlloc(GPTR, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_TRUE(AllZero(block, 64));
    // Locking a fixed block returns its address without counting, so the count is still 0.
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(GlobalHandle(block), block);
    EXPECT_EQ(GlobalSize(block), 64u);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(GlobalMemoryTest, LocksOfMovableBlocksNest)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 100);
    ASSERT_NE(block, nullptr);
    // A fresh block has lock count 0, and of the flags passed in only GMEM_DDESHARE is reported
    // back.
    EXPECT_EQ(GlobalFlags(block), UINT(GMEM_DDESHARE));
    void* first = GlobalLock(block);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, block);
    EXPECT_TRUE(AllZero(first, 100));
    EXPECT_EQ(GlobalLock(block), first);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(first), block);

    // The return value tells whether locks remain. The count goes from 2 to 1 and gives true, then
    // from 1 to 0 and gives false with NO_ERROR. One more unlock also gives false, and only the
    // last error tells the two apart.
    EXPECT_TRUE(GlobalUnlock(block));
    SetLastError(12345);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(GlobalMemoryTest, UnlockedMovableBlockMovesOnReallocAndKeepsItsHandle)
{
    HGLOBAL block = GlobalAlloc(GHND, 16);
    auto before = static_cast<char*>(GlobalLock(block));
    // Exactly 16 bytes without a terminator, filling the block, so contents must be compared by
    // length.
    std::memcpy(before, "0123456789abcdef", 16);
    GlobalUnlock(block);

    ASSERT_EQ(GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    auto after = static_cast<char*>(GlobalLock(block));
    EXPECT_NE(after, before);
    EXPECT_EQ(std::memcmp(after, "0123456789abcdef", 16), 0);
    // Zero filling applies to the added bytes alone; the first 16 keep their text.
    EXPECT_TRUE(AllZero(after + 16, 4096 - 16));
    EXPECT_EQ(GlobalSize(block), 4096u);
    // The old address no longer belongs to a block, so pointers from before the resize must not be
    // used.
    EXPECT_EQ(GlobalHandle(before), nullptr);
    EXPECT_EQ(GlobalHandle(after), block);
    GlobalUnlock(block);

    // Shrinking keeps the leading bytes.
    ASSERT_EQ(GlobalReAlloc(block, 8, 0), block);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "01234567", 8), 0);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(GlobalMemoryTest, LockedBlockStaysInPlaceUnlessAllowedToMove)
{
    HGLOBAL block = GlobalAlloc(GHND, 1000);
    void* locked = GlobalLock(block);
    // Shrinking a locked block fits in place.
    ASSERT_EQ(GlobalReAlloc(block, 500, 0), block);
    // Locks a second time just to learn the address; the unlock below brings the count back to 1.
    EXPECT_EQ(GlobalLock(block), locked);
    GlobalUnlock(block);
    // Growing it far cannot be done in place: it fails and the block is untouched.
    EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GlobalSize(block), 500u);
    // GMEM_MOVEABLE lets even a locked block move.
    ASSERT_EQ(GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), size_t(1) << 20);
    // The lock count survives the move, but the address in locked is now stale and has to be
    // fetched again.
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(GlobalMemoryTest, FixedBlockMovesOnlyWhenAllowedAndItsHandleFollows)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 32);
    // Six bytes include the terminator, which the string comparison after the move depends on.
    std::memcpy(block, "fixed", 6);
    EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
    HGLOBAL moved = GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(static_cast<char*>(moved), "fixed");
    EXPECT_EQ(GlobalSize(moved), size_t(1) << 20);
    EXPECT_NE(moved, block);
    // For a fixed block a move changes the handle too. The old one is dead and must not be freed;
    // moved is the block to release.
    EXPECT_EQ(GlobalSize(block), 0u);
    GlobalFree(moved);
}

TEST_F(GlobalMemoryTest, ZeroSizedMovableBlockIsDiscarded)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFlags(block) & GMEM_DISCARDED, UINT(GMEM_DISCARDED));
    // A discarded block keeps its handle, and resizing gives it memory again.
    ASSERT_EQ(GlobalReAlloc(block, 10, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    void* data = GlobalLock(block);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(AllZero(data, 10));
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(GlobalMemoryTest, InvalidHandlesFailWithoutHarm)
{
    int local = 0;
    // An address that GlobalAlloc never returned, so each call has to recognize it as foreign
    // without touching it.
    HGLOBAL bogus = &local;
    EXPECT_EQ(GlobalLock(bogus), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(bogus), bogus);
    EXPECT_EQ(GlobalSize(bogus), 0u);
    EXPECT_EQ(GlobalFlags(bogus), UINT(GMEM_INVALID_HANDLE));
    EXPECT_EQ(GlobalReAlloc(bogus, 10, GMEM_MOVEABLE), nullptr);
    EXPECT_FALSE(GlobalUnlock(bogus));

    HGLOBAL block = GlobalAlloc(GHND, 8);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block); // a second free is refused
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST_F(GlobalMemoryTest, HookFailsTheNthAllocationOnly)
{
    // Counting starts when the hook is set: the first allocation passes, the second fails and the
    // third passes again.
    platform::SetAllocationHook(platform::FailNthAllocation(2));
    HGLOBAL first = GlobalAlloc(GHND, 10);
    EXPECT_NE(first, nullptr);
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    HGLOBAL third = GlobalAlloc(GHND, 10);
    EXPECT_NE(third, nullptr);
    GlobalFree(first);
    GlobalFree(third);
}

TEST_F(GlobalMemoryTest, HookRefusingGrowthKeepsTheOldBlock)
{
    HGLOBAL block = GlobalAlloc(GHND, 4);
    std::memcpy(GlobalLock(block), "abc", 4);
    GlobalUnlock(block);
    // Set after the block exists, so the growth below is the first allocation it sees.
    platform::SetAllocationHook(platform::FailNthAllocation(1));
    EXPECT_EQ(GlobalReAlloc(block, 64, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(block), 4u);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(block)), "abc");
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(GlobalMemoryTest, HookCanCapTheSizeOfAllocations)
{
    // A request that shrinks by three quarters until it fits, as the shrinking allocator does.
    platform::SetAllocationHook(platform::FailAllocationsAbove(4000));
    SIZE_T size = 8192;
    HGLOBAL block = nullptr;
    // The sizes tried are 8192, 6144, 4608 and 3456, the first one not above 4000. Integer
    // division would finally bring size to 0, which ends the loop if nothing fits.
    while (size && !(block = GlobalAlloc(GMEM_MOVEABLE, size)))
        size = size * 3 / 4;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 3456u);
    EXPECT_EQ(GlobalSize(block), 3456u);
    GlobalFree(block);
}
