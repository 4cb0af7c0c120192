// A clip of PCM samples in a RIFF WAVE file. Loaded clips keep their samples in a temporary store
// item; ReadData is the mixer's read path and wraps to the range start while looping.
#pragma once

#include "media/PcmFormat.h"
#include "media/SoundClip.h"

class WaveClip : public SoundClip {
    DECLARE_SERIAL(WaveClip)
public:
    WaveClip();
    WaveClip& operator=(const WaveClip& source);

    // 0 on success, 1 with the last error set.
    int ReadHeader(int resetRange);
    // A new store item holding a 44-byte header for n bytes of samples in the format.
    int WriteHeader(const PcmFormat& format, DWORD n);
    // Up to n bytes (with n 0: to the range end) from the read position; the bytes read.
    LONG ReadData(void* buffer, DWORD n);
    // Offset and length in bytes from the start of the samples.
    void SetPlayRange(DWORD offset, DWORD length) override;
    void SetPlayRangeMs(DWORD startMs, DWORD endMs);
    int IsSupportedFormat() const;
    void Serialize(CArchive& ar) override;

    DWORD TotalPlayMs() const;
    DWORD RangeStartMs() const;
    DWORD RangeEndMs() const;
    DWORD PositionMs(LONG identifier);
    DWORD RemainingMs(LONG identifier);
    DWORD ElapsedMs(LONG identifier);

    LONG Bits() const { return m_format.bitsPerSample; }
    LONG Channels() const { return m_format.channels; }
    LONG Rate() const { return m_format.rate; }
    DWORD DataBytes() const { return m_format.byteLength; }
    DWORD Duration() const { return m_format.duration; }
    const PcmFormat& Format() const { return m_format; }
    DWORD HeaderSize() const { return m_headerSize; }

private:
    DWORD ToMs(double bytes) const;

    DWORD m_headerSize = 44;
    PcmFormat m_format;
};
