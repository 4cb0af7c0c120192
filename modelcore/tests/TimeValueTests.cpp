/*
 * Checks that times normalise when built or set, stop at zero instead of going negative, and add,
 * subtract and compare correctly. The archive tests store a time and load it back, then feed
 * hand-built bytes to the loader, which keeps out-of-range fields as they are but throws when the
 * frame number would not fit. ExpectTime does the field-by-field check for the arithmetic tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ArchiveBytes.h"
#include "modelcore/TimeValue.h"

using namespace model_test;

namespace {

constexpr LONG F = FramesPerSecond;

struct Clock {
    LONG hours, minutes, seconds, frames;
};

// A failed check reports a line inside this helper, so a caller that loops adds a SCOPED_TRACE to
// tell which case failed.
void ExpectTime(const TimeValue& time, Clock expected)
{
    EXPECT_EQ(time.GetHours(), expected.hours);
    EXPECT_EQ(time.GetMinutes(), expected.minutes);
    EXPECT_EQ(time.GetSeconds(), expected.seconds);
    // The cast avoids integer division, which would turn 9/18 into 0 instead of 0.5. The match is
    // exact, so GetFraction must yield this very double.
    EXPECT_EQ(time.GetFraction(), double(expected.frames) / F);
}

TEST(TimeValueTest, FrameRateMakesEpsilonHalfAFrame)
{
    EXPECT_EQ(F, 18);
    EXPECT_DOUBLE_EQ(TimeEpsilon * F, 0.5);
}

TEST(TimeValueTest, NormalisesCarriesAndBorrows)
{
    // Borrows run through several fields: 5:00 less 27 frames is 4:58 plus 9 frames, and two hours
    // less a minute, a second and a frame is 1:58:58 plus 17. A total below zero, such as -1
    // minute plus 30 seconds, becomes zero.
    struct Case {
        Clock given;
        Clock expected;
    } cases[] = {
        { { 0, 0, 0, F }, { 0, 0, 1, 0 } },
        { { 0, 0, 0, -1 }, { 0, 0, 0, 0 } },
        { { 0, 1, 0, -1 }, { 0, 0, 59, F - 1 } },
        { { 0, 5, 0, -(F + F / 2) }, { 0, 4, 58, F / 2 } },
        { { 0, 0, 75, 0 }, { 0, 1, 15, 0 } },
        { { 0, 61, 0, 0 }, { 1, 1, 0, 0 } },
        { { 2, -1, -1, -1 }, { 1, 58, 58, F - 1 } },
        { { 0, 0, 0, 3 * 3600 * F + 7 }, { 3, 0, 0, 7 } },
        { { 0, -1, 30, 0 }, { 0, 0, 0, 0 } },
        // A carry past the top of the hours wraps and counts as negative.
        { { 0x7FFFFFFF, 60, 0, 0 }, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.given.hours << ":" << c.given.minutes << ":" << c.given.seconds << "+" << c.given.frames);
        ExpectTime(TimeValue(c.given.hours, c.given.minutes, c.given.seconds, c.given.frames), c.expected);
    }
}

TEST(TimeValueTest, SettersNormalise)
{
    // Each setter replaces the whole time: 3661 seconds give 1:01:01, and the 1082 frames set next
    // give 0:01:00 plus 2, with nothing left of the hour.
    TimeValue time;
    EXPECT_TRUE(time.SetSeconds(3661));
    ExpectTime(time, { 1, 1, 1, 0 });
    EXPECT_TRUE(time.SetFrames(F * 60 + 2));
    ExpectTime(time, { 0, 1, 0, 2 });
    EXPECT_TRUE(time.Set(0, 0, 0, -5));
    ExpectTime(time, { 0, 0, 0, 0 });
    ExpectTime(TimeValue(0, 0, 5), { 0, 0, 5, 0 });
}

// The frame number saturates instead of wrapping: 40000 hours come to 2,592,000,000 frames, above
// the largest LONG.
TEST(TimeValueTest, FrameNumbers)
{
    EXPECT_EQ(TimeValue().GetFrames(), 0);
    EXPECT_EQ(TimeValue(0, 0, 5).GetFrames(), 5 * F);
    EXPECT_EQ(TimeValue(1, 2, 3, 4).GetFrames(), (3600 + 120 + 3) * F + 4);
    EXPECT_EQ(TimeValue(0, 0, 0, 17).GetFrameInSecond(), 17);
    // Far beyond what 32 bits count.
    EXPECT_EQ(TimeValue(40000, 0, 0).GetFrames(), 0x7FFFFFFF);
}

TEST(TimeValueTest, StepBack)
{
    TimeValue zero;
    zero.StepBack();
    ExpectTime(zero, { 0, 0, 0, 0 });
    TimeValue second(0, 0, 1);
    second.StepBack();
    ExpectTime(second, { 0, 0, 0, F - 1 });
    TimeValue hour(1, 0, 0);
    hour.StepBack();
    ExpectTime(hour, { 0, 59, 59, F - 1 });
}

TEST(TimeValueTest, ArithmeticAndDistance)
{
    ExpectTime(TimeValue::Subtract(TimeValue(0, 0, 1), TimeValue(0, 0, 2)), { 0, 0, 0, 0 });
    ExpectTime(TimeValue::Subtract(TimeValue(0, 1, 0), TimeValue(0, 0, 0, 1)), { 0, 0, 59, F - 1 });
    ExpectTime(TimeValue::Add(TimeValue(0, 0, 59, F - 1), TimeValue(0, 0, 0, 1)), { 0, 1, 0, 0 });
    ExpectTime(TimeValue::Add(TimeValue(0, 30, 30, 10), TimeValue(0, 30, 30, 10)), { 1, 1, 1, 2 });

    // These are frames 58 and 1080, so the distance is 1022 whichever comes first.
    TimeValue a(0, 0, 3, 4);
    TimeValue b(0, 1, 0, 0);
    EXPECT_EQ(TimeValue::FrameDistance(a, b), 60 * F - 3 * F - 4);
    EXPECT_EQ(TimeValue::FrameDistance(b, a), TimeValue::FrameDistance(a, b));
    EXPECT_EQ(TimeValue::FrameDistance(a, a), 0);
}

TEST(TimeValueTest, ComparesFieldsThenFraction)
{
    TimeValue early(0, 0, 1, 2);
    TimeValue late(0, 0, 1, 3);
    EXPECT_TRUE(early < late);
    EXPECT_TRUE(early <= late);
    EXPECT_FALSE(early > late);
    EXPECT_TRUE(late >= early);
    EXPECT_TRUE(early <= early);
    EXPECT_TRUE(early >= early);
    EXPECT_FALSE(early < early);

    // 0:00:01.9, loaded as stored, is still before 0:00:02.
    TimeValue almostTwo;
    // 0.9 s is 16.2 frames, which the constructor cannot build from whole frames, so the value has
    // to come from an archive.
    Bytes bytes;
    AppendLongs(bytes, { 0, 0, 1 });
    AppendFloat(bytes, 0.9f);
    LoadBytes(bytes, [&almostTwo](CArchive& ar) { almostTwo.Serialize(ar); });
    EXPECT_TRUE(almostTwo < TimeValue(0, 0, 2));
    EXPECT_TRUE(TimeValue(0, 1, 0) > TimeValue(0, 0, 59, F - 1));
}

TEST(TimeValueTest, StoredFormIsSixteenBytes)
{
    TimeValue time(2, 3, 4, 9);
    Bytes expected;
    // 9/18 is exactly 0.5 in single precision, so the bytes can be compared without a tolerance.
    AppendLongs(expected, { 2, 3, 4 });
    AppendFloat(expected, 0.5f);
    EXPECT_EQ(StoreBytes([&time](CArchive& ar) { time.Serialize(ar); }), expected);

    TimeValue loaded;
    EXPECT_EQ(LoadBytes(expected, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    EXPECT_TRUE(loaded.IsSameAs(time));
}

TEST(TimeValueTest, EveryFrameSurvivesSinglePrecision)
{
    // The step of 7 shares no factor with 18, so every frame position within a second is reached.
    // A fraction such as 7/18 has no exact float, so GetFrames has to absorb the rounding.
    for (LONG frames = 0; frames < 2 * 3600 * F; frames += 7) {
        TimeValue time;
        time.SetFrames(frames);
        Bytes bytes = StoreBytes([&time](CArchive& ar) { time.Serialize(ar); });
        TimeValue loaded;
        LoadBytes(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); });
        ASSERT_EQ(loaded.GetFrames(), frames);
    }
}

TEST(TimeValueTest, LoadKeepsFieldsAsStored)
{
    // The constructor would turn 75 minutes less 3 seconds into 1:14:57. The total of 80946 frames
    // fits a LONG, so the load is not refused.
    Bytes bytes;
    AppendLongs(bytes, { 0, 75, -3 });
    AppendFloat(bytes, 0.0f);
    TimeValue loaded;
    LoadBytes(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetMinutes(), 75);
    EXPECT_EQ(loaded.GetSeconds(), -3);
}

TEST(TimeValueTest, LoadRefusesTimesWithoutA32BitFrameNumber)
{
    // NaN needs its own case because ordered comparisons with it are false, so a plain range check
    // can let it through.
    struct Case {
        LONG hours;
        float fraction;
    } cases[] = {
        { 40000, 0.0f },
        { -40000, 0.0f },
        { 0, NAN },
        { 0, INFINITY },
        { 0, 3.0e9f },
    };
    for (const Case& c : cases) {
        Bytes bytes;
        AppendLongs(bytes, { c.hours, 0, 0 });
        AppendFloat(bytes, c.fraction);
        // The stored seconds are 0, so a 7 afterwards shows that the failed load left the target
        // alone.
        TimeValue loaded(0, 0, 7);
        EXPECT_EQ(LoadFailure(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }),
            CArchiveException::generic);
        EXPECT_EQ(loaded.GetSeconds(), 7);
    }
    // Only 8 of the 16 bytes are there, and running out of data must be told apart from a refused
    // value.
    Bytes shortTime;
    AppendLongs(shortTime, { 1, 2 });
    TimeValue loaded;
    EXPECT_EQ(LoadFailure(shortTime, [&loaded](CArchive& ar) { loaded.Serialize(ar); }),
        CArchiveException::endOfFile);
}

TEST(TimeValueTest, ReadFromWantsATimeValue)
{
    TimeValue time(0, 0, 3);
    Bytes bytes = StoreBytes([&time](CArchive& ar) { ar.WriteObject(&time); });
    Bytes expected;
    AppendNewClass(expected, "TimeValue");
    AppendLongs(expected, { 0, 0, 3 });
    AppendFloat(expected, 0.0f);
    EXPECT_EQ(bytes, expected);

    std::unique_ptr<TimeValue> loaded;
    LoadBytes(bytes, [&loaded](CArchive& ar) { loaded.reset(TimeValue::ReadFrom(ar)); });
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsSameAs(time));

    // The array is a valid archived object, so the load fails on its class and not on damaged
    // data.
    CObArray other;
    Bytes wrong = StoreBytes([&other](CArchive& ar) { ar.WriteObject(&other); });
    EXPECT_EQ(LoadFailure(wrong, [](CArchive& ar) { TimeValue::ReadFrom(ar); }), CArchiveException::badClass);
}

} // namespace
