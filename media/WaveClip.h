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
    SoundClip* ReplaceRange(const void* data, DWORD size) override;
    SoundClip* Duplicate() override;
    // A new clip in the nearest supported format; a plain copy for a supported clip.
    WaveClip* ConvertToSupported();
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
    // Whether a header was read or written.
    BOOL HasHeader() const { return m_hasHeader; }

private:
    DWORD ToMs(double bytes) const;
    // Copies n bytes of this clip's file from offset into target; 0 with the last error set.
    int CopyBytesTo(HMMIO target, DWORD offset, DWORD n);
    // The item's RIFF and data chunk sizes made to match its samples.
    static void FixSizes(HMMIO file, DWORD dataOffset, DWORD dataBytes, DWORD fileBytes);

    DWORD m_headerSize = 44;
    BOOL m_hasHeader = FALSE;
    PcmFormat m_format;
};
