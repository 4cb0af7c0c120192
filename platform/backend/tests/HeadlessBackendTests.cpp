/*
 * Checks that tests run on the headless backend and that its clock moves only time and sound the
 * test asks for. Advancing the clock raises the tick count and makes the open sink pull samples,
 * which the test then takes back and inspects.
 */
#include <gtest/gtest.h>

#include "platform/backend/AudioSink.h"
#include "platform/backend/Backend.h"
#include "platform/backend/headless.h"
#include "platform/win32.h"

namespace {

TEST(HeadlessBackend, IsChosenForTestsAndRunsTheVirtualClock)
{
    ASSERT_TRUE(platform::headless::IsActive());
    DWORD before = GetTickCount();
    platform::headless::AdvanceClock(250);
    EXPECT_EQ(GetTickCount() - before, 250u);
}

TEST(HeadlessBackend, SoundPlaysAsTheClockMoves)
{
    auto& sink = platform::CurrentBackend().Audio();
    ASSERT_TRUE(sink.Available());
    int calls = 0;
    BYTE next = 0;
    // The source writes a running byte count, so a lost, repeated or reordered block would show in
    // the samples.
    ASSERT_TRUE(sink.Open(platform::AudioFormat { 8000, 1, 8 }, [&](BYTE* out, size_t size) {
        ++calls;
        for (size_t i = 0; i < size; ++i)
            out[i] = next++;
    }));
    EXPECT_FALSE(sink.Open(platform::AudioFormat {}, [](BYTE*, size_t) {})) << "one stream at a time";
    // Empties the record first, so that the size below covers just the next 100 ms.
    platform::headless::TakePlayedAudio();
    platform::headless::AdvanceClock(100);
    auto played = platform::headless::TakePlayedAudio();
    // 8000 samples a second, one channel of one byte each, make 800 bytes in 100 ms.
    EXPECT_EQ(played.size(), 800u);
    EXPECT_GE(calls, 10) << "the device asks in small steps, as a real one does";
    // The counter wraps at 256, so the last byte is 799 - 3 * 256 = 31.
    EXPECT_EQ(played[799], BYTE(799 & 0xFF));
    sink.Close();
    platform::headless::AdvanceClock(100);
    // After Close the clock still advances, but nothing is pulled from the source.
    EXPECT_TRUE(platform::headless::TakePlayedAudio().empty());
}

} // namespace
