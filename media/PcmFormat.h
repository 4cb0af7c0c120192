// A PCM sample format with the byte length and duration of a buffer or of sound data.
#pragma once

#include "platform/base/WinTypes.h"

struct PcmFormat {
    LONG bitsPerSample = 8;
    LONG channels = 1;
    LONG rate = 11025;
    DWORD byteLength = 0;
    DWORD duration = 0; // milliseconds
    double bytesPerMillisecond = 0;
    LONG dataRateUnits = 0; // bits × channels × rate ÷ 88200

    // Byte length from the duration, after the rates.
    void UpdateFromDuration();
    // Duration from the byte length, after the rates.
    void UpdateFromLength();

private:
    void UpdateRates();
};
