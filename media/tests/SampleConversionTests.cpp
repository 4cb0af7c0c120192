/*
 * Runs ConvertSamples over a table of small inputs whose results can be worked out by hand,
 * covering bit widths, channel routing, levels and rates. Rows hold samples as plain numbers, and
 * Bytes turns them into the buffer for the format of that side. Each row also checks
 * SourceBytesFor, which must name exactly the input size that the output came from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/SampleConversion.h"

namespace {

PcmFormat Format(LONG bits, LONG channels, LONG rate)
{
    PcmFormat format;
    format.bitsPerSample = bits;
    format.channels = channels;
    format.rate = rate;
    return format;
}

std::vector<BYTE> Bytes(const std::vector<int>& samples, LONG bits)
{
    std::vector<BYTE> bytes;
    for (int s : samples) {
        if (bits == 8) {
            bytes.push_back(BYTE(s));
        } else {
            // Low byte first: -1001 is 0xFC17 and goes out as 17, FC.
            bytes.push_back(BYTE(uint16_t(int16_t(s))));
            bytes.push_back(BYTE(uint16_t(int16_t(s)) >> 8));
        }
    }
    return bytes;
}

} // namespace

TEST(SampleConversionTest, FormatsRoutingAndLevelsConvertAsTheMixerNeeds)
{
    struct Case {
        const char* what;
        PcmFormat from, to;
        // First the level in percent, then the source channel it takes: 1 the first, 2 the second,
        // 0 none.
        LevelPair left, right;
        std::vector<int> input, output;
    };
    // 8-bit samples swing around 128 and 16-bit ones around 0, so 228 at level 50 is 128 + 100 / 2
    // = 178, and 8-bit 129 becomes 1 * 256. Fractions are cut towards zero: half of 1001 is 500,
    // half of -1001 is -500. In 8-bit mono each side gives a quarter, 25 + 25 above 128, which is
    // 178.
    const Case cases[] = {
        { "8 to 8 bits at 50", Format(8, 1, 11025), Format(8, 1, 11025), { 50, 1 }, { 50, 1 },
            { 228, 28, 128 }, { 178, 78, 128 } },
        { "16 to 16 bits at 50", Format(16, 1, 11025), Format(16, 1, 11025), { 50, 1 }, { 50, 1 },
            { 1001, -1001 }, { 500, -500 } },
        { "8 to 16 bits", Format(8, 1, 11025), Format(16, 1, 11025), { 100, 1 }, { 100, 1 }, { 129, 0, 255 },
            { 256, -32768, 32512 } },
        { "16 to 8 bits", Format(16, 1, 11025), Format(8, 1, 11025), { 100, 1 }, { 100, 1 },
            { 25600, -25600 }, { 228, 28 } },
        { "16 to 8 bits at level 0 is silence, not a division by zero", Format(16, 1, 11025),
            Format(8, 1, 11025), { 0, 1 }, { 0, 1 }, { 25600, -25600 }, { 128, 128 } },
        { "stereo levels 100 and 98 keep each side's own", Format(16, 2, 11025), Format(16, 2, 11025),
            { 100, 1 }, { 98, 2 }, { 1000, 1000 }, { 1000, 980 } },
        { "mono to stereo with levels 100 and 99 uses 99 on both", Format(16, 1, 11025), Format(16, 2, 11025),
            { 100, 1 }, { 99, 1 }, { 1000 }, { 990, 990 } },
        { "mono to stereo with levels 100 and 50 uses each", Format(16, 1, 11025), Format(16, 2, 11025),
            { 100, 1 }, { 50, 1 }, { 1000 }, { 1000, 500 } },
        { "mono to stereo with one side off", Format(16, 1, 11025), Format(16, 2, 11025), { 100, 0 },
            { 100, 1 }, { 1000 }, { 0, 1000 } },
        { "swapped stereo channels", Format(16, 2, 11025), Format(16, 2, 11025), { 100, 2 }, { 100, 1 },
            { 1, 2 }, { 2, 1 } },
        { "stereo to 16-bit mono sums halves", Format(16, 2, 11025), Format(16, 1, 11025), { 100, 1 },
            { 100, 2 }, { 1000, 3000 }, { 2000 } },
        { "stereo to 8-bit mono sums quarters", Format(8, 2, 11025), Format(8, 1, 11025), { 100, 1 },
            { 100, 2 }, { 228, 228 }, { 178 } },
        { "stereo to mono with one channel", Format(16, 2, 11025), Format(16, 1, 11025), { 100, 0 },
            { 100, 2 }, { 1000, 3000 }, { 3000 } },
        { "rate doubled repeats frames", Format(16, 1, 11025), Format(16, 1, 22050), { 100, 1 }, { 100, 1 },
            { 1, 2 }, { 1, 1, 2, 2 } },
        { "rate quartered keeps every fourth frame", Format(16, 1, 44100), Format(16, 1, 11025), { 100, 1 },
            { 100, 1 }, { 1, 2, 3, 4, 5, 6, 7, 8 }, { 1, 5 } },
        { "a level above 100 saturates instead of wrapping", Format(8, 1, 11025), Format(8, 1, 11025),
            { 300, 1 }, { 300, 1 }, { 255, 0 }, { 255, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> input = Bytes(c.input, c.from.bitsPerSample);
        // The buffer is larger than any expected result, and a wrong count of bytes produced fails
        // the comparison after the resize.
        std::vector<BYTE> output(64, 0xEE);
        DWORD produced
            = ConvertSamples(input.data(), DWORD(input.size()), c.from, output.data(), c.to, c.left, c.right);
        output.resize(produced);
        EXPECT_EQ(output, Bytes(c.output, c.to.bitsPerSample));
        // The way back: at the doubled rate 8 output bytes need 4 of input, at the quartered rate
        // 4 need 16.
        EXPECT_EQ(SourceBytesFor(produced, c.from, c.to), input.size()) << "the bytes a buffer takes";
    }
}
