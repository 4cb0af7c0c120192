// The mixer's conversion of PCM samples from a sound's format to the output format: rate by
// dropping or repeating whole frames, channel routing by source-channel selectors, and scaling by
// per-side levels (percentages). Integer arithmetic only.
#pragma once

#include "media/PcmFormat.h"

// One output side: its level and its source channel (0 silence, 1 first, 2 second channel).
struct LevelPair {
    LONG level = 100;
    LONG channel = 1;
};

struct RateSteps {
    DWORD repeat = 1; // each used source frame is written this often
    DWORD step = 1; // every step-th source frame is used
};

RateSteps RateStepsOf(const PcmFormat& source, const PcmFormat& output);
// The source bytes that give at most outputBytes of output.
DWORD SourceBytesFor(DWORD outputBytes, const PcmFormat& source, const PcmFormat& output);
// Converts sourceBytes of samples into output; answers the output bytes written.
DWORD ConvertSamples(const BYTE* source, DWORD sourceBytes, const PcmFormat& sourceFormat, BYTE* output,
    const PcmFormat& outputFormat, const LevelPair& left, const LevelPair& right);
