/*
 * Derives data rates from a sample format and uses them to convert between duration and byte
 * length, dropping fractions.
 */
#include "media/PcmFormat.h"

void PcmFormat::UpdateRates()
{
    // 16 bits, 2 channels at 44100 give 176.4 bytes per millisecond.
    bytesPerMillisecond = double(bitsPerSample) * channels * rate / 8000.0;
    dataRateUnits = LONG(LONGLONG(bitsPerSample) * channels * rate / 88200);
}

void PcmFormat::UpdateFromDuration()
{
    UpdateRates();
    byteLength = DWORD(duration * bytesPerMillisecond);
}

void PcmFormat::UpdateFromLength()
{
    UpdateRates();
    duration = bytesPerMillisecond > 0 ? DWORD(byteLength / bytesPerMillisecond) : 0;
}
