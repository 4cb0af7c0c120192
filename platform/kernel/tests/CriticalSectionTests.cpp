/*
 * Tests that a critical section can be entered again by its owner, keeps other threads out until
 * the last leave, and protects a shared counter.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/kernel/CriticalSection.h"

TEST(CriticalSectionTest, OwnerEntersAgainAndOthersWait)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_EQ(section.RecursionCount, 2);

    // A plain bool is enough: it is written inside the section, and read here either while this
    // thread holds the section or after the join.
    bool entered = false;
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    LeaveCriticalSection(&section);
    // Gives the other thread time to get in, should one leave out of two wrongly release the
    // section.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered); // still held once
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(section.RecursionCount, 0);
    DeleteCriticalSection(&section);
}

TEST(CriticalSectionTest, SerialisesThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                ++counter;
                LeaveCriticalSection(&section);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Four threads add 10000 each; an increment lost to overlapping updates would make the sum
    // smaller.
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&section);
}
