/*
 * Turns PCM frames of one format into another in a single pass. The rate ratio first decides which
 * source frames are used and how often each is written; then each used frame is routed to one or
 * two signed output values, scaled by the side levels, and stored clamped. SourceBytesFor runs the
 * same frame arithmetic backwards, so a caller can size its input to an output buffer. No state is
 * kept between calls.
 */
#include "media/SampleConversion.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A sample as a signed value: 8-bit samples have 128 as zero.
int SignedAt(const BYTE* frame, int channel, int bits)
{
    if (bits == 8)
        return int(frame[channel]) - 128;
    const BYTE* p = frame + 2 * channel;
    // The cast to 16 bits restores the sign: bytes FF FF become -1, not 65535.
    return int16_t(p[0] | p[1] << 8);
}

// One source sample scaled by a level into the output width, as a signed value.
int Scaled(int s, int sourceBits, int outputBits, LONG level)
{
    if (level <= 0)
        return 0;
    if (sourceBits == outputBits)
        return int(LONGLONG(s) * level / 100);
    // Widening multiplies by 256 together with the level: at level 50 the factor is 128, so 10
    // becomes 1280.
    if (sourceBits == 8)
        return int(LONGLONG(s) * (LONGLONG(level) * 256 / 100));
    // 16 to 8 bits: s ÷ (25600 ÷ level); a level above 25600 would divide by zero.
    LONG divisor = 25600 / level;
    return divisor ? s / divisor : int(LONGLONG(s) * level / 25600);
}

// The stereo-to-mono share of one channel: half (16-bit output) or a quarter (8-bit output).
int Shared(int s, int sourceBits, int outputBits, LONG level)
{
    if (level <= 0)
        return 0;
    if (sourceBits == 16 && outputBits == 8) {
        // Four times the divisor of Scaled: at level 100 it is 1024, so 32767 becomes 31, and two
        // such channels add up to 62.
        LONG divisor = 102400 / level;
        return divisor ? s / divisor : int(LONGLONG(s) * level / 102400);
    }
    if (sourceBits == outputBits)
        return int(LONGLONG(s) * level / (outputBits == 8 ? 400 : 200));
    return int(LONGLONG(s) * (LONGLONG(level) * 256 / 100) / 2);
}

void Put(BYTE* out, int value, int bits)
{
    if (bits == 8) {
        // Clamping comes before the shift back to unsigned, so a loud sample stays at 0 or 255
        // instead of wrapping round.
        out[0] = BYTE(std::clamp(value, -128, 127) + 128);
        return;
    }
    auto v = uint16_t(int16_t(std::clamp(value, -32768, 32767)));
    out[0] = BYTE(v);
    out[1] = BYTE(v >> 8);
}

} // namespace

RateSteps RateStepsOf(const PcmFormat& source, const PcmFormat& output)
{
    RateSteps steps;
    if (source.rate > 0 && output.rate > 0) {
        // Integer ratios, at least 1: 11025 to 44100 gives repeat 4 and step 1, while 44100 to
        // 11025 gives repeat 1 and step 4.
        steps.repeat = std::max<DWORD>(DWORD(output.rate / source.rate), 1);
        steps.step = std::max<DWORD>(DWORD(source.rate / output.rate), 1);
    }
    return steps;
}

DWORD SourceBytesFor(DWORD outputBytes, const PcmFormat& source, const PcmFormat& output)
{
    const DWORD outFrame = DWORD(output.channels * output.bitsPerSample / 8);
    const DWORD inFrame = DWORD(source.channels * source.bitsPerSample / 8);
    if (!outFrame || !inFrame)
        return 0;
    RateSteps steps = RateStepsOf(source, output);
    // The order of the divisions rounds down to whole frames, then to whole repeats. For 1000
    // bytes of 16-bit stereo at 44100 from 8-bit mono at 11025: 250 frames, 62 source frames, 62
    // bytes, which convert to 992 bytes.
    return outputBytes / outFrame / steps.repeat * steps.step * inFrame;
}

DWORD ConvertSamples(const BYTE* source, DWORD sourceBytes, const PcmFormat& sourceFormat, BYTE* output,
    const PcmFormat& outputFormat, const LevelPair& left, const LevelPair& right)
{
    const int inBits = int(sourceFormat.bitsPerSample), outBits = int(outputFormat.bitsPerSample);
    const int inChannels = int(sourceFormat.channels), outChannels = int(outputFormat.channels);
    const DWORD inFrame = DWORD(inChannels * inBits / 8), outFrame = DWORD(outChannels * outBits / 8);
    if (!inFrame || !outFrame)
        return 0;
    const RateSteps steps = RateStepsOf(sourceFormat, outputFormat);
    const DWORD frames = sourceBytes / inFrame;
    const int outSample = outBits / 8;

    // Levels per side after the routing rules of the channel counts.
    LONG leftLevel = left.level, rightLevel = right.level;
    const bool leftOn = left.channel != 0, rightOn = right.channel != 0;
    // Nearly equal levels of a mono source are evened out so both sides get identical samples: 51
    // and 50 both become 50.
    if (inChannels == 1 && outChannels == 2 && leftOn && rightOn && std::abs(left.level - right.level) <= 2)
        leftLevel = rightLevel = (left.level + right.level) / 2;
    const LONG average = (left.level + right.level) / 2;
    // The source channel of a selector: a mono source has only its one channel.
    auto channelOf = [&](LONG selector) { return inChannels == 1 ? 0 : int(selector == 2 ? 1 : 0); };

    BYTE* out = output;
    // A remainder shorter than one step is dropped: with 10 frames and step 4, frames 0 and 4 are
    // used.
    for (DWORD f = 0; f + steps.step <= frames; f += steps.step) {
        const BYTE* frame = source + size_t(f) * inFrame;
        // Sides that stay silent keep these zeros and are still written, so the output length does
        // not depend on the routing.
        int values[2] = { 0, 0 };
        if (outChannels == 2) {
            values[0] = leftOn
                ? Scaled(SignedAt(frame, channelOf(left.channel), inBits), inBits, outBits, leftLevel)
                : 0;
            values[1] = rightOn
                ? Scaled(SignedAt(frame, channelOf(right.channel), inBits), inBits, outBits, rightLevel)
                : 0;
        } else if (inChannels == 1) {
            values[0] = leftOn || rightOn ? Scaled(SignedAt(frame, 0, inBits), inBits, outBits, average) : 0;
        } else if (leftOn && rightOn) {
            values[0] = Shared(SignedAt(frame, channelOf(left.channel), inBits), inBits, outBits, left.level)
                + Shared(SignedAt(frame, channelOf(right.channel), inBits), inBits, outBits, right.level);
        } else if (leftOn || rightOn) {
            // With one side on, its channel is taken at its full level, not at the reduced share
            // used when two are summed.
            const LevelPair& side = leftOn ? left : right;
            values[0] = Scaled(SignedAt(frame, channelOf(side.channel), inBits), inBits, outBits, side.level);
        }
        for (DWORD r = 0; r < steps.repeat; ++r)
            for (int c = 0; c < outChannels; ++c, out += outSample)
                Put(out, values[c], outBits);
    }
    return DWORD(out - output);
}
