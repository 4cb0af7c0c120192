/*
 * Checks the record lists, which keep byte records under DWORD keys in one movable memory block.
 * Tests go through the LM functions by handle, and ExpectLayout locks the block to compare its raw
 * words and bytes with a map of the expected records. Failures are forced by using destroyed
 * handles and by an allocation hook. The last test runs thousands of random operations beside a
 * std::map and compares the two after each step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/GlobalMemory.h"
#include "platform/testing/Testing.h"
#include "utilities/listman.h"

namespace {

using Records = std::map<DWORD, std::vector<BYTE>>;

class RecordListTest : public ::testing::Test {
protected:
    void SetUp() override { MHStartup(); }
    // The hook is global, so it is removed here too, before the shutdown, in case a test left it
    // in place.
    void TearDown() override
    {
        platform::SetAllocationHook(nullptr);
        MHShutdown();
    }

    // Stores the characters without a terminator. An empty text means size 0, which deletes the
    // key.
    static int Set(HLIST list, DWORD key, const std::string& text)
    {
        return LMSet(list, key, text.data(), UINT(text.size()));
    }
    // An absent key gives an empty string and a failure gives "<failed>". Records over 256 bytes
    // would come back cut.
    static std::string Get(HLIST list, DWORD key)
    {
        char buffer[256];
        int n = LMGet(list, key, buffer, sizeof buffer);
        return n < 0 ? "<failed>" : std::string(buffer, n);
    }
    // Keys in the order the enumeration gives them.
    static std::vector<DWORD> EnumeratedKeys(HLIST list)
    {
        std::vector<DWORD> keys;
        // The callback has no captures, so the vector reaches it through the user value. Returning
        // 1 asks for the next record.
        LMEnumerate(
            list,
            [](LPVOID, DWORD key, UINT, LPARAM user) {
                reinterpret_cast<std::vector<DWORD>*>(user)->push_back(key);
                return 1;
            },
            reinterpret_cast<LPARAM>(&keys));
        return keys;
    }
};

// Copies the bytes because a reserve such as 5 puts the words at unaligned addresses.
DWORD WordAt(const BYTE* block, DWORD position)
{
    DWORD value;
    std::memcpy(&value, block + position, sizeof value);
    return value;
}

// The block's layout: header, reserve, offsets, ascending keys, then the records in descending
// key order, holding exactly the expected records.
void ExpectLayout(HLIST list, UINT reserve, const Records& expected)
{
    auto* block = static_cast<const BYTE*>(MHLock(list, 0));
    ASSERT_NE(block, nullptr);
    DWORD count = WordAt(block, 4);
    DWORD offsets = WordAt(block, 8);
    DWORD keys = WordAt(block, 12);
    ASSERT_EQ(count, expected.size());
    ASSERT_EQ(offsets, reserve + 16);
    ASSERT_EQ(keys, offsets + 4 * (count + 1));
    ASSERT_EQ(WordAt(block, offsets), keys + 4 * count) << "the first record follows the keys";
    ASSERT_EQ(WordAt(block, offsets + 4 * count), WordAt(block, 0)) << "the last entry is the end";
    // Walks the map backwards, since the records are stored from the highest key down.
    auto record = expected.rbegin();
    for (DWORD i = 0; i < count; ++i, ++record) {
        DWORD start = WordAt(block, offsets + 4 * i);
        // A record's size is not stored; it ends where the next begins, which is why there is one
        // offset more than records.
        DWORD end = WordAt(block, offsets + 4 * (i + 1));
        // Keys ascend while records descend, so record i belongs to key count - 1 - i.
        ASSERT_EQ(WordAt(block, keys + 4 * (count - 1 - i)), record->first) << "record " << i;
        ASSERT_EQ(std::vector<BYTE>(block + start, block + end), record->second) << "key " << record->first;
    }
    MHUnlock(list);
}

} // namespace

TEST_F(RecordListTest, EnumeratesFromTheHighestKeyDown)
{
    HLIST list = LMCreate(0);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(Set(list, 5, "five"), 0);
    EXPECT_EQ(Set(list, 1, "one"), 0);
    EXPECT_EQ(Set(list, 9, "nine"), 0);
    EXPECT_EQ(EnumeratedKeys(list), (std::vector<DWORD> { 9, 5, 1 }));
    ExpectLayout(
        list, 0, { { 1, { 'o', 'n', 'e' } }, { 5, { 'f', 'i', 'v', 'e' } }, { 9, { 'n', 'i', 'n', 'e' } } });
    LMDestroy(list);
}

TEST_F(RecordListTest, ReplacesDeletesAndKeepsTheOthers)
{
    HLIST list = LMCreate(3);
    Set(list, 10, "ten");
    Set(list, 20, "twenty");
    Set(list, 30, "thirty");
    // Growing and then shrinking the middle record moves what lies behind it, so the neighbours on
    // both sides are read again.
    EXPECT_EQ(Set(list, 20, "a much longer twenty"), 0);
    EXPECT_EQ(Get(list, 10), "ten");
    EXPECT_EQ(Get(list, 20), "a much longer twenty");
    EXPECT_EQ(Get(list, 30), "thirty");
    EXPECT_EQ(Set(list, 20, "20"), 0);
    EXPECT_EQ(Get(list, 20), "20");
    EXPECT_EQ(Get(list, 30), "thirty");
    // Size 0 deletes the record.
    EXPECT_EQ(LMSet(list, 20, nullptr, 0), 0);
    EXPECT_FALSE(LMExists(list, 20));
    EXPECT_TRUE(LMExists(list, 10));
    EXPECT_EQ(EnumeratedKeys(list), (std::vector<DWORD> { 30, 10 }));
    LMDestroy(list);
}

TEST_F(RecordListTest, RecordsWithoutData)
{
    HLIST list = LMCreate(0);
    // Null data with a size other than 0 only sets the record's length.
    EXPECT_EQ(LMSet(list, 7, nullptr, 4), 0);
    EXPECT_EQ(Get(list, 7), std::string(4, '\0')) << "a new record is zero-filled";
    Set(list, 7, "abcd");
    EXPECT_EQ(LMSet(list, 7, nullptr, 6), 0);
    EXPECT_EQ(Get(list, 7), std::string("abcd\0\0", 6)) << "a grown record keeps its bytes";
    EXPECT_EQ(LMSet(list, 7, nullptr, 2), 0);
    EXPECT_EQ(Get(list, 7), "ab");
    LMDestroy(list);
}

TEST_F(RecordListTest, GetCopiesAtMostTheBuffer)
{
    HLIST list = LMCreate(0);
    Set(list, 1, "abcdef");
    // The filling of x shows how far LMGet writes: the fourth byte must still be x.
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(LMGet(list, 1, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 4), "abcx");
    EXPECT_EQ(LMGet(list, 1, buffer, 0), 0);
    EXPECT_EQ(LMGet(list, 2, buffer, 8), 0) << "absent";
    EXPECT_EQ(LMSet(list, 2, nullptr, 0), 0) << "deleting an absent key does nothing";
    LMDestroy(list);
}

TEST_F(RecordListTest, EarlyStopStillAnswersTheCount)
{
    HLIST list = LMCreate(0);
    for (DWORD key : { 3, 1, 2 })
        Set(list, key, "x");
    int calls = 0;
    EXPECT_EQ(LMEnumerate(
                  list,
                  [](LPVOID, DWORD, UINT, LPARAM user) {
                      // Returning 0 ends the walk after one record, yet the result is the list's
                      // count of 3 and not the number of calls.
                      ++*reinterpret_cast<int*>(user);
                      return 0;
                  },
                  reinterpret_cast<LPARAM>(&calls)),
        3);
    EXPECT_EQ(calls, 1);
    LMDestroy(list);
}

TEST_F(RecordListTest, InvalidListsFail)
{
    HLIST list = LMCreate(0);
    LMDestroy(list);
    // -1 tells an invalid list from an absent key, which gives 0. LMExists has no such value and
    // answers false.
    EXPECT_EQ(LMGet(list, 1, nullptr, 4), -1);
    EXPECT_EQ(LMSet(list, 1, "x", 1), -1);
    EXPECT_EQ(LMEnumerate(
                  list, [](LPVOID, DWORD, UINT, LPARAM) { return 1; }, 0),
        -1);
    EXPECT_FALSE(LMExists(list, 1));
}

TEST_F(RecordListTest, FailedGrowthLeavesTheListAsItWas)
{
    HLIST list = LMCreate(0);
    Set(list, 1, "one");
    Set(list, 3, "three");
    // The small block stays under 1000 bytes while a record of 2000 cannot. The four keys reach
    // the different paths: 2 goes between the records, 4 before the first, 0 after the last, and 3
    // replaces one.
    platform::SetAllocationHook(platform::FailAllocationsAbove(1000));
    std::string big(2000, 'b');
    EXPECT_EQ(Set(list, 2, big), -1) << "insert";
    EXPECT_EQ(Set(list, 4, big), -1) << "insert in front";
    EXPECT_EQ(Set(list, 0, big), -1) << "append";
    EXPECT_EQ(Set(list, 3, big), -1) << "replace";
    platform::SetAllocationHook(nullptr);
    // The whole layout is compared, because a failure halfway could leave the keys right but the
    // offsets moved.
    ExpectLayout(list, 0, { { 1, { 'o', 'n', 'e' } }, { 3, { 't', 'h', 'r', 'e', 'e' } } });
    LMDestroy(list);
}

TEST_F(RecordListTest, CreationFailsWithoutMemory)
{
    platform::SetAllocationHook(platform::FailAllocationsAbove(0));
    EXPECT_EQ(LMCreate(0), 0u);
    platform::SetAllocationHook(nullptr);
    // 0xFFFFFFF0 plus the 16 bytes of header wraps to 0 in 32 bits, so an unchecked sum would ask
    // for a tiny block.
    EXPECT_EQ(LMCreate(0xFFFFFFF0u), 0u) << "a reserve that overflows the block size";
}

TEST_F(RecordListTest, FindInBlockAndRecordAt)
{
    HLIST list = LMCreate(0);
    Set(list, 4, "four");
    Set(list, 8, "eight");
    // LMFindInBlock and LMRecordAt take the locked block and return pointers into it, so the lock
    // is held until the last of them has been read.
    LPVOID block = MHLock(list, 0);
    UINT size = 99;
    auto* record = static_cast<const char*>(LMFindInBlock(block, 4, &size));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record, size), "four");
    EXPECT_EQ(LMFindInBlock(block, 5, &size), nullptr);
    // A miss also sets the size to 0, replacing the 4 left by the search before.
    EXPECT_EQ(size, 0u);
    UINT position = 0;
    // Index 0 is the first stored record, the one with the highest key, here 8.
    record = static_cast<const char*>(LMRecordAt(block, 0, &position, &size));
    EXPECT_EQ(std::string(record, size), "eight");
    EXPECT_EQ(record, static_cast<const char*>(block) + position);
    MHUnlock(list);
    LMDestroy(list);
}

TEST_F(RecordListTest, RandomOperationsMatchAMap)
{
    // A fixed seed repeats the same operations on each run, so a failing step can be found again.
    std::mt19937 random(424242);
    for (UINT reserve : { 0u, 5u, 12u }) {
        HLIST list = LMCreate(reserve);
        ASSERT_NE(list, 0u);
        Records expected;
        for (int step = 0; step < 3000; ++step) {
            // Only 40 different keys over 3000 steps, so replacing, deleting and finding happen
            // often.
            DWORD key = random() % 40 * 1000003u; // spread over the key range, with repeats
            unsigned action = random() % 10;
            // Of ten actions six set, two get and two ask whether the key exists.
            if (action < 6) {
                UINT size = random() % 24;
                bool withData = random() % 4 != 0;
                std::vector<BYTE> bytes(size);
                for (auto& b : bytes)
                    b = BYTE(random());
                ASSERT_EQ(LMSet(list, key, withData ? bytes.data() : nullptr, size), 0);
                // Size 0 deletes with or without data, so it is tested before withData.
                if (size == 0) {
                    expected.erase(key);
                } else if (!withData) {
                    auto& record = expected[key];
                    // The map's resize follows the same rule as a set without data: new bytes are
                    // zero, old ones stay, surplus ones are cut.
                    record.resize(size, 0);
                } else {
                    expected[key] = bytes;
                }
            } else if (action < 8) {
                std::vector<BYTE> buffer(32);
                int n = LMGet(list, key, buffer.data(), UINT(buffer.size()));
                auto it = expected.find(key);
                // Records here are 1 to 23 bytes long, so 0 can only mean absent and the buffer of
                // 32 cuts nothing.
                ASSERT_EQ(n, it == expected.end() ? 0 : int(it->second.size()));
                if (it != expected.end()) {
                    ASSERT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + n), it->second);
                }
            } else {
                ASSERT_EQ(LMExists(list, key) != 0, expected.count(key) == 1);
            }
            ExpectLayout(list, reserve, expected);
            // A failed ASSERT inside ExpectLayout leaves only that function, so the loop has to
            // stop by itself.
            if (HasFatalFailure())
                return;
        }
        std::vector<DWORD> keys;
        for (auto it = expected.rbegin(); it != expected.rend(); ++it)
            keys.push_back(it->first);
        EXPECT_EQ(EnumeratedKeys(list), keys);
        LMDestroy(list);
    }
}
