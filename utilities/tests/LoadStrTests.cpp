/*
 * Checks how LoadStringRing places its results one after another in a shared ring, by comparing
 * the addresses it returns. The ring keeps its position between calls, so each test first loads
 * until an address drops and measures its offsets from there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "UtilitiesTestIds.h"
#include "utilities/loadstr.h"

namespace {

// Loads the string until the ring wraps; answers the copy that the wrap put at the ring's start.
LPSTR LoadUntilWrap(UINT id)
{
    LPSTR previous = LoadStringRing(id);
    for (;;) {
        LPSTR next = LoadStringRing(id);
        if (next < previous)
            return next;
        previous = next;
    }
}

} // namespace

TEST(LoadStringRing, TenLongStringsFillTheRingThenItWraps)
{
    LPSTR ring = LoadUntilWrap(IDS_TEST_LONG);
    std::vector<LPSTR> loaded { ring };
    for (int i = 1; i < 10; ++i)
        loaded.push_back(LoadStringRing(IDS_TEST_LONG));
    // A copy takes 255 characters and a terminator, so the ninth starts at 8 * 256 = 2048 and the
    // tenth ends at 2560.
    EXPECT_EQ(loaded[8], ring + 2048);
    EXPECT_EQ(loaded[9], ring + 2304);
    EXPECT_EQ(LoadStringRing(IDS_TEST_LONG), ring);
    for (LPSTR s : loaded)
        EXPECT_EQ(std::strlen(s), 255u);
}

TEST(LoadStringRing, EarlierStringsStayUntilTheRingComesBack)
{
    LPSTR ring = LoadUntilWrap(IDS_TEST_SHORT);
    LPSTR next = LoadStringRing(IDS_TEST_LONG);
    EXPECT_EQ(next, ring + 6) << "\"short\" and its terminator";
    EXPECT_STREQ(ring, "short");
    EXPECT_EQ(std::strlen(next), 255u);
}

TEST(LoadStringRing, AMissingStringIsEmptyAndTakesOneByte)
{
    LPSTR ring = LoadUntilWrap(IDS_TEST_LONG);
    LPSTR missing = LoadStringRing(IDS_TEST_MISSING);
    EXPECT_EQ(missing, ring + 256);
    EXPECT_STREQ(missing, "") << "not the text left there by an earlier string";
    // The empty string used one byte for its terminator: 256 + 1 = 257.
    EXPECT_EQ(LoadStringRing(IDS_TEST_SHORT), ring + 257);
}
