/*
 * Checks that byte length and duration in milliseconds can each be worked out from the other.
 */
#include <gtest/gtest.h>

#include "media/PcmFormat.h"

TEST(PcmFormat, LengthsDurationsAndRateUnitsFollowTheFormat)
{
    struct Case {
        LONG bits, channels, rate;
        DWORD duration, length;
        LONG units;
    };
    // In these rows the units equal the byte rate over 11025, rounded down: 176400 / 11025 = 16,
    // and 16000 / 11025 gives 1.
    for (Case c : { Case { 8, 1, 11025, 400, 4410, 1 }, Case { 16, 2, 44100, 400, 70560, 16 },
             Case { 16, 1, 22050, 10, 441, 4 }, Case { 8, 2, 8000, 1000, 16000, 1 } }) {
        PcmFormat format;
        format.bitsPerSample = c.bits;
        format.channels = c.channels;
        format.rate = c.rate;
        format.duration = c.duration;
        format.UpdateFromDuration();
        EXPECT_EQ(format.byteLength, c.length) << c.bits << "/" << c.channels << "/" << c.rate;
        EXPECT_EQ(format.dataRateUnits, c.units);
        // Cleared so that the value below can only come from the length.
        format.duration = 0;
        format.UpdateFromLength();
        EXPECT_EQ(format.duration, c.duration);
    }
    PcmFormat empty;
    empty.rate = 0;
    empty.byteLength = 100;
    empty.UpdateFromLength();
    EXPECT_EQ(empty.duration, 0u) << "no rate, no duration";
}
