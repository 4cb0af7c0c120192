/*
 * Checks how GlobalAllocShrinking retries with three quarters of the size after each failure and
 * reports the size it reached through its pointer argument.
 */
#include <gtest/gtest.h>

#include "media/BlockAllocation.h"
#include "platform/testing/Testing.h"

TEST(BlockAllocation, ShrinkingAllocationTriesSmallerSizes)
{
    platform::SetAllocationHook(platform::FailAllocationsAbove(4000));
    DWORD size = 8192;
    HGLOBAL block = GlobalAllocShrinking(GMEM_MOVEABLE, &size);
    platform::SetAllocationHook({});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 3456u); // 8192, 6144, 4608, 3456
    EXPECT_EQ(GlobalSize(block), 3456u);
    GlobalFree(block);

    size = 0x2000000;
    block = GlobalAllocShrinking(GMEM_MOVEABLE, &size);
    EXPECT_EQ(size, 0xFF0000u);
    GlobalFree(block);

    // A hook that answers true fails every request, so the retries run out and size ends at 0.
    platform::SetAllocationHook([](SIZE_T) { return true; });
    size = 100;
    EXPECT_EQ(GlobalAllocShrinking(GMEM_MOVEABLE, &size), nullptr);
    EXPECT_EQ(size, 0u);
    platform::SetAllocationHook({});
}
