/*
 * Drives the MH handle allocator through its calls and checks exact handle values, block contents
 * and the results when memory runs out. The fixture puts a startup and a shutdown around each
 * test, so numbering begins again at 0x30003 and tests can name handles literally. The random
 * tests run the same operations on HandleModel, which predicts the next handle, and on a map of
 * the expected bytes. A handle holds its block number in the upper 16 bits and its entry number in
 * the lower 16, both counted from 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "platform/kernel/GlobalMemory.h"
#include "platform/testing/Testing.h"
#include "utilities/memman.h"

namespace {

// Entry numbers run from 3 to 7999, so the last handle of the first block is 0x30003 + 7996 =
// 0x31F3F.
constexpr DWORD EntriesPerBlock = 7997;

// Every test starts with a fresh table: the last shutdown tears it down.
class HandleTableTest : public ::testing::Test {
protected:
    void SetUp() override { MHStartup(); }
    void TearDown() override
    {
        // Clears a hook that a test left set, so that it can't fail allocations in the next test.
        platform::SetAllocationHook(nullptr);
        MHShutdown();
    }
};

// The handle rules: blocks of 7997 entries from index 3, taken from the first block with room;
// within a block the most recently freed entry first, then the next never used one.
class HandleModel {
public:
    MHANDLE Allocate()
    {
        // The search starts at the first block each time, because a free may have given an
        // earlier, once full block room again.
        for (size_t b = 0; b < m_blocks.size(); ++b)
            if (m_blocks[b].used < EntriesPerBlock)
                return Take(b);
        m_blocks.emplace_back();
        return Take(m_blocks.size() - 1);
    }
    void Free(MHANDLE handle)
    {
        // The handle must be live. The model doesn't check this, and a second free would put the
        // entry on the stack twice.
        Block& block = m_blocks[(handle >> 16) - 3];
        block.freed.push_back(handle & 0xFFFF);
        --block.used;
    }

private:
    // The live count equals nextFresh - 3 less the number of freed entries. So while used is below
    // the limit, Take finds either a freed entry or a fresh one no higher than 7999.
    struct Block {
        DWORD used = 0;
        DWORD nextFresh = 3;
        std::vector<DWORD> freed;
    };
    MHANDLE Take(size_t b)
    {
        Block& block = m_blocks[b];
        DWORD entry;
        if (!block.freed.empty()) {
            entry = block.freed.back();
            block.freed.pop_back();
        } else {
            entry = block.nextFresh++;
        }
        ++block.used;
        // For the second block b is 1, so its first entry gives (1 + 3) << 16 | 3 = 0x40003.
        return MHANDLE((b + 3) << 16 | entry);
    }
    std::vector<Block> m_blocks;
};

// Copies the bytes out while the handle is locked, so the result stays valid when the block is
// moved or freed later. The handle must be live and its block at least this long, since the
// pointer is used without a test.
std::vector<BYTE> Contents(MHANDLE handle, size_t size)
{
    auto* data = static_cast<BYTE*>(MHLock(handle, 0));
    std::vector<BYTE> bytes(data, data + size);
    MHUnlock(handle);
    return bytes;
}

} // namespace

TEST_F(HandleTableTest, HandsOutHandlesFromThreeThree)
{
    EXPECT_EQ(MHAlloc(10), 0x30003u);
    EXPECT_EQ(MHAlloc(10), 0x30004u);
}

TEST_F(HandleTableTest, ReusesFreedEntriesMostRecentFirst)
{
    for (int i = 0; i < 3; ++i)
        MHAlloc(8);
    EXPECT_EQ(MHFree(0x30004), 1);
    EXPECT_EQ(MHFree(0x30005), 1);
    EXPECT_EQ(MHAlloc(8), 0x30005u);
    EXPECT_EQ(MHAlloc(8), 0x30004u);
    EXPECT_EQ(MHAlloc(8), 0x30006u);
}

TEST_F(HandleTableTest, RefusesInvalidHandles)
{
    MHANDLE handle = MHAlloc(16);
    ASSERT_EQ(handle, 0x30003u);
    // In order: zero, a block number below 3, an entry number below 3, an entry not handed out
    // yet, a block that doesn't exist yet, entry 8003 past the end of the block, and all bits set.
    for (MHANDLE invalid : { 0u, 0x20005u, 0x30002u, 0x30004u, 0x40003u, 0x30003u + 8000u, 0xFFFFFFFFu }) {
        EXPECT_EQ(MHLock(invalid, 0), nullptr) << std::hex << invalid;
        EXPECT_EQ(MHFree(invalid), 0) << std::hex << invalid;
        EXPECT_EQ(MHRealloc(invalid, 32), 0u) << std::hex << invalid;
        EXPECT_EQ(MHRemoveEntry(invalid), 0) << std::hex << invalid;
    }
    EXPECT_NE(MHLock(handle, 0), nullptr);
}

TEST_F(HandleTableTest, FreesOnce)
{
    MHANDLE handle = MHAlloc(4);
    EXPECT_EQ(MHFree(handle), 1);
    EXPECT_EQ(MHFree(handle), 0);
    EXPECT_EQ(MHLock(handle, 0), nullptr);
}

TEST_F(HandleTableTest, BlocksStartZeroedAndAligned)
{
    MHANDLE handle = MHAlloc(100);
    auto* data = static_cast<BYTE*>(MHLock(handle, 0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % alignof(std::max_align_t), 0u);
    EXPECT_TRUE(std::all_of(data, data + 100, [](BYTE b) { return b == 0; }));
    EXPECT_NE(MHLock(MHAlloc(0), 0), nullptr) << "an empty block is still a block";
}

TEST_F(HandleTableTest, ReallocKeepsTheHandleAndTheFirstBytesAndZeroesWhatItGains)
{
    for (DWORD grown : { 9u, 5000u }) { // in place, and moved
        MHANDLE handle = MHAlloc(8);
        std::memcpy(MHLock(handle, 0), "12345678", 8);
        ASSERT_EQ(MHRealloc(handle, grown), handle);
        auto bytes = Contents(handle, grown);
        EXPECT_EQ(std::memcmp(bytes.data(), "12345678", 8), 0) << grown;
        EXPECT_TRUE(std::all_of(bytes.begin() + 8, bytes.end(), [](BYTE b) { return b == 0; })) << grown;
        // Shrinking and growing again must not bring old bytes back.
        ASSERT_EQ(MHRealloc(handle, 4), handle);
        // The block holds "1234" after the shrink; the four bytes gained here must be zero and not
        // the former "5678".
        ASSERT_EQ(MHRealloc(handle, 8), handle);
        bytes = Contents(handle, 8);
        // The expected bytes contain nulls, where a string comparison would stop early.
        EXPECT_EQ(std::memcmp(bytes.data(), "1234\0\0\0\0", 8), 0) << grown;
    }
}

TEST_F(HandleTableTest, FailedReallocKeepsTheOldBlock)
{
    MHANDLE handle = MHAlloc(8);
    // Seven characters and the terminator fill the block exactly, so it can be compared as a
    // string below.
    std::memcpy(MHLock(handle, 0), "keep me", 8);
    platform::SetAllocationHook(platform::FailAllocationsAbove(4096));
    EXPECT_EQ(MHRealloc(handle, 100000), 0u);
    EXPECT_STREQ(static_cast<char*>(MHLock(handle, 0)), "keep me");
}

TEST_F(HandleTableTest, RetriesAFailedAllocationOnce)
{
    // Only the first attempt fails here, so the retry gets the handle. The size limit set below
    // makes the retry fail as well, and the result is 0.
    platform::SetAllocationHook(platform::FailNthAllocation(1));
    EXPECT_EQ(MHAlloc(8), 0x30003u);
    platform::SetAllocationHook(platform::FailAllocationsAbove(4096));
    EXPECT_EQ(MHAlloc(100000), 0u);
}

TEST_F(HandleTableTest, FailsCleanlyWhenTheTablesCannotBeMade)
{
    // The first allocation makes the block, the entry block and the root table, in that order.
    for (unsigned failing : { 3u, 2u }) {
        // Number 3 hits the root table and number 2 the entry block. Neither failure may use up a
        // handle, as the last allocation still expects 0x30003.
        platform::SetAllocationHook(platform::FailNthAllocation(failing));
        EXPECT_EQ(MHAlloc(8), 0u) << failing;
    }
    platform::SetAllocationHook(nullptr);
    EXPECT_EQ(MHAlloc(8), 0x30003u);
}

TEST_F(HandleTableTest, GrowsIntoANewBlockWhenOneIsFull)
{
    for (DWORD i = 0; i < EntriesPerBlock; ++i)
        ASSERT_EQ(MHAlloc(1), 0x30003u + i);
    EXPECT_EQ(MHAlloc(1), 0x40003u);
    // This is entry 256 of the first block. Freeing it leaves 7996 in use there, so that block is
    // preferred over the second one, which already has a live handle.
    EXPECT_EQ(MHFree(0x30100), 1);
    EXPECT_EQ(MHAlloc(1), 0x30100u) << "the first block with room is used first";
    EXPECT_EQ(MHAlloc(1), 0x40004u);
    // A full block whose last entry is freed takes it back.
    EXPECT_EQ(MHFree(0x30003 + EntriesPerBlock - 1), 1);
    EXPECT_EQ(MHAlloc(1), 0x30003u + EntriesPerBlock - 1);
}

TEST_F(HandleTableTest, FailsWhenANewEntryBlockCannotBeMade)
{
    for (DWORD i = 0; i < EntriesPerBlock; ++i)
        MHAlloc(1);
    // The memory block comes first, then the entry block.
    platform::SetAllocationHook(platform::FailNthAllocation(2));
    EXPECT_EQ(MHAlloc(1), 0u);
    platform::SetAllocationHook(nullptr);
    EXPECT_EQ(MHAlloc(1), 0x40003u);
}

TEST_F(HandleTableTest, LastShutdownFreesEverything)
{
    // Adds a second user to the one from SetUp. The two shutdowns below release both, and the
    // later startup gives TearDown a user to release.
    MHStartup();
    MHANDLE handle = MHAlloc(64);
    MHShutdown();
    EXPECT_NE(MHLock(handle, 0), nullptr) << "another user still holds the table";
    MHShutdown();
    EXPECT_EQ(MHLock(handle, 0), nullptr);
    MHStartup();
    EXPECT_EQ(MHAlloc(64), 0x30003u) << "a new table starts from the first handle";
}

namespace {

// Allocations, frees, reallocations and uses of freed handles in random order, checked against
// the model's handles and a map of the contents.
void RunRandomOperations(unsigned seed, int steps, unsigned allocatePercent)
{
    // The standard fixes the sequence of mt19937, so a seed gives the same raw numbers on each run
    // and a failing step can be repeated.
    std::mt19937 random(seed);
    HandleModel model;
    std::map<MHANDLE, std::vector<BYTE>> blocks;
    std::vector<MHANDLE> freed;
    // Needs at least one live block, or the remainder would divide by zero; the first branch below
    // takes over when the map is empty.
    auto pick = [&]() {
        auto it = blocks.begin();
        std::advance(it, random() % blocks.size());
        return it->first;
    };
    for (int step = 0; step < steps; ++step) {
        unsigned action = random() % 100;
        // With 40 percent allocations, 0 to 39 allocates, 40 to 69 frees, 70 to 94 reallocates and
        // 95 to 99 tries a freed handle.
        if (action < allocatePercent || blocks.empty()) {
            DWORD size = random() % 64;
            MHANDLE handle = MHAlloc(size);
            ASSERT_EQ(handle, model.Allocate()) << "step " << step;
            std::vector<BYTE> bytes(size);
            for (auto& b : bytes)
                b = BYTE(random());
            if (size)
                std::memcpy(MHLock(handle, 0), bytes.data(), size);
            blocks[handle] = bytes;
        } else if (action < allocatePercent + (100 - allocatePercent) / 2) {
            MHANDLE handle = pick();
            ASSERT_EQ(Contents(handle, blocks[handle].size()), blocks[handle]) << "step " << step;
            ASSERT_EQ(MHFree(handle), 1);
            model.Free(handle);
            blocks.erase(handle);
            freed.push_back(handle);
        } else if (action < 95) {
            MHANDLE handle = pick();
            DWORD size = random() % 200;
            ASSERT_EQ(MHRealloc(handle, size), handle);
            auto& bytes = blocks[handle];
            // Mirrors what MHRealloc must do: the first bytes stay, a shorter size cuts the end
            // off and added bytes are zero.
            bytes.resize(size, 0);
            ASSERT_EQ(Contents(handle, size), bytes) << "step " << step;
        } else if (!freed.empty()) {
            MHANDLE handle = freed[random() % freed.size()];
            // A freed handle may have been handed out again since, and then it is valid; only
            // those without a live block must be refused.
            if (!blocks.count(handle)) {
                ASSERT_EQ(MHLock(handle, 0), nullptr);
                ASSERT_EQ(MHFree(handle), 0);
            }
        }
    }
    // Blocks that were not touched for many steps are compared too, which shows writes that
    // strayed into a neighbour.
    for (const auto& [handle, bytes] : blocks)
        ASSERT_EQ(Contents(handle, bytes.size()), bytes);
}

} // namespace

TEST_F(HandleTableTest, RandomOperationsFollowTheHandleRules)
{
    RunRandomOperations(20240611, 20000, 40);
}

// About 70 percent allocations less 15 percent frees leave some 16500 live handles after 30000
// steps, more than the 15994 that two entry blocks hold.
TEST_F(HandleTableTest, RandomOperationsAcrossSeveralEntryBlocks)
{
    // Mostly allocations: the live handles outgrow the first entry block.
    RunRandomOperations(7, 30000, 70);
}
